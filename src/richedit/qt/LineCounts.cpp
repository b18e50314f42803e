#include "richedit/qt/LineCounts.h"

#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>

namespace quillet {

void LineCounts::setDocument(QTextDocument& doc) {
  doc_ = &doc;
  markAll();
}

void LineCounts::markAll() {
  from_ = 0;
  to_ = INT_MAX;
}

void LineCounts::changed(int from, int removed, int added) {
  const int end = from + added;
  if (from_ > to_) {
    from_ = from;
    to_ = end;
    return;
  }
  // The marked positions move with the text after the change; one inside
  // the removed text falls to its edge.
  auto moved = [&](int p, int inside) {
    if (p <= from) return p;
    if (p >= from + removed) return p == INT_MAX ? p : p + added - removed;
    return inside;
  };
  from_ = std::min(moved(from_, from), from);
  to_ = std::max(moved(to_, end), end);
}

void LineCounts::update() {
  if (!doc_) return;
  if (doc_->textWidth() != width_ || doc_->defaultFont() != font_) {
    width_ = doc_->textWidth();
    font_ = doc_->defaultFont();
    markAll();
  }
  if (from_ > to_) return;
  const int last = doc_->characterCount() - 1;
  int unlaid = -1;  // the first block without layout stays marked
  for (QTextBlock b = doc_->findBlock(std::min(from_, last)); b.isValid(); b = b.next()) {
    if (b.position() > to_) break;
    const QTextLayout* layout = b.layout();
    const int lines = layout ? layout->lineCount() : 0;
    if (lines == 0 && unlaid < 0) unlaid = b.position();
    const int count = std::max(1, lines);
    if (b.lineCount() != count) b.setLineCount(count);
  }
  if (unlaid >= 0) {
    from_ = unlaid;
  } else {
    from_ = 0;
    to_ = -1;
  }
}

int LineCounts::linesBefore(const QTextBlock& b) {
  update();
  return b.isValid() ? b.firstLineNumber() : total();
}

int LineCounts::total() {
  update();
  return doc_ ? doc_->lineCount() : 0;
}

}  // namespace quillet
