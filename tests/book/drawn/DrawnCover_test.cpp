// The drawn cover read back as pixels: where its type goes, that a band of
// rows joins the next without a seam, and that titles in any spelling draw.
#include "book/drawn/DrawnCover.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillet::book {
namespace {

/// The cover's pixels as the ink's coverage, 0 (the ground) to 255.
struct Coverage {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  int at(int x, int y) const {
    const int red = rgb[(std::size_t(y) * width + x) * 3];
    return (red - 0x24) * 255 / (0xf6 - 0x24);
  }
  /// The pixels with some ink in rows [top, bottom) and columns [left, right).
  int inked(int top, int bottom, int left = 0, int right = -1) const {
    if (right < 0) right = width;
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += at(x, y) > 24;
    return n;
  }
  /// The first and last rows with ink in [top, bottom); -1 when none.
  std::pair<int, int> rows(int top, int bottom) const {
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
      if (inked(y, y + 1) > 0) {
        if (first < 0) first = y;
        last = y;
      }
    return {first, last};
  }
};

Coverage drawn(const std::string& title, const std::string& subtitle,
               std::vector<std::string> authors) {
  DocumentInfo info;
  info.subtitle = subtitle;
  for (std::string& a : authors) info.authors.push_back({std::move(a), ""});
  const CoverPicture cover = drawnCover(title, info);
  EXPECT_EQ(cover.mediaType, "image/png");
  EXPECT_EQ(cover.width, kDrawnCoverWidth);
  EXPECT_EQ(cover.height, kDrawnCoverHeight);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  EXPECT_TRUE(png_image_begin_read_from_memory(&image, cover.bytes.data(), cover.bytes.size()));
  // One byte a pixel into a palette: a third of RGB's size before deflate.
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  image.format = PNG_FORMAT_RGB;
  Coverage c;
  c.width = int(image.width);
  c.height = int(image.height);
  c.rgb.resize(PNG_IMAGE_SIZE(image));
  EXPECT_TRUE(png_image_finish_read(&image, nullptr, c.rgb.data(), 0, nullptr));
  return c;
}

const char* const kLongTitle = "The Tides of the Northern Harbour and What They Brought In";

TEST(DrawnCover, TheTitleLargeAndWrappedTheSubtitleAndAuthorsBelow) {
  const Coverage c = drawn(kLongTitle, "A Tale of Boats", {"Ann Example", "Bo Other"});
  ASSERT_EQ(c.width, 1400);
  ASSERT_EQ(c.height, 2240);
  // The ground where nothing is drawn, the ink itself in the strokes.
  EXPECT_EQ(c.at(0, 0), 0);
  EXPECT_EQ(c.at(1399, 2239), 0);
  // The title from its box's top, wrapped to several lines of large type,
  // every line within the margins.
  const auto [titleTop, titleBottom] = c.rows(0, 1260);
  EXPECT_GE(titleTop, 360);
  EXPECT_LT(titleTop, 420);
  EXPECT_GT(titleBottom - titleTop, 600) << "several lines";
  EXPECT_EQ(c.inked(0, c.height, 0, 100), 0);
  EXPECT_EQ(c.inked(0, c.height, 1300, 1400), 0);
  int solid = 0;
  for (int y = titleTop; y <= titleBottom; ++y)
    for (int x = 0; x < c.width; ++x) solid += c.at(x, y) == 255;
  EXPECT_GT(solid, 20000) << "type in full ink, not only its smoothed edges";
  // The authors near the foot, the subtitle between.
  EXPECT_GT(c.inked(1680, 2060), 5000);
  EXPECT_EQ(c.inked(2080, c.height), 0);
  EXPECT_GT(c.inked(titleBottom + 100, titleBottom + 500), 2000);

  const Coverage bare = drawn(kLongTitle, "", {});
  EXPECT_EQ(bare.inked(titleBottom + 100, bare.height), 0) << "nothing where no subtitle or author";
}

TEST(DrawnCover, AnEmptyBookGetsTheRuleAlone) {
  const Coverage c = drawn("", "  ", {"", " "});
  const auto [top, bottom] = c.rows(0, c.height);
  EXPECT_EQ(bottom - top, 5);
  EXPECT_EQ(c.inked(0, c.height), 320 * 6);
}

TEST(DrawnCover, BandsOfRowsJoinWithoutASeam) {
  // A title of large capitals, so that glyphs cross the edges of bands.
  const Coverage c = drawn("HIGH WALLS HIGH WALLS", "", {});
  int crossed = 0;
  for (int edge = 160; edge < c.height; edge += 160) {
    const int above = c.inked(edge - 1, edge), below = c.inked(edge, edge + 1);
    if (above == 0 && below == 0) continue;
    ++crossed;
    EXPECT_NEAR(above, below, std::max(above, below) / 10 + 4) << "at row " << edge;
  }
  EXPECT_GT(crossed, 0);
}

TEST(DrawnCover, TitlesInAnySpelling) {
  // A letter with its accent composed or as a combining mark draws the same.
  const Coverage composed = drawn(
      "\xc3\x89t\xc3\xa9 \xc3\xa0 Montr\xc3\xa9"
      "al",
      "", {});
  const Coverage combining = drawn(
      "E\xcc\x81te\xcc\x81 a\xcc\x80 Montre\xcc\x81"
      "al",
      "", {});
  EXPECT_EQ(composed.rgb, combining.rgb);
  EXPECT_GT(composed.inked(360, 700), 5000);

  const struct {
    const char* name;
    const char* title;
  } cases[] = {
      {"Greek and Cyrillic",
       "\xce\x98\xce\xac\xce\xbb\xce\xb1\xcf\x83\xcf\x83\xce\xb1 \xd0\x9c\xd0\xbe\xd1\x80\xd0\xb5"},
      {"Arabic", "\xd8\xa7\xd9\x84\xd8\xa8\xd8\xad\xd8\xb1"},
      {"not UTF-8", "Tides \xff\xfe of \xc3"},
      {"one long word", "Pneumonoultramicroscopicsilicovolcanoconiosis"},
  };
  for (const auto& c : cases) {
    const Coverage got = drawn(c.title, "", {});
    EXPECT_GT(got.inked(360, 1260), 2000) << c.name;
  }

  // Japanese has no spaces, yet wraps within the margins.
  std::string japanese;
  for (int i = 0; i < 12; ++i) japanese += "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // 日本語
  const Coverage wrapped = drawn(japanese, "", {});
  const auto [top, bottom] = wrapped.rows(0, 1260);
  EXPECT_GT(bottom - top, 400) << "several lines";
  EXPECT_EQ(wrapped.inked(0, wrapped.height, 0, 100), 0);
  EXPECT_EQ(wrapped.inked(0, wrapped.height, 1300, 1400), 0);
}

}  // namespace
}  // namespace quillet::book
