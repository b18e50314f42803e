#include "formats/DocumentDump.h"

#include <cstdio>
#include <utility>

namespace quillet {

std::string dumpQuoted(const std::string& s) {
  std::string out = "\"";
  char buf[16];
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += char(c);
      ++i;
    } else {
      const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
      char32_t cp = extra ? c & (0x3F >> extra) : c;
      bool valid = (c < 0x80 || extra) && i + extra < s.size();
      for (int k = 1; valid && k <= extra; ++k) {
        const unsigned char t = static_cast<unsigned char>(s[i + k]);
        valid = (t & 0xC0) == 0x80;
        cp = cp << 6 | (t & 0x3F);
      }
      if (valid) {
        std::snprintf(buf, sizeof buf, "\\u{%X}", unsigned(cp));
        i += 1 + extra;
      } else {
        std::snprintf(buf, sizeof buf, "\\x%02X", c);
        ++i;
      }
      out += buf;
    }
  }
  return out + '"';
}

std::string dumpFormat(const CharFormat& f) {
  std::string out = "font=" + dumpQuoted(f.name) + " half-points=" + std::to_string(f.halfPoints);
  char color[16];
  if (f.color == clWindowText)
    std::snprintf(color, sizeof color, "auto");
  else if (f.color >> 24)
    std::snprintf(color, sizeof color, "0x%08X", unsigned(f.color));
  else
    std::snprintf(color, sizeof color, "#%02X%02X%02X", unsigned(f.color & 0xFF),
                  unsigned(f.color >> 8 & 0xFF), unsigned(f.color >> 16 & 0xFF));
  out += std::string(" color=") + color + " style=";
  std::string style;
  for (auto [bit, name] : {std::pair{fsBold, "bold"},
                           {fsItalic, "italic"},
                           {fsUnderline, "underline"},
                           {fsStrikeOut, "strikeout"}})
    if (f.style & bit) style += (style.empty() ? "" : ",") + std::string(name);
  return out + (style.empty() ? "none" : style);
}

std::string dumpParagraph(const Paragraph& p, bool last) {
  static const char* const kAlign[] = {"left", "right", "center", "justify"};
  const ParaFormat& f = p.format;
  std::string out =
      std::string("paragraph align=") +
      (f.alignment <= taJustify ? kAlign[f.alignment] : std::to_string(f.alignment).c_str()) +
      " first=" + std::to_string(f.firstIndent) + " offset=" + std::to_string(f.offset) +
      " right=" + std::to_string(f.rightIndent) + "\n";
  for (const Run& r : p.runs)
    out += "  run " + dumpQuoted(r.text) + " " + dumpFormat(r.format) + "\n";
  out += (last ? "  end " : "  break ") + dumpFormat(p.mark) + "\n";
  return out;
}

std::string dumpDocument(const Document& d) {
  std::string out;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i)
    out += dumpParagraph(d.paragraphs[i], i + 1 == d.paragraphs.size());
  return out;
}

std::string dumpFonts(const std::vector<RtfFontDeclaration>& fonts) {
  std::string out;
  for (const RtfFontDeclaration& f : fonts)
    out += "font " + std::to_string(f.number) + " " + dumpQuoted(f.name) +
           " codepage=" + std::to_string(f.codepage) + " symbol=" + (f.symbol ? "yes" : "no") +
           "\n";
  return out;
}

}  // namespace quillet
