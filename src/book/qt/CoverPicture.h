#pragma once
// The cover a book gets: the author's picture, checked and fitted within
// 3.2 million pixels (its shape kept, re-encoded only when it had to be
// scaled), or, without one, a cover drawn from the title, subtitle and
// authors, 1400 x 2240 pixels, in large type on a plain ground. The
// window and the converter both make their covers here; the converter needs
// Qt's GUI module for the drawn cover alone (offscreen, for its fonts).
#include <QImage>
#include <string>

#include "formats/epub/BookInfo.h"

namespace quillet::book {

/// Most pixels a book's cover may have: IngramSpark's limit, under Apple's 4
/// million.
inline constexpr long long kMaxCoverPixels = 3'200'000;
/// Most pixels of a picture the program decodes at all; larger ones are
/// refused before they are decoded (a decompression bomb is small on disk).
inline constexpr long long kMaxDecodedPixels = 50'000'000;
/// The drawn cover's size.
inline constexpr int kDrawnCoverWidth = 1400;
inline constexpr int kDrawnCoverHeight = 2240;

/// The author's picture (JPEG or PNG file bytes) as it goes into the book:
/// as it is when it is within kMaxCoverPixels, scaled to fit and
/// re-encoded in its own format otherwise. Throws quillet::FileError with a
/// message naming the cover when the bytes are empty, no JPEG or PNG,
/// damaged, or larger than kMaxDecodedPixels.
epub::CoverPicture fittedCover(const std::string& bytes);

/// The drawn cover of a book, as a picture.
QImage drawnCoverImage(const epub::BookInfo& info);
/// The drawn cover as a PNG file. Makes an offscreen QGuiApplication first
/// when the program has none (the converter), for the fonts.
epub::CoverPicture drawnCover(const epub::BookInfo& info);

/// The book's cover: the author's picture when the details hold one
/// (fittedCover), the drawn one otherwise.
epub::CoverPicture coverPicture(const epub::BookInfo& info);

}  // namespace quillet::book
