// Name=Value lines: splitting, lookup, whole numbers and the case-blind sort.
#include "settings/NameValueLines.h"

#include <gtest/gtest.h>

using namespace quillet;

TEST(NameValueLines, SplitsAtEveryKindOfBreak) {
  struct Row {
    const char* name;
    std::string text;
    Lines lines;
  };
  const Row rows[] = {
      {"empty text has no lines", "", {}},
      {"one empty line", "\r\n", {""}},
      {"no final break", "a\r\nb", {"a", "b"}},
      {"CR, LF and CR LF mixed", "a\rb\nc\r\n", {"a", "b", "c"}},
      {"LF then CR is two breaks", "a\n\r", {"a", ""}},
      {"blank lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
  };
  for (const auto& r : rows) EXPECT_EQ(splitLines(r.text), r.lines) << r.name;
  EXPECT_EQ(joinLines({"a", ""}), "a\r\n\r\n");
}

TEST(NameValueLines, FirstCaseBlindMatchGivesTheRestOfTheLine) {
  const Lines lines = {"no equals sign", "Alpha=1", "ALPHA=2", "path=/a=b/", "empty=", "=x"};
  struct Row {
    const char* name;
    std::string value;
  };
  const Row rows[] = {
      {"alpha", "1"},     // first match wins, whatever the case
      {"PATH", "/a=b/"},  // the value starts after the first "="
      {"empty", ""},      //
      {"missing", ""},    //
      {"no equals", ""},  // a line without "=" has no name
      {"alpha=1", ""},    // the name stops at the first "="
  };
  for (const auto& r : rows) EXPECT_EQ(valueOf(lines, r.name), r.value) << r.name;
  EXPECT_EQ(indexOfName(lines, "aLpHa"), 1u);
  EXPECT_FALSE(indexOfName(lines, "Missing"));
}

TEST(NameValueLines, WholeNumbers) {
  const std::pair<const char*, std::optional<int>> rows[] = {
      {"426", 426},
      {"-35", -35},
      {"+7", 7},
      {"  12", 12},
      {"", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"x1", std::nullopt},
      {"+-1", std::nullopt},
      {"-", std::nullopt},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
  };
  for (const auto& [text, value] : rows) EXPECT_EQ(parseWholeNumber(text), value) << text;
}

TEST(NameValueLines, SortIgnoresLetterCase) {
  Lines lines = {"cherry=3", "SourcePath=/x/", "banana=2",
                 "Apple=1",  "formWidth=5",    "FormHeight=4"};
  sortCaseInsensitive(lines);
  EXPECT_EQ(lines, (Lines{"Apple=1", "banana=2", "cherry=3", "FormHeight=4", "formWidth=5",
                          "SourcePath=/x/"}));
}
