// The style vocabulary: family, size, colour, alignment, style and indent tables.
#include "formats/html/StyleVocabulary.h"
#include "support/CharFormats.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(StyleVocabulary, Families) {
  struct Row {
    const char* family;
    const char* face;
    const char* declaration;
  };
  const Row rows[] = {
      {"Monospace", "Courier New", "font-family:'monospace';"},
      {"Sans Serif", "Arial", "font-family:'sans-serif';"},
      {"Serif", "Times New Roman", "font-family:'serif';"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(FamilyToFace(r.family), r.face);
    EXPECT_EQ(FaceToFamily(r.face), r.family);
    EXPECT_EQ(FamilyDeclaration(r.face), r.declaration);
  }
  // Exact, case-sensitive matches; anything else is unknown.
  for (const char* other : {"serif", "Verdana", "arial", "Serif ", ""}) {
    EXPECT_EQ(FamilyToFace(other), "") << other;
    EXPECT_EQ(FaceToFamily(other), "") << other;
    EXPECT_EQ(FamilyDeclaration(other), "") << other;
  }
}

TEST(StyleVocabulary, SizeNamesAreTwoTables) {
  struct Row {
    const char* name;
    int points;
    const char* readBack;
  };
  const Row rows[] = {
      {"xx-small", 7, "xx-small"},  {"x-small", 8, "x-small"}, {"small", 10, "small"},
      {"medium", 12, "medium"},     {"large", 14, "large"},    {"x-large", 18, "x-large"},
      {"xx-large", 20, "xx-large"}, {"H1", 26, "H1"},          {"H2", 24, "H2"},
      {"H3", 20, "xx-large"},       {"H4", 18, "x-large"},     {"H5", 14, "large"},
      {"H6", 12, "medium"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(SizeFromName(r.name), r.points) << r.name;
    EXPECT_EQ(SizeName(r.points), r.readBack) << r.name;
  }
  for (const char* other : {"h1", "Medium", "", "12"}) EXPECT_EQ(SizeFromName(other), 12) << other;
  // Sizes between known ones are not rounded to the nearer one.
  for (int p : {-1, 0, 6, 9, 11, 13, 15, 16, 17, 19, 21, 22, 23, 25, 27, 1638})
    EXPECT_EQ(SizeName(p), "medium") << p;
}

TEST(StyleVocabulary, HTMLColor) {
  struct Row {
    TColor color;
    const char* text;
  };
  const Row rows[] = {
      {0x000000FF, "FF0000"}, {0x00FF0000, "0000FF"},   {0x0000FF00, "00FF00"},
      {clBlack, "000000"},    {clWindowText, "000000"}, {0x00000008, "000000"},
      {0x00000080, "800000"}, {0x00080000, "000008"},   {0x00123456, "563412"},
      {0x0000ABCD, "CDAB00"}, {0xFF000001, "010000"},   {0x80000800, "000800"},
  };
  for (const Row& r : rows) EXPECT_EQ(HTMLColor(r.color), r.text) << std::hex << r.color;
}

TEST(StyleVocabulary, DivTag) {
  EXPECT_EQ(DivTag(taLeftJustify), "<div style=\"text-align:left;\">\r\n");
  EXPECT_EQ(DivTag(taCenter), "<div style=\"text-align:center;\">\r\n");
  EXPECT_EQ(DivTag(taRightJustify), "<div style=\"text-align:right;\">\r\n");
  EXPECT_EQ(DivTag(taJustify), "<div style=\"\">\r\n");
}

TEST(StyleVocabulary, SpanTag) {
  struct Row {
    const char* name;
    CharFormat format;
    const char* tag;
  };
  // 10.5 points counts as 10.
  const CharFormat halfPoint = fmt({.face = "Arial", .halfPoints = 21});
  const Row rows[] = {
      {"start format", fmt({.face = "Arial", .points = 10}),
       "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;\">\r\n"},
      {"red bold italic serif",
       fmt({.face = "Times New Roman",
            .points = 14,
            .style = fsBold | fsItalic,
            .color = 0x0000FF}),
       "<span style=\"color:#FF0000;font-family:'serif';font-size:large;font-weight:bold;"
       "font-style:italic;\">\r\n"},
      {"underline and strike-out",
       fmt({.face = "Courier New",
            .points = 26,
            .style = fsUnderline | fsStrikeOut,
            .color = clWindowText}),
       "<span style=\"color:#000000;font-family:'monospace';font-size:H1;"
       "text-decoration:underline;text-decoration:line-through;\">\r\n"},
      {"other face, other size",
       fmt({.face = "Verdana", .points = 9, .style = fsStrikeOut, .color = 0x00FF00}),
       "<span style=\"color:#00FF00;font-size:medium;text-decoration:line-through;\">\r\n"},
      {"half point", halfPoint,
       "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;\">\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(SpanTag(r.format), r.tag) << r.name;
}

TEST(StyleVocabulary, StyleDeclarationsAndIndent) {
  EXPECT_EQ(StyleDeclarations(0), "");
  EXPECT_EQ(StyleDeclarations(fsBold | fsItalic), "font-weight:bold;font-style:italic;");
  EXPECT_EQ(IndentStep, 48);
  struct Row {
    int points;
    int level;
  };
  const Row rows[] = {{0, 0},   {47, 0},  {48, 1},   {95, 1},   {96, 2},   {100, 2},
                      {288, 6}, {-47, 0}, {-48, -1}, {-96, -2}, {1000, 20}};
  for (const Row& r : rows) EXPECT_EQ(IndentLevel(r.points), r.level) << r.points;
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

// The boxes list exactly the names the vocabulary reads back.
TEST(StyleVocabulary, TheBoxesListTheNamesItReads) {
  EXPECT_EQ(FamilyNames(), (std::vector<std::string>{"Monospace", "Sans Serif", "Serif"}));
  for (const std::string& family : FamilyNames()) EXPECT_FALSE(FamilyToFace(family).empty());
  const std::vector<std::string> sizes = SizeNames();
  EXPECT_EQ(sizes.size(), 13u);
  EXPECT_EQ(sizes.front(), "xx-small");
  EXPECT_EQ(sizes.back(), "H6");
  // A name the vocabulary did not know would read as 12 points.
  for (const std::string& size : sizes)
    if (size != "medium" && size != "H6") EXPECT_NE(SizeFromName(size), 12) << size;
}

}  // namespace
}  // namespace quillet
