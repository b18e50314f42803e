#include "richedit/qt/WordCounts.h"

#include <QTextBlock>
#include <algorithm>
#include <climits>

#include "spelling/words/WordRule.h"

namespace quillet {

namespace {

int wordsOf(const QString& text) {
  return int(countWords(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                            std::size_t(text.size()))));
}

}  // namespace

void WordCounts::setDocument(QTextDocument& doc) {
  doc_ = &doc;
  from_ = 0;
  to_ = INT_MAX;
}

void WordCounts::changed(int from, int removed, int added) {
  const int end = from + added;
  if (from_ > to_) {
    from_ = from;
    to_ = end;
    return;
  }
  auto moved = [&](int p, int inside) {
    if (p <= from) return p;
    if (p >= from + removed) return p == INT_MAX ? p : p + added - removed;
    return inside;
  };
  from_ = std::min(moved(from_, from), from);
  to_ = std::max(moved(to_, end), end);
}

void WordCounts::update() {
  if (!doc_ || from_ > to_) return;
  const int last = doc_->characterCount() - 1;
  for (QTextBlock b = doc_->findBlock(std::min(from_, last)); b.isValid(); b = b.next()) {
    if (b.position() > to_) break;
    b.setUserState(wordsOf(b.text()));
  }
  from_ = 0;
  to_ = -1;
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
