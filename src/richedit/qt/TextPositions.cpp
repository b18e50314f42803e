#include "richedit/qt/TextPositions.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>

namespace quillet {

namespace {

/// Blocks a conversion walks from the kept one before it searches the tree.
constexpr int kMaxWalk = 8;
/// Runs of a block charFormatAt looks through before it takes a cursor.
constexpr int kMaxRuns = 16;

// The block holding program position pos, 0 <= pos <= the text's length.
// The block n holding pos is the one with start(n) + n <= pos <= start(n) +
// length(n) + n. As pos - n is a Qt position, n lies between the blocks that
// hold pos - hi and pos. The block holding pos - g for a guess g lies on the
// other side of n, usually much nearer: a few such steps, kept inside the
// bracket, find it; bisecting every other step bounds the search where they
// would crawl (runs of empty paragraphs).
QTextBlock programBlock(const QTextDocument& doc, int pos) {
  const int qEnd = doc.characterCount() - 1;
  int hi = doc.findBlock(std::min(pos, qEnd)).blockNumber();
  int lo = doc.findBlock(std::max(0, pos - hi)).blockNumber();
  int n = lo;
  for (int step = 0;; ++step) {
    const QTextBlock b = doc.findBlockByNumber(n);
    const int start = b.position() + n;
    if (start > pos) {
      hi = n - 1;
    } else if (b.next().isValid() && pos > start + b.length()) {
      lo = n + 1;
    } else {
      return b;
    }
    if (step >= 2 && step % 2 == 0)
      n = lo + (hi - lo) / 2;
    else
      n = std::clamp(doc.findBlock(std::clamp(pos - n, 0, qEnd)).blockNumber(), lo, hi);
  }
}

}  // namespace

int textLength(const QTextDocument& doc) {
  return doc.characterCount() - 1 + doc.blockCount() - 1;
}

void PositionMap::edited(int from, int removed, int added, bool breaks) {
  if (block_.isValid() && breaks && start_ >= from) {
    // Its number has changed, or it is gone: joining paragraphs from a
    // paragraph's start removes that paragraph's block.
    block_ = QTextBlock();
  } else if (block_.isValid() && start_ > from) {
    start_ += added - removed;
  }
  if (qtEnd_ >= 0) qtEnd_ += added - removed;
}

int PositionMap::qtEnd() {
  if (qtEnd_ < 0) qtEnd_ = doc_->characterCount() - 1;
  return qtEnd_;
}

bool PositionMap::walkTo(int pos, int perBreak) {
  if (!block_.isValid()) return false;
  for (int step = 0; step < kMaxWalk; ++step) {
    // Block n holds Qt positions start to start + length - 1, the last one
    // its break, and program positions start + n to start + n + length, the
    // last two its break's CR and LF. The last block's length takes in the
    // end of the text.
    const int first = start_ + perBreak * number_;
    if (pos < first) {
      block_ = block_.previous();
      --number_;
      start_ -= block_.length();
    } else if (pos < first + block_.length() + perBreak) {
      return true;
    } else {
      const QTextBlock next = block_.next();
      if (!next.isValid()) return true;
      start_ += block_.length();
      block_ = next;
      ++number_;
    }
  }
  return false;
}

void PositionMap::seekQt(int q) {
  q = std::max(q, 0);
  if (!walkTo(q, 0)) keep(doc_->findBlock(std::min(q, qtEnd())));
}

void PositionMap::seekProgram(int pos) {
  pos = std::max(pos, 0);
  if (!walkTo(pos, 1)) keep(programBlock(*doc_, std::min(pos, textLength())));
}

int PositionMap::fromQt(int q) {
  seekQt(q);
  return std::clamp(q, start_, start_ + block_.length() - 1) + number_;
}

int PositionMap::toQt(int pos) {
  seekProgram(pos);
  return start_ + std::clamp(pos - start_ - number_, 0, block_.length() - 1);
}

bool PositionMap::holdsBreak(int from, int to) {
  if (to <= from) return false;
  seekQt(from);
  return to >= start_ + block_.length();
}

QTextCharFormat charFormatAt(const QTextDocument& doc, PositionMap& positions, int q) {
  int start = 0;
  const QTextBlock b = positions.blockAt(q, start);
  if (q >= start + b.length() - 1) return b.charFormat();
  int end = start, runs = 0;
  for (auto it = b.begin(); !it.atEnd() && runs < kMaxRuns; ++it, ++runs) {
    const QTextFragment run = it.fragment();
    end += run.length();
    if (q < end) return run.charFormat();
  }
  return TextReader(doc).charFormatAt(q);
}

QString textRange(const QTextDocument& doc, int from, int to) {
  if (to <= from) return QString();
  QString s = TextReader(doc).read(from, to);
  s.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
  return s;
}

TextReader::TextReader(const QTextDocument& doc) : c_(const_cast<QTextDocument*>(&doc)) {
  c_.beginEditBlock();
}

TextReader::~TextReader() {
  c_.setPosition(0);  // closing the block measures the cursor where it stands
  c_.endEditBlock();
}

QString TextReader::read(int from, int to) {
  if (to <= from) return QString();
  c_.setPosition(from);
  c_.setPosition(to, QTextCursor::KeepAnchor);
  return c_.selectedText();
}

QTextCharFormat TextReader::charFormatAt(int q) {
  const QTextBlock b = c_.document()->findBlock(q);
  if (q == b.position() + b.length() - 1) return b.charFormat();
  c_.setPosition(q + 1);  // a cursor reports the character before it
  return c_.charFormat();
}

}  // namespace quillet
