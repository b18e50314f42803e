#include "richedit/qt/TextPositions.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace quillet {

int textLength(const QTextDocument& doc) {
  return doc.characterCount() - 1 + doc.blockCount() - 1;
}

int fromQtPosition(const QTextDocument& doc, int q) {
  q = std::clamp(q, 0, doc.characterCount() - 1);
  return q + doc.findBlock(q).blockNumber();
}

int toQtPosition(const QTextDocument& doc, int pos) {
  const int qEnd = doc.characterCount() - 1;
  if (pos >= qEnd + doc.blockCount() - 1) return qEnd;
  pos = std::max(pos, 0);
  // The paragraph n holding pos is the one with start(n) + n <= pos <
  // start(n + 1) + n + 1. As pos - n is a Qt position, n lies between the
  // blocks that hold pos - hi and pos. The block holding pos - g for a guess
  // g lies on the other side of n, usually much nearer: a few such steps,
  // kept inside the bracket, find it; bisecting every other step bounds the
  // search where they would crawl (runs of empty paragraphs).
  int hi = doc.findBlock(std::min(pos, qEnd)).blockNumber();
  int lo = doc.findBlock(std::max(0, pos - hi)).blockNumber();
  int n = lo;
  for (int step = 0;; ++step) {
    const QTextBlock b = doc.findBlockByNumber(n);
    const int start = b.position() + n;
    if (start > pos) {
      hi = n - 1;
    } else if (b.next().isValid() && pos >= b.position() + b.length() + n + 1) {
      lo = n + 1;
    } else {
      return b.position() + std::min(pos - start, b.length() - 1);
    }
    if (step >= 2 && step % 2 == 0)
      n = lo + (hi - lo) / 2;
    else
      n = std::clamp(doc.findBlock(std::clamp(pos - n, 0, qEnd)).blockNumber(), lo, hi);
  }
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
