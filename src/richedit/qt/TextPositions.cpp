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
  pos = std::clamp(pos, 0, textLength(doc));
  // The paragraph n holding pos is the last one with start(n) + n <= pos.
  // As pos - n is a Qt position, n lies between the blocks that hold
  // pos - hi and pos.
  int hi = doc.findBlock(std::min(pos, qEnd)).blockNumber();
  int lo = doc.findBlock(std::max(0, pos - hi)).blockNumber();
  while (lo < hi) {
    const int mid = lo + (hi - lo + 1) / 2;
    if (doc.findBlockByNumber(mid).position() + mid <= pos)
      lo = mid;
    else
      hi = mid - 1;
  }
  const QTextBlock b = doc.findBlockByNumber(lo);
  const int offset = std::min(pos - (b.position() + lo), b.length() - 1);
  return b.position() + offset;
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
