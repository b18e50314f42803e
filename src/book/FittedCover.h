#pragma once
// The author's picture as it goes into a book: checked by decoding it, and
// fitted within 3.2 million pixels (its shape kept, re-encoded in its own
// format only when it had to be scaled). Pictures are read and written a
// row at a time with libjpeg and libpng, so that the memory a cover takes
// is bounded by its rows, not by its pixels; a picture whose header claims
// more than kMaxDecodedPixels is refused before anything is decoded.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::book {

/// Most pixels a book's cover may have: IngramSpark's limit, under Apple's 4
/// million.
inline constexpr long long kMaxCoverPixels = 3'200'000;
/// Most pixels of a picture the program decodes at all; larger ones are
/// refused before they are decoded (a decompression bomb is small on disk).
inline constexpr long long kMaxDecodedPixels = 50'000'000;

/// The picture on a book's cover, ready to go into the container: the
/// author's (fitted when it was too large) or a drawn one.
struct CoverPicture {
  std::string bytes;      ///< a JPEG or PNG file; empty for a book without a cover
  std::string mediaType;  ///< "image/jpeg" or "image/png"
  int width = 0;
  int height = 0;
  bool empty() const { return bytes.empty(); }
};

/// The author's picture (JPEG or PNG file bytes) as it goes into the book:
/// as it is when it is within kMaxCoverPixels, scaled to fit and
/// re-encoded in its own format otherwise. Throws quillet::FileError with a
/// message naming the cover when the bytes are empty, no JPEG or PNG,
/// damaged, or larger than kMaxDecodedPixels.
CoverPicture fittedCover(std::string_view bytes);

/// A PNG file of a palette's colours written as its rows come, top row
/// first: one byte a pixel, an index into the palette.
class PngRowWriter {
 public:
  /// `palette`: RGB triples, 1 to 256 of them.
  PngRowWriter(int width, int height, const std::vector<unsigned char>& palette);
  ~PngRowWriter();
  PngRowWriter(const PngRowWriter&) = delete;
  PngRowWriter& operator=(const PngRowWriter&) = delete;
  /// One row of `width` indices.
  void row(const unsigned char* pixels);
  /// The file, once every row is in.
  std::string finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace quillet::book
