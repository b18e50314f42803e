// The control word table as the reader looks names up in it.
#include "formats/rtf/RtfControlWords.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillet;

TEST(RtfControlWords, EveryWordIsFoundByItsName) {
  for (std::size_t k = 0; k < static_cast<std::size_t>(RtfWord::Count); ++k) {
    const auto id = static_cast<RtfWord>(k);
    const std::string name(rtfWordName(id));
    const RtfControlWord* w = findRtfWord(name);
    ASSERT_NE(w, nullptr) << name;
    EXPECT_EQ(w->id, id) << name;
    EXPECT_EQ(w->name, name);
    // Near misses are other words or none, never this one.
    for (const std::string& miss : {name + "x", name.substr(0, name.size() - 1), "x" + name}) {
      const RtfControlWord* m = findRtfWord(miss);
      EXPECT_TRUE(m == nullptr || m->name == miss) << miss;
    }
  }
}

TEST(RtfControlWords, EveryToggleSwitchesSomethingAndNothingElseDoes) {
  // A toggle word added to the table must be given its effect.
  for (std::size_t k = 0; k < static_cast<std::size_t>(RtfWord::Count); ++k) {
    const auto id = static_cast<RtfWord>(k);
    const RtfControlWord* w = findRtfWord(rtfWordName(id));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->kind == RtfKind::Toggle, rtfToggleOf(id) != RtfToggle::None) << w->name;
  }
  EXPECT_EQ(rtfToggleOf(RtfWord::Ulwave), RtfToggle::Underline);
  EXPECT_EQ(rtfToggleOf(RtfWord::Striked), RtfToggle::StrikeOut);
  EXPECT_EQ(rtfToggleOf(RtfWord::V), RtfToggle::Hidden);
}

TEST(RtfControlWords, UnknownNamesAreNotFound) {
  for (const char* name : {"", "B", "Par", "parx", "zzz", "fonttblx", "listoverridetablex",
                           "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})
    EXPECT_EQ(findRtfWord(name), nullptr) << name;
}
