#pragma once
// A one-line picture of a document for reader and writer tests: paragraphs
// joined by " | ", a paragraph's non-default format in <...>, each run's
// text followed by its attributes in {...} where they differ from RTF's
// defaults (Arial, 12 points, automatic colour, no style).
#include <cstdio>
#include <string>

#include "document/DocumentModel.h"

namespace quillet::test {

inline std::string dumpFormat(const CharFormat& f) {
  std::string a;
  const auto add = [&](const std::string& s) { a += (a.empty() ? "" : ",") + s; };
  if (f.style & fsBold) add("b");
  if (f.style & fsItalic) add("i");
  if (f.style & fsUnderline) add("u");
  if (f.style & fsStrikeOut) add("s");
  if (f.name != "Arial") add("f=" + f.name);
  if (f.halfPoints != 24) add("fs=" + std::to_string(f.halfPoints));
  if (f.color != clWindowText) {
    char c[16];
    std::snprintf(c, sizeof c, "c=%06X", static_cast<unsigned>(f.color));
    add(c);
  }
  return a;
}

inline std::string dump(const Document& d) {
  std::string out;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    const Paragraph& p = d.paragraphs[i];
    if (i > 0) out += " | ";
    if (!(p.format == ParaFormat{})) {
      out += "<q" + std::to_string(p.format.alignment) + " " +
             std::to_string(p.format.firstIndent) + " " + std::to_string(p.format.offset) + " " +
             std::to_string(p.format.rightIndent) + ">";
    }
    for (const Run& r : p.runs) {
      out += r.text;
      const std::string a = dumpFormat(r.format);
      if (!a.empty()) out += "{" + a + "}";
    }
  }
  return out;
}

}  // namespace quillet::test
