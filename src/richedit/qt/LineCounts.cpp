#include "richedit/qt/LineCounts.h"

#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace quillet {

void LineCounts::setDocument(QTextDocument& doc) {
  doc_ = &doc;
  dirty_.all();
}

void LineCounts::changed(int from, int removed, int added) {
  dirty_.edited(from, removed, added);
}

void LineCounts::update() {
  if (!doc_) return;
  if (doc_->textWidth() != width_ || doc_->defaultFont() != font_) {
    width_ = doc_->textWidth();
    font_ = doc_->defaultFont();
    dirty_.all();
  }
  if (dirty_.empty()) return;
  const int last = doc_->characterCount() - 1;
  int unlaid = -1;  // the first block without layout stays marked
  for (QTextBlock b = doc_->findBlock(std::min(dirty_.from, last)); b.isValid(); b = b.next()) {
    if (b.position() > dirty_.to) break;
    const QTextLayout* layout = b.layout();
    const int lines = layout ? layout->lineCount() : 0;
    if (lines == 0 && unlaid < 0) unlaid = b.position();
    const int count = std::max(1, lines);
    if (b.lineCount() != count) b.setLineCount(count);
  }
  if (unlaid >= 0)
    dirty_.from = unlaid;
  else
    dirty_.clear();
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
