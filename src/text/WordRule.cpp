#include "text/WordRule.h"

namespace quillet {

namespace {

bool isSpace(char16_t c) {
  return c <= 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF || c == 0xFFFC;
}

bool isJoiner(char16_t c) {
  return c == u'\'' || c == 0x2019 || c == u'-' || c == 0x2010 || c == 0x2011;
}

bool isHyphen(char16_t c) {
  return c == u'-' || c == 0x2010 || c == 0x2011;
}

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Capital and small letters of the Latin, Greek and Cyrillic alphabets; a
// letter of a script without case is neither.
bool isCapital(char16_t c) {
  if (c >= u'A' && c <= u'Z') return true;
  if (c >= 0xC0 && c <= 0xDE) return c != 0xD7;
  if (c >= 0x100 && c <= 0x17F) return c % 2 == 0;  // Latin Extended-A alternates
  return (c >= 0x391 && c <= 0x3AB) || (c >= 0x400 && c <= 0x42F);
}

bool isSmall(char16_t c) {
  if (c >= u'a' && c <= u'z') return true;
  if (c >= 0xDF && c <= 0xFF) return c != 0xF7;
  if (c >= 0x100 && c <= 0x17F) return c % 2 == 1;
  return (c >= 0x3AC && c <= 0x3CE) || (c >= 0x430 && c <= 0x45F);
}

bool startsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char16_t c = s[i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool isAddress(std::u16string_view s) {
  if (s.find(u"://") != s.npos || startsWithNoCase(s, u"www.") || startsWithNoCase(s, u"mailto:"))
    return true;
  const std::size_t at = s.find(u'@');
  if (at == s.npos || at == 0 || !isWordCharacter(s[at - 1])) return false;
  const std::size_t dot = s.find(u'.', at + 1);
  return dot != s.npos && dot + 1 < s.size() && isWordCharacter(s[dot + 1]);
}

bool isCheckedPart(std::u16string_view part) {
  bool capital = false, small = false;
  for (char16_t c : part) {
    if (isDigit(c)) return false;
    capital = capital || isCapital(c);
    small = small || isSmall(c);
  }
  return small || !capital;
}

}  // namespace

bool isWordCharacter(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isDigit(c);
  if (c < 0xC0) return false;  // no-break space, Latin-1 punctuation and signs
  if (c == 0xD7 || c == 0xF7) return false;
  if (c >= 0x2000 && c <= 0x2BFF) return false;  // punctuation, currency, symbols, arrows
  if (c >= 0x2E00 && c <= 0x2E7F) return false;  // supplemental punctuation
  if (c >= 0x3000 && c <= 0x303F) return false;  // CJK punctuation
  if (c >= 0xD800 && c <= 0xDFFF) return false;  // surrogates: mostly emoji and symbols
  if (c >= 0xFE30 && c <= 0xFE4F) return false;
  if ((c >= 0xFF00 && c <= 0xFF0F) || (c >= 0xFF1A && c <= 0xFF20) ||
      (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF65))
    return false;                    // full-width punctuation
  return c < 0xFFF0 && c != 0xFEFF;  // specials
}

bool WordScanner::next(Word& w) {
  for (;;) {
    if (pos_ >= chunkEnd_) {
      while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
      if (pos_ >= text_.size()) return false;
      chunkEnd_ = pos_;
      while (chunkEnd_ < text_.size() && !isSpace(text_[chunkEnd_])) ++chunkEnd_;
      std::size_t first = pos_, last = chunkEnd_;
      while (first < last && !isWordCharacter(text_[first])) ++first;
      while (last > first && !isWordCharacter(text_[last - 1])) --last;
      if (first == last) {
        pos_ = chunkEnd_;
        continue;
      }
      if (isAddress(text_.substr(first, last - first))) {
        w = Word{{first, last - first}, true};
        pos_ = chunkEnd_;
        return true;
      }
    }
    while (pos_ < chunkEnd_ && !isWordCharacter(text_[pos_])) ++pos_;
    if (pos_ >= chunkEnd_) continue;
    const std::size_t start = pos_;
    while (pos_ < chunkEnd_) {
      if (isWordCharacter(text_[pos_]))
        ++pos_;
      else if (isJoiner(text_[pos_]) && pos_ + 1 < chunkEnd_ && isWordCharacter(text_[pos_ + 1]))
        pos_ += 2;
      else if ((text_[pos_] == u'.' || text_[pos_] == u',') && isDigit(text_[pos_ - 1]) &&
               pos_ + 1 < chunkEnd_ && isDigit(text_[pos_ + 1]))
        pos_ += 2;  // 42.5, 1,000
      else
        break;
    }
    w = Word{{start, pos_ - start}, false};
    return true;
  }
}

std::size_t countWords(std::u16string_view text) {
  WordScanner s(text);
  Word w;
  std::size_t n = 0;
  while (s.next(w)) ++n;
  return n;
}

void checkedSpans(std::u16string_view text, std::vector<TextSpan>& out) {
  WordScanner s(text);
  Word w;
  while (s.next(w)) {
    if (w.address) continue;
    const std::size_t end = w.span.start + w.span.length;
    std::size_t partStart = w.span.start;
    for (std::size_t i = w.span.start; i <= end; ++i) {
      if (i < end && !isHyphen(text[i])) continue;
      const TextSpan part{partStart, i - partStart};
      if (isCheckedPart(text.substr(part.start, part.length))) out.push_back(part);
      partStart = i + 1;
    }
  }
}

}  // namespace quillet
