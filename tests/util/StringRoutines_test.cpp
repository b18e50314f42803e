// SplitAt and SubstituteText.
#include "util/StringRoutines.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// A row that expects "old-b" and "old-a" checks that SplitAt leaves both outputs untouched. Empty
// starting values could not show this, because a leading or trailing separator makes one output
// empty as well.
struct SplitCase {
  const char* name;
  std::string source, separator;
  std::string before, after;  // expected; the outputs start as "old-b" / "old-a"
};

const SplitCase kSplitCases[] = {
    {"first separator only", "a|b|c", "|", "a", "b|c"},
    {"leading separator", "|x", "|", "", "x"},
    {"trailing separator", "x|", "|", "x", ""},
    {"longer separator", "key::value::x", "::", "key", "value::x"},
    {"missing separator keeps outputs", "abc", "|", "old-b", "old-a"},
    {"empty source keeps outputs", "", "|", "old-b", "old-a"},
    {"empty separator keeps outputs", "a|b", "", "old-b", "old-a"},
};

}  // namespace

TEST(StringRoutines, SplitAt) {
  for (const auto& c : kSplitCases) {
    std::string before = "old-b", after = "old-a";
    SplitAt(c.source, c.separator, before, after);
    // EXPECT_EQ lets the loop go on after a failure, so the row's name is what tells which case
    // broke.
    EXPECT_EQ(before, c.before) << c.name;
    EXPECT_EQ(after, c.after) << c.name;
  }
}

TEST(StringRoutines, SplitAtMayReadItsOwnOutput) {
  std::string before, after = "b|c";
  // The source and the second output are the same string here, so SplitAt has to take "b" out of
  // "b|c" before it overwrites that string with "c".
  SplitAt(after, "|", before, after);
  EXPECT_EQ(before, "b");
  EXPECT_EQ(after, "c");
}

namespace {

struct SubstCase {
  const char* name;
  std::string find, replaceWith, text;
  bool caseSensitive, replaceAll;
  std::string expected;
};

// The search goes on behind each match and its replacement: in "aaa" the first two letters become
// "b" and the single "a" left over stays, giving "ba".
const SubstCase kSubstCases[] = {
    {"replace all", "ab", "X", "abab", true, true, "XX"},
    {"first only", "ab", "X", "abab", true, false, "Xab"},
    {"whole text", "abc", "Z", "abc", true, true, "Z"},
    {"text shorter than find", "abcd", "Z", "abc", true, true, "abc"},
    {"matches do not overlap", "aa", "b", "aaa", true, true, "ba"},
    {"replacement not rescanned", "a", "aa", "aXa", true, true, "aaXaa"},
    {"match at the very end", "c", "Z", "abc", true, true, "abZ"},
    {"ignoring case", ".rtf", ".txt", "LETTER.RTF", false, false, "LETTER.txt"},
    {"case sensitive misses", ".rtf", ".txt", "LETTER.RTF", true, false, "LETTER.RTF"},
    {"only ASCII folds", "\xC3\xA9", "e", "\xC3\x89", false, true, "\xC3\x89"},
    {"empty find", "", "X", "abc", true, true, "abc"},
    {"empty text", "a", "X", "", true, true, ""},
    {"empty replacement deletes", ".rtf", "", "a.rtf", false, false, "a"},
};

}  // namespace

TEST(StringRoutines, SubstituteText) {
  for (const auto& c : kSubstCases) {
    // SubstituteText edits its argument in place, so each row works on a copy of the constant
    // table's text.
    std::string text = c.text;
    SubstituteText(c.find, c.replaceWith, text, c.caseSensitive, c.replaceAll);
    EXPECT_EQ(text, c.expected) << c.name;
  }
}
