#include "formats/html/StyleVocabulary.h"

#include <array>

namespace quillet {

namespace {

struct Family {
  std::string_view family;
  std::string_view face;
  std::string_view declaration;
  std::string_view generic;
};

constexpr std::array<Family, 3> kFamilies{{
    {"Monospace", "Courier New", "font-family:'monospace';", "monospace"},
    {"Sans Serif", "Arial", "font-family:'sans-serif';", "sans-serif"},
    {"Serif", "Times New Roman", "font-family:'serif';", "serif"},
}};

struct NamedSize {
  std::string_view name;
  int points;
};

// What the size box sets for each name. H3 to H6 reuse sizes of the plain
// names, so reading them back gives the plain names (kSizeNames below).
constexpr std::array<NamedSize, 13> kSizeFromName{{
    {"xx-small", 7},
    {"x-small", 8},
    {"small", 10},
    {"medium", 12},
    {"large", 14},
    {"x-large", 18},
    {"xx-large", 20},
    {"H1", 26},
    {"H2", 24},
    {"H3", 20},
    {"H4", 18},
    {"H5", 14},
    {"H6", 12},
}};

constexpr std::array<NamedSize, 9> kSizeNames{{
    {"xx-small", 7},
    {"x-small", 8},
    {"small", 10},
    {"medium", 12},
    {"large", 14},
    {"x-large", 18},
    {"xx-large", 20},
    {"H2", 24},
    {"H1", 26},
}};

void appendHexByte(std::string& out, unsigned b) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  out.push_back(kDigits[(b >> 4) & 0xF]);
  out.push_back(kDigits[b & 0xF]);
}

}  // namespace

std::vector<std::string> FamilyNames() {
  std::vector<std::string> names;
  for (const Family& f : kFamilies) names.emplace_back(f.family);
  return names;
}

std::vector<std::string> SizeNames() {
  std::vector<std::string> names;
  for (const NamedSize& s : kSizeFromName) names.emplace_back(s.name);
  return names;
}

std::string FamilyToFace(std::string_view family) {
  for (const Family& f : kFamilies)
    if (f.family == family) return std::string(f.face);
  return {};
}

std::string FaceToFamily(std::string_view face) {
  for (const Family& f : kFamilies)
    if (f.face == face) return std::string(f.family);
  return {};
}

std::string FamilyDeclaration(std::string_view face) {
  for (const Family& f : kFamilies)
    if (f.face == face) return std::string(f.declaration);
  return {};
}

std::string GenericFamily(std::string_view face) {
  for (const Family& f : kFamilies)
    if (f.face == face) return std::string(f.generic);
  return {};
}

std::string SizeName(int points) {
  for (const NamedSize& s : kSizeNames)
    if (s.points == points) return std::string(s.name);
  return "medium";
}

int SizeFromName(std::string_view name) {
  for (const NamedSize& s : kSizeFromName)
    if (s.name == name) return s.points;
  return 12;
}

std::string HTMLColor(TColor color) {
  std::string out;
  out.reserve(6);
  appendHexByte(out, color & 0xFF);
  appendHexByte(out, (color >> 8) & 0xFF);
  appendHexByte(out, (color >> 16) & 0xFF);
  // The automatic text colour (0x80000008) comes out as "080000"; it is shown
  // black, so it is written black. A plain red of 8 shares its digits.
  if (out == "080000") out = "000000";
  return out;
}

std::string AlignmentDeclaration(TAlignment a) {
  switch (a) {
    case taLeftJustify:
      return "text-align:left;";
    case taCenter:
      return "text-align:center;";
    case taRightJustify:
      return "text-align:right;";
    default:
      return {};
  }
}

std::string StyleDeclarations(TFontStyles style) {
  std::string out;
  if (style & fsBold) out += "font-weight:bold;";
  if (style & fsItalic) out += "font-style:italic;";
  if (style & fsUnderline) out += "text-decoration:underline;";
  if (style & fsStrikeOut) out += "text-decoration:line-through;";
  return out;
}

std::string DivTag(TAlignment a) {
  std::string out = "<div style=\"";
  out += AlignmentDeclaration(a);
  out += "\">\r\n";
  return out;
}

std::string SpanTag(const CharFormat& f) {
  std::string out = "<span style=\"color:#";
  out += HTMLColor(f.color);
  out += ';';
  out += FamilyDeclaration(f.name);
  out += "font-size:";
  out += SizeName(f.points());
  out += ';';
  out += StyleDeclarations(f.style);
  out += "\">\r\n";
  return out;
}

int IndentLevel(int firstIndentPoints) {
  return firstIndentPoints / IndentStep;
}

}  // namespace quillet
