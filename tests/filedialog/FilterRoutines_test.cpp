// Filter specifications: splitting into lines, the three fields, the type
// combo's text, the extension swap and the matching of the file list's masks.
#include "filedialog/FilterRoutines.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

const char* const kOpen =
    "Open Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nOpen Text|Text Documents (*.txt)|*.txt";
const char* const kSave =
    "Save As HTM|HTM documents (*.htm)|*.htm\r\nSave As HTML|HTML documents (*.html)|*.html\r\n"
    "Save As Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nSave As Text|Text Documents "
    "(*.txt)|*.txt";

// Counts lines from 1, as the dialog's filter indexes do. A number out of range throws from at()
// and fails the test.
std::string saveLine(int n) {
  return splitFilterLines(kSave).at(n - 1);
}

}  // namespace

TEST(FilterRoutines, SplitsSpecificationIntoLines) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(splitFilterLines(""), Lines{});
  EXPECT_EQ(splitFilterLines("a"), Lines{"a"});
  EXPECT_EQ(splitFilterLines("a\r\n"), Lines{"a"});
  // A break ends a line and does not open another, so a lone break is one empty line and "a\r\n"
  // is still one line.
  EXPECT_EQ(splitFilterLines("\r\n"), Lines{""});
  EXPECT_EQ(splitFilterLines("a\rb\nc\r\n\r\nd"), (Lines{"a", "b", "c", "", "d"}));
  // Only CR followed by LF is a single break. In the order LF, CR they are two, with an empty line
  // between them.
  EXPECT_EQ(splitFilterLines("a\n\rb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(splitFilterLines(kSave).size(), 4u);
}

TEST(FilterRoutines, FieldsByShapeOfLine) {
  struct Case {
    const char* line;
    const char *title, *description, *mask;
  };
  // The first bar ends the title and the second the description; all that follows is the mask,
  // further bars included. With a single bar the title serves as the description too, and with
  // none all three fields are empty.
  const Case cases[] = {
      {"Open Rich Text|Rich Text Documents (*.rtf)|*.rtf", "Open Rich Text",
       "Rich Text Documents (*.rtf)", "*.rtf"},
      {"t|d|m|extra", "t", "d", "m|extra"},
      {"t|m", "t", "t", "m"},
      {"no separator", "", "", ""},
      {"", "", "", ""},
      {"|d|m", "", "d", "m"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FilterTitle(c.line), c.title) << c.line;
    EXPECT_EQ(FilterDescription(c.line), c.description) << c.line;
    EXPECT_EQ(FilterMask(c.line), c.mask) << c.line;
  }
  EXPECT_EQ(FilterDescription(saveLine(2)), "HTML documents (*.html)");
  EXPECT_EQ(FilterMask(saveLine(4)), "*.txt");
}

TEST(FilterRoutines, DescriptionsGiveOneEntryPerLine) {
  EXPECT_EQ(FilterDescriptions(splitFilterLines(kOpen)),
            "Rich Text Documents (*.rtf)\r\nText Documents (*.txt)\r\n");
  // An empty description still takes its own entry, so entry n - 1 stays line n.
  const auto lines = splitFilterLines("a||*.a\r\nplain\r\nc|C|*.c\r\n\r\n");
  const std::string text = FilterDescriptions(lines);
  // A line without a bar is listed whole here, although FilterDescription gives nothing for it.
  EXPECT_EQ(text, "\r\nplain\r\nC\r\n\r\n");
  EXPECT_EQ(splitFilterLines(text).size(), lines.size());
}

TEST(FilterRoutines, ApplyFilterExt) {
  struct Case {
    const char* name;
    int line;
    const char* expected;
  };
  // The name's extension runs from its last dot, and that text is then replaced where it first
  // occurs. For "a.rtf.rtf" the extension is ".rtf", found first at offset 1, which gives
  // "a.htm.rtf". A name without a dot stays as it is, while a bare final dot counts as an
  // extension and is replaced.
  const Case cases[] = {
      {"untitled.rtf", 2, "untitled.html"},
      {"Letter.RTF", 4, "Letter.txt"},
      {"notes", 2, "notes"},
      {"", 2, ""},
      {"report.", 2, "report.html"},
      {".rtf", 2, ".html"},
      {"a.rtf.rtf", 1, "a.htm.rtf"},      // the first occurrence is swapped
      {"a.RTF.x.rtf", 1, "a.htm.x.rtf"},  // ... even when it differs in case
      {"sub.d/notes", 2, "sub.d/notes"},  // a dot in a folder is no extension
      {"sub.d/notes.txt", 2, "sub.d/notes.html"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ApplyFilterExt(c.name, saveLine(c.line)), c.expected) << c.name;
  // Without a filter line the result is empty; the name is not handed back.
  EXPECT_EQ(ApplyFilterExt("a.rtf", ""), "");
}

TEST(FilterRoutines, NamePartAndExtension) {
  EXPECT_EQ(fileNamePart("/tmp/x/a.rtf"), "a.rtf");
  EXPECT_EQ(fileNamePart("/tmp/x/"), "");
  EXPECT_EQ(fileNamePart("a.rtf"), "a.rtf");
  EXPECT_EQ(fileExtension("a.b.rtf"), ".rtf");
  // The extension starts at the last dot and includes it, so ".." gives a single dot and not an
  // empty string.
  EXPECT_EQ(fileExtension(".."), ".");
  EXPECT_EQ(fileExtension("my.dir/file"), "");
  EXPECT_EQ(fileExtension("README"), "");
}

TEST(FilterRoutines, MaskMatching) {
  using Match = bool (*)(std::u16string_view, std::u16string_view, CaseFold);
  struct Row {
    const char* name;  // pattern ~ file name
    Match match;
    const char16_t *pattern, *file;
    bool expected;
  };
  // endsWithFolded takes the name first. The lambda swaps the arguments to fit the table's
  // signature, and as it captures nothing it converts to the function pointer.
  const Match endsWith = [](std::u16string_view suffix, std::u16string_view name, CaseFold f) {
    return endsWithFolded(name, suffix, f);
  };
  // wildcardMatch compares the name as one string, while maskPatternMatches wants name and
  // extension to match separately: "a*" has no extension and so refuses "a.txt". In "a*b*c"
  // against "aXbYbZc" the second star has to grow to "YbZ" before the c falls on the end.
  const Row rows[] = {
      {"* ~ empty", wildcardMatch, u"*", u"", true},
      {"empty ~ a", wildcardMatch, u"", u"a", false},
      {"case folded", wildcardMatch, u"a.rtf", u"A.RTF", true},
      {"? is one unit", wildcardMatch, u"?.rtf", u"ab.rtf", false},
      {"? ~ a", wildcardMatch, u"?.rtf", u"a.rtf", true},
      {"the whole name", wildcardMatch, u"*.rtf", u"a.rtf.bak", false},
      {"back to the last star", wildcardMatch, u"a*b*c", u"aXbYbZc", true},
      {"no c at the end", wildcardMatch, u"a*b*c", u"aXbYc d", false},
      {"stars in a row", wildcardMatch, u"**.txt", u".txt", true},
      {"*.htm ~ .html", maskPatternMatches, u"*.htm", u"c.html", false},
      {"?.htm* ~ .html", maskPatternMatches, u"?.htm*", u"c.html", true},
      {"a* ~ a.txt: extensions differ", maskPatternMatches, u"a*", u"a.txt", false},
      {"a* ~ abc", maskPatternMatches, u"a*", u"abc", true},
      {"*.* ~ no extension", maskPatternMatches, u"*.*", u"README", false},
      {"last extension", maskPatternMatches, u"*.tar.gz", u"a.TAR.GZ", true},
      {"*.ext: ending folded", endsWith, u".htm", u"A.HTM", true},
      {"*.ext: name too short", endsWith, u".htm", u"htm", false},
      {"*.ext: only at the end", endsWith, u".htm", u"a.htm.bak", false},
  };
  for (const Row& r : rows)
    EXPECT_EQ(r.match(r.pattern, r.file, foldAsciiCase), r.expected) << r.name;
  // Case is ignored only as far as the fold goes.
  EXPECT_FALSE(wildcardMatch(u"A.RTF", u"a.rtf", [](char16_t c) { return c; }));
  // The fold knows ASCII letters only, so an accented capital does not match its small letter.
  EXPECT_FALSE(wildcardMatch(u"\u00C9*", u"\u00E9t\u00E9", foldAsciiCase));
}
