// The byte scanner against a byte-at-a-time reference, at the lengths where
// its block loops meet (0, 7, 8, 15, 16, 17 and beyond) and with the stop at
// every offset. Buffers are exactly as long as the text, so that a read past
// the end shows under the address sanitizer.
#include "util/ByteScan.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace quillet;

namespace {

constexpr ByteSet kRtfTextStops = ByteSet::of({"\\{}\r\n\0", 6});
constexpr ByteSet kRtfPlainStops = ByteSet::of("\\{}").orControls().orFrom(0x80);
constexpr ByteSet kHtmlStops = ByteSet::of("&<>").orFrom(0x80);
constexpr ByteSet kFromD6 = ByteSet{}.orFrom(0xD6);
constexpr ByteSet kFromSpace = ByteSet{}.orFrom(0x20);
constexpr ByteSet kControlsOnly = ByteSet{}.orControls();

constexpr std::size_t kLengths[] = {0, 1, 7, 8, 9, 15, 16, 17, 23, 24, 31, 32, 33, 47};

struct Buffer {
  explicit Buffer(std::size_t n) : bytes(new char[n == 0 ? 1 : n]), size(n) {}
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

template <ByteSet S>
void checkSet(const char* name) {
  std::vector<unsigned char> stops, passes;
  for (unsigned c = 0; c < 256; ++c)
    (S.contains(static_cast<unsigned char>(c)) ? stops : passes)
        .push_back(static_cast<unsigned char>(c));
  ASSERT_FALSE(passes.empty()) << name;
  for (std::size_t n : kLengths) {
    Buffer buf(n);
    // Every byte outside the set passes, in every position.
    for (std::size_t shift = 0; shift < passes.size(); shift += 7) {
      for (std::size_t i = 0; i < n; ++i)
        buf.bytes[i] = static_cast<char>(passes[(i + shift) % passes.size()]);
      EXPECT_EQ(prefixUntil<S>(buf.bytes.get(), n), n) << name << " n=" << n << " shift=" << shift;
    }
    // Every byte of the set stops, at every offset; with more stops after
    // it or none, the first is the one found.
    for (std::size_t k = 0; k < n; ++k)
      for (unsigned char stop : stops)
        for (bool more : {false, true}) {
          for (std::size_t i = 0; i < n; ++i)
            buf.bytes[i] = static_cast<char>(i < k            ? passes[i % passes.size()]
                                             : i == k || more ? stop
                                                              : passes[0]);
          ASSERT_EQ(prefixUntil<S>(buf.bytes.get(), n), k)
              << name << " n=" << n << " k=" << k << " byte=" << int(stop) << " more=" << more;
        }
  }
}

}  // namespace

TEST(ByteScan, SetsHoldWhatTheyName) {
  EXPECT_TRUE(kNonAscii.contains(0x80));
  EXPECT_FALSE(kNonAscii.contains(0x7F));
  EXPECT_TRUE(kRtfTextStops.contains('\0'));
  EXPECT_FALSE(kRtfTextStops.contains(0xFF));
  EXPECT_TRUE(kControlsOnly.contains(0x1F) && kControlsOnly.contains(0x7F));
  EXPECT_FALSE(kControlsOnly.contains(0x20) || kControlsOnly.contains(0x80));
  EXPECT_TRUE(kFromD6.contains(0xD6) && !kFromD6.contains(0xD5));
}

TEST(ByteScan, PrefixUntilMatchesTheReferenceAtEveryLengthAndOffset) {
  checkSet<kNonAscii>("non-ASCII");
  checkSet<kRtfTextStops>("RTF text");
  checkSet<kRtfPlainStops>("RTF plain");
  checkSet<kHtmlStops>("HTML");
  checkSet<kFromD6>("from 0xD6");
  checkSet<kFromSpace>("from 0x20");
  checkSet<kControlsOnly>("controls");
}

TEST(ByteScan, AsciiPrefixOfStringViews) {
  EXPECT_EQ(asciiPrefix(std::string_view()), 0u);
  EXPECT_EQ(asciiPrefix("plain text, all of it ASCII"), 27u);
  EXPECT_EQ(asciiPrefix("caf\xC3\xA9 au lait and more beyond sixteen"), 3u);
}
