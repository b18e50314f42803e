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
  dirty_.assign(1, ChangedRange{});
  dirty_.front().all();
}

void WordCounts::changed(int from, int removed, int added) {
  ChangedRange* joined = nullptr;
  for (ChangedRange& r : dirty_) {
    if (!joined && r.touches(from, removed)) {
      r.edited(from, removed, added);
      joined = &r;
    } else {
      r.shifted(from, removed, added);
    }
  }
  if (!joined) {
    dirty_.emplace_back();
    dirty_.back().edited(from, removed, added);
  }
  // Edits all over the text: one stretch over all of them.
  if (dirty_.size() > 32) {
    ChangedRange all = dirty_.front();
    for (const ChangedRange& r : dirty_) all = {std::min(all.from, r.from), std::max(all.to, r.to)};
    dirty_.assign(1, all);
  }
}

void WordCounts::update() {
  countFor(-1);
}

bool WordCounts::countFor(int ms) {
  if (!doc_) return true;
  QElapsedTimer clock;
  clock.start();
  const int last = doc_->characterCount() - 1;
  int n = 0;
  while (!dirty_.empty()) {
    ChangedRange& r = dirty_.back();
    for (QTextBlock b = doc_->findBlock(std::min(r.from, last)); b.isValid(); b = b.next()) {
      if (b.position() > r.to) break;
      b.setUserState(wordsOf(b.text()));
      if (ms >= 0 && ++n % 64 == 0 && clock.elapsed() >= ms && b.next().isValid() &&
          b.next().position() <= r.to) {
        r.from = b.next().position();  // the rest later
        return false;
      }
    }
    dirty_.pop_back();
  }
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
