// UTF-8 and Windows-1252 conversions.
#include "util/Codepage.h"

#include <gtest/gtest.h>

using namespace quillet;

// Sends every byte from 1 to 255 through UTF-8 and back, including the five that Windows-1252
// leaves unassigned, then probes characters it lacks and malformed input.
TEST(Codepage, RoundTripsWindows1252) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = cp1252ToUtf8(all);
  EXPECT_TRUE(isValidUtf8(utf8));
  EXPECT_TRUE(canEncodeCp1252(utf8));
  EXPECT_EQ(utf8ToCp1252(utf8), all);
}

TEST(Codepage, EuroAndCharactersBeyond1252) {
  EXPECT_EQ(encodeCp1252(0x20AC), 0x80);
  EXPECT_EQ(encodeCp1252(0x0142), -1);  // l with stroke
  EXPECT_FALSE(canEncodeCp1252("\xC5\x82"));
  EXPECT_EQ(utf8ToCp1252("a\xC5\x82"
                         "b"),
            "a?b");
}

TEST(Codepage, CanEncodeLooksAtEveryCharacterOfLongText) {
  // ASCII is skipped in blocks: a character beyond 1252 is found wherever it is.
  for (std::size_t k = 0; k <= 40; ++k) {
    // The two parts always total 40 bytes, so the character visits each offset from 0 to 40.
    const std::string before(k, 'a'), after(40 - k, 'b');
    EXPECT_TRUE(canEncodeCp1252(before + "\xC3\xA9" + after)) << k;
    EXPECT_FALSE(canEncodeCp1252(before + "\xC5\x82" + after)) << k;
    EXPECT_FALSE(canEncodeCp1252(before + "\xC3\xA9" + after + "\xC5\x82")) << k;
  }
}

TEST(Codepage, MalformedUtf8DecodesOneByteAtATime) {
  // C3 wants a continuation byte and "(" is none, so only C3 is consumed and "(" remains to be
  // read.
  const std::string bad = "\xC3(\xE2\x82";
  std::size_t i = 0;
  EXPECT_EQ(nextUtf8(bad, i), 0xFFFDu);
  EXPECT_EQ(i, 1u);
  EXPECT_FALSE(isValidUtf8(bad));
  EXPECT_TRUE(isValidUtf8("\xEF\xBF\xBD"));
}
