#include "formats/rtf/RtfTokenizer.h"

#include "util/ByteScan.h"

namespace quillet {

namespace {

/// Bytes that end a run of text. Most of a document is such runs.
constexpr ByteSet kTextStops = ByteSet::of({"\\{}\r\n\0", 6});

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool RtfTokenizer::refill() {
  const std::string_view block = source_.read();
  p_ = block.data();
  end_ = p_ + block.size();
  return !block.empty();
}

RtfToken RtfTokenizer::next() {
  RtfToken t;
  if (pendingMinus_) {
    pendingMinus_ = false;
    t.kind = RtfTokenKind::Text;
    t.text = "-";
    return t;
  }
  for (;;) {
    if (!more()) return t;
    const char c = *p_;
    switch (c) {
      case '{':
        ++p_;
        t.kind = RtfTokenKind::GroupOpen;
        return t;
      case '}':
        ++p_;
        t.kind = RtfTokenKind::GroupClose;
        return t;
      case '\r':
      case '\n':
      case '\0':
        ++p_;
        continue;
      case '\\':
        ++p_;
        if (!more()) return t;
        if (isLetter(*p_)) return controlWord();
        if (*p_ == '\'') {
          ++p_;
          int v = 0;
          for (int k = 0; k < 2; ++k) {
            // A malformed escape is dropped; the byte that broke it is read as usual.
            if (!more()) return t;
            const int h = hexValue(*p_);
            if (h < 0) {
              v = -1;
              break;
            }
            v = v * 16 + h;
            ++p_;
          }
          if (v < 0) continue;
          t.kind = RtfTokenKind::Hex;
          t.value = static_cast<unsigned char>(v);
          return t;
        }
        t.kind = RtfTokenKind::Symbol;
        t.value = static_cast<unsigned char>(*p_ == '\r' ? '\n' : *p_);
        ++p_;
        return t;
      default: {
        const char* start = p_;
        p_ += prefixUntil<kTextStops>(p_, static_cast<std::size_t>(end_ - p_));
        t.kind = RtfTokenKind::Text;
        t.text = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return t;
      }
    }
  }
}

RtfToken RtfTokenizer::controlWord() {
  RtfToken t;
  t.kind = RtfTokenKind::Word;
  std::size_t len = 0;
  while (more() && isLetter(*p_)) {
    if (len < kMaxName) name_[len++] = *p_;
    ++p_;
  }
  t.text = std::string_view(name_.data(), len);
  if (!more()) return t;
  bool negative = false;
  if (*p_ == '-') {
    ++p_;
    if (!more() || !isDigit(*p_)) {
      pendingMinus_ = true;
      return t;
    }
    negative = true;
  }
  if (isDigit(*p_)) {
    long long v = 0;
    while (more() && isDigit(*p_)) {
      if (v < kMaxParam) v = v * 10 + (*p_ - '0');
      ++p_;
    }
    if (v > kMaxParam) v = kMaxParam;
    t.hasParam = true;
    t.param = static_cast<int>(negative ? -v : v);
  }
  if (more() && *p_ == ' ') ++p_;
  if (t.text == "bin") {
    t.kind = RtfTokenKind::Bin;
    skipBin(t.hasParam ? t.param : 0);
  }
  return t;
}

void RtfTokenizer::skipBin(long long n) {
  while (n > 0 && more()) {
    const long long avail = end_ - p_;
    const long long step = n < avail ? n : avail;
    p_ += step;
    n -= step;
  }
}

}  // namespace quillet
