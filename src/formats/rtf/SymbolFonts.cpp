#include "formats/rtf/SymbolFonts.h"

#include <cstdint>

namespace quillet {

namespace {

// Symbol, glyphs 0x20..0xFF, from the font's published encoding. Greek
// letters take their Greek code points, not the mathematical ones; the
// parts of tall brackets and braces take the bracket pieces of U+239B...
// 0 marks a glyph with no character.
constexpr char16_t kSymbol[224] = {
    // 0x20
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B,
    0x002C, 0x2212, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A,
    0x039B, 0x039C, 0x039D, 0x039F,
    // 0x50
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B,
    0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA,
    0x03BB, 0x03BC, 0x03BD, 0x03BF,
    // 0x70
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0x007B,
    0x007C, 0x007D, 0x223C, 0,
    // 0x80..0x9F: no glyphs
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194,
    0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248,
    0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284,
    0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4,
    0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x27E8, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3,
    0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0
    0, 0x27E9, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
    0x23AB, 0x23AC, 0x23AD, 0};

struct Glyph {
  std::uint8_t code;
  char32_t cp;
};

// Wingdings: the glyphs documents use as list bullets, check marks and
// arrows, and the other common signs with a character of their own.
constexpr Glyph kWingdings[] = {
    {0x21, 0x1F589}, {0x22, 0x2702},  {0x23, 0x2701}, {0x28, 0x260E}, {0x29, 0x2706},
    {0x36, 0x231B},  {0x3E, 0x2707},  {0x3F, 0x270D}, {0x41, 0x270C}, {0x43, 0x1F44D},
    {0x44, 0x1F44E}, {0x45, 0x261C},  {0x46, 0x261E}, {0x47, 0x261D}, {0x48, 0x261F},
    {0x4A, 0x263A},  {0x4B, 0x1F610}, {0x4C, 0x2639}, {0x4E, 0x2620}, {0x4F, 0x2690},
    {0x51, 0x2708},  {0x52, 0x263C},  {0x54, 0x2744}, {0x56, 0x271E}, {0x58, 0x2720},
    {0x59, 0x2721},  {0x5A, 0x262A},  {0x5B, 0x262F}, {0x5C, 0x0950}, {0x5D, 0x2638},
    {0x5E, 0x2648},  {0x5F, 0x2649},  {0x60, 0x264A}, {0x61, 0x264B}, {0x62, 0x264C},
    {0x63, 0x264D},  {0x64, 0x264E},  {0x65, 0x264F}, {0x66, 0x2650}, {0x67, 0x2651},
    {0x68, 0x2652},  {0x69, 0x2653},  {0x6C, 0x25CF}, {0x6D, 0x274D}, {0x6E, 0x25A0},
    {0x6F, 0x25A1},  {0x71, 0x2751},  {0x72, 0x2752}, {0x73, 0x2B27}, {0x74, 0x29EB},
    {0x75, 0x25C6},  {0x76, 0x2756},  {0x77, 0x2B25}, {0x78, 0x2327}, {0x7A, 0x2318},
    {0x7B, 0x2740},  {0x7C, 0x273F},  {0x7D, 0x275D}, {0x7E, 0x275E}, {0x9E, 0x00B7},
    {0x9F, 0x2022},  {0xA0, 0x25AA},  {0xA7, 0x25AA}, {0xA8, 0x25FB}, {0xD5, 0x232B},
    {0xD6, 0x2326},  {0xD8, 0x27A2},  {0xE8, 0x2794}, {0xEF, 0x21E6}, {0xF0, 0x21E8},
    {0xF1, 0x21E7},  {0xF2, 0x21E9},  {0xF3, 0x2B04}, {0xF4, 0x21F3}, {0xFB, 0x2717},
    {0xFC, 0x2714},  {0xFD, 0x2612},  {0xFE, 0x2611},
};

// Webdings: the few glyphs with an obvious character.
constexpr Glyph kWebdings[] = {
    {0x20, 0x0020}, {0x33, 0x25C0}, {0x34, 0x25B6}, {0x35, 0x25B2},
    {0x36, 0x25BC}, {0x61, 0x2714}, {0x72, 0x2716},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

template <std::size_t N>
char32_t find(const Glyph (&table)[N], char32_t code) {
  for (const Glyph& g : table)
    if (g.code == code) return g.cp;
  return 0;
}

}  // namespace

SymbolFont symbolFontOf(std::string_view face) {
  if (equalsIgnoringCase(face, "Symbol")) return SymbolFont::Symbol;
  if (equalsIgnoringCase(face, "Wingdings")) return SymbolFont::Wingdings;
  if (equalsIgnoringCase(face, "Webdings")) return SymbolFont::Webdings;
  return SymbolFont::None;
}

SymbolFont symbolCharsetFontOf(std::string_view face) {
  if (const SymbolFont known = symbolFontOf(face); known != SymbolFont::None) return known;
  // Fonts of the symbol character set whose glyphs are not Symbol's.
  static constexpr std::string_view kOwnLayouts[] = {
      "Wingdings 2",
      "Wingdings 3",
      "Marlett",
      "ZapfDingbats",
      "Zapf Dingbats",
      "ITC Zapf Dingbats",
      "Monotype Sorts",
      "MT Extra",
      "Bookshelf Symbol 7",
      "MS Outlook",
      "MS Reference Specialty",
  };
  for (std::string_view own : kOwnLayouts)
    if (equalsIgnoringCase(face, own)) return SymbolFont::None;
  return SymbolFont::Symbol;
}

bool parseSymbolInstruction(std::string_view inst, SymbolInstruction& out) {
  std::size_t i = 0;
  const auto skipSpace = [&] {
    while (i < inst.size() && (inst[i] == ' ' || inst[i] == '\t')) ++i;
  };
  skipSpace();
  if (!equalsIgnoringCase(inst.substr(i, 6), "SYMBOL")) return false;
  i += 6;
  if (i < inst.size() && inst[i] != ' ' && inst[i] != '\t') return false;
  skipSpace();
  // The code: decimal, or hexadecimal after 0x.
  char32_t code = 0;
  int base = 10;
  if (inst.substr(i, 2) == "0x" || inst.substr(i, 2) == "0X") {
    base = 16;
    i += 2;
  }
  const std::size_t digits = i;
  for (; i < inst.size(); ++i) {
    const char c = inst[i];
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0) break;
    code = code * static_cast<char32_t>(base) + static_cast<char32_t>(d);
    if (code > 0x10FFFF) return false;
  }
  if (i == digits || code == 0) return false;
  out = SymbolInstruction{};
  out.code = code;
  // The switches: \f takes a face, quoted or not; \s a size; \u, \a,
  // \j and \h stand alone.
  while (i < inst.size()) {
    skipSpace();
    if (i + 1 >= inst.size() || inst[i] != '\\') {
      ++i;
      continue;
    }
    const char sw = inst[i + 1];
    i += 2;
    if (sw == 'u' || sw == 'U') {
      out.unicode = true;
    } else if (sw == 'f' || sw == 'F') {
      skipSpace();
      if (i < inst.size() && inst[i] == '"') {
        const std::size_t end = inst.find('"', i + 1);
        out.face =
            std::string(inst.substr(i + 1, end == std::string_view::npos ? end : end - i - 1));
        i = end == std::string_view::npos ? inst.size() : end + 1;
      } else {
        const std::size_t start = i;
        while (i < inst.size() && inst[i] != ' ' && inst[i] != '\\') ++i;
        out.face = std::string(inst.substr(start, i - start));
      }
    }
  }
  return true;
}

char32_t symbolChar(SymbolFont font, char32_t code) {
  if (code >= 0xF020 && code <= 0xF0FF) code -= 0xF000;
  if (code < 0x20 || code > 0xFF) return 0;
  switch (font) {
    case SymbolFont::Symbol:
      return kSymbol[code - 0x20];
    case SymbolFont::Wingdings:
      return find(kWingdings, code);
    case SymbolFont::Webdings:
      return find(kWebdings, code);
    case SymbolFont::None:
      break;
  }
  return 0;
}

}  // namespace quillet
