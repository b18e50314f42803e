#include "formats/epub/XmlText.h"

#include <string>

#include "util/ByteScan.h"
#include "util/Codepage.h"

namespace quillet::epub {

namespace {

/// Bytes not copied as they are: the markup characters, every control byte
/// (most are not XML) and everything beyond ASCII (checked by code point).
constexpr ByteSet kSpecial = ByteSet::of("&<>\"").orFrom(0x80).orControls();

}  // namespace

bool isXmlChar(char32_t c) {
  if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
  if (c < 0xD800) return true;
  if (c < 0xE000) return false;
  if (c < 0xFFFE) return true;
  return c >= 0x10000 && c <= 0x10FFFF;
}

void appendXmlText(std::string& out, std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const std::size_t j = i + prefixUntil<kSpecial>(text.data() + i, n - i);
    out.append(text.data() + i, j - i);
    if (j == n) break;
    const char m = text[j];
    if (m == '&' || m == '<' || m == '>' || m == '"') {  // as numbers: no entity needs defining
      out += "&#" + std::to_string(int(m)) + ";";
      i = j + 1;
      continue;
    }
    i = j;
    const char32_t c = nextUtf8(text, i);
    if (isXmlChar(c)) appendUtf8(out, c);
  }
}

std::string xmlLabel(std::string_view text) {
  std::string plain;
  plain.reserve(text.size());
  bool space = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t c = nextUtf8(text, i);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0xA0 || c == 0x3000) {
      space = !plain.empty();
      continue;
    }
    if (!isXmlChar(c)) continue;
    if (space) plain.push_back(' ');
    space = false;
    appendUtf8(plain, c);
  }
  std::string out;
  appendXmlText(out, plain);
  return out;
}

}  // namespace quillet::epub
