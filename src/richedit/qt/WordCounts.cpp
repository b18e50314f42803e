#include "richedit/qt/WordCounts.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <algorithm>

#include "text/WordRule.h"

namespace quillet {

namespace {

int wordsOf(const QString& text) {
  return int(countWords(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            std::size_t(text.size()))));
}

}  // namespace

void WordCounts::setDocument(QTextDocument& doc) {
  doc_ = &doc;
  dirty_.all();
}

void WordCounts::changed(int from, int removed, int added) {
  dirty_.edited(from, removed, added);
}

void WordCounts::update() {
  if (!doc_ || dirty_.empty()) return;
  const int last = doc_->characterCount() - 1;
  for (QTextBlock b = doc_->findBlock(std::min(dirty_.from, last)); b.isValid(); b = b.next()) {
    if (b.position() > dirty_.to) break;
    b.setUserState(wordsOf(b.text()));
  }
  dirty_.clear();
}

bool WordCounts::countFor(int ms) {
  if (!doc_ || dirty_.empty()) return true;
  QElapsedTimer clock;
  clock.start();
  const int last = doc_->characterCount() - 1;
  int n = 0;
  for (QTextBlock b = doc_->findBlock(std::min(dirty_.from, last)); b.isValid(); b = b.next()) {
    if (b.position() > dirty_.to) break;
    b.setUserState(wordsOf(b.text()));
    if (++n % 64 == 0 && clock.elapsed() >= ms && b.next().isValid()) {
      dirty_.from = b.next().position();  // the rest later
      if (!dirty_.empty()) return false;
      break;
    }
  }
  dirty_.clear();
  return true;
}

int WordCounts::total() {
  if (!doc_) return 0;
  update();
  int n = 0;
  for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) n += std::max(0, b.userState());
  return n;
}

int WordCounts::between(int from, int to) {
  if (!doc_ || from >= to) return 0;
  update();
  int n = 0;
  for (QTextBlock b = doc_->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
    const int start = b.position(), end = start + b.length() - 1;
    if (from <= start && to >= end) {
      n += std::max(0, b.userState());
    } else {
      const int s = std::max(from, start) - start, e = std::min(to, end) - start;
      n += wordsOf(b.text().mid(s, e - s));
    }
  }
  return n;
}

}  // namespace quillet
