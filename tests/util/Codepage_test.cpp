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

TEST(Codepage, SingleBytePagesReadAsWindowsDoes) {
  // Rows from the pages' published tables, where a table built wrong would
  // show: letters a page's converter holds back for a combining mark (1255,
  // 1258), the marks themselves, bytes a page leaves undefined, the two bytes
  // where Windows' Mac Roman differs from the C library's, and the Mac pages
  // derived from Mac Roman.
  const struct {
    int codepage;
    unsigned char byte;
    char32_t cp;
  } rows[] = {
      {1250, 0x8A, 0x0160},  {1251, 0xC0, 0x0410},  {1252, 0x80, 0x20AC},  {1252, 0x81, 0x0081},
      {1253, 0xC1, 0x0391},  {1254, 0xD0, 0x011E},  {1255, 0xE0, 0x05D0},  {1255, 0xC0, 0x05B0},
      {1256, 0xC7, 0x0627},  {1257, 0xC0, 0x0104},  {1258, 0xC3, 0x0102},  {1258, 0xDE, 0x0303},
      {874, 0xA1, 0x0E01},   {874, 0xDB, 0x00DB},   {437, 0xB0, 0x2591},   {850, 0x9B, 0x00F8},
      {10000, 0xC6, 0x2206}, {10000, 0xF0, 0xF8FF}, {10000, 0xDB, 0x20AC}, {10007, 0x80, 0x0410},
      {10029, 0x81, 0x0100}, {10079, 0xA0, 0x00DD}, {10081, 0xDA, 0x011E}, {1234, 0x80, 0x20AC},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(decodeByte(r.codepage, r.byte), r.cp)
        << "code page " << r.codepage << ", byte " << static_cast<int>(r.byte);
  }
}
