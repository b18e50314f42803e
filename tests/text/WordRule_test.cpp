// The word rule: which words are counted and which parts are checked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/WordRule.h"

using quillet::TextSpan;

namespace {

std::vector<std::u16string> checkedWords(std::u16string_view text) {
  std::vector<TextSpan> spans;
  quillet::checkedSpans(text, spans);
  std::vector<std::u16string> out;
  for (const TextSpan& s : spans) out.emplace_back(text.substr(s.start, s.length));
  return out;
}

struct Case {
  const char* name;
  std::u16string text;
  std::size_t words;                    ///< counted
  std::vector<std::u16string> checked;  ///< spelled
};

}  // namespace

TEST(WordRule, CountsAndChecksWords) {
  const std::vector<Case> cases = {
      {"plain", u"The quick brown fox.", 4, {u"The", u"quick", u"brown", u"fox"}},
      {"apostrophes inside",
       u"don't can\u2019t 'quoted' dogs'",
       4,
       {u"don't", u"can\u2019t", u"quoted", u"dogs"}},
      {"hyphenated: one word, parts checked",
       u"well-known state\u2011of\u2011the\u2011art",
       2,
       {u"well", u"known", u"state", u"of", u"the", u"art"}},
      {"numbers and digits skipped", u"3 42.5 3rd mp3 1,000", 5, {}},
      {"capitals skipped, per part", u"NASA I A-okay NASA-approved", 4, {u"okay", u"approved"}},
      {"capitalised words checked", u"Teh London", 2, {u"Teh", u"London"}},
      {"accented letters", u"na\u00efve caf\u00e9 \u00c9COLE", 3, {u"na\u00efve", u"caf\u00e9"}},
      {"URLs and e-mail: one word, unchecked",
       u"see https://example.org/a_b?x=1, www.exmaple.com and (jo.doe@exmaple.org).",
       5,
       {u"see", u"and"}},
      {"punctuation alone is no word", u"-- ... & \u2014 \u2026", 0, {}},
      {"dashes and slashes separate",
       u"and/or end--start fox\u2014the",
       6,
       {u"and", u"or", u"end", u"start", u"fox", u"the"}},
      {"no-break space, tab and line separator separate",
       u"a\u00a0b\tc\u2028d",
       4,
       {u"a", u"b", u"c", u"d"}},
      {"a picture separates", u"ab\ufffccd", 2, {u"ab", u"cd"}},
      {"empty", u"", 0, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quillet::countWords(c.text), c.words) << c.name;
    EXPECT_EQ(checkedWords(c.text), c.checked) << c.name;
  }
}
