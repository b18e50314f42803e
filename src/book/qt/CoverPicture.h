#pragma once
// The cover a book gets: the author's picture, checked and fitted by the
// Qt-free core (book/FittedCover.h), or, without one, a cover drawn from the
// title, subtitle and authors, 1400 x 2240 pixels, in large type on a plain
// ground. The window and the converter both draw their covers here; the
// converter needs Qt's GUI module for the drawn cover alone (offscreen, for
// its fonts).
#include <QImage>
#include <string>

#include "book/FittedCover.h"
#include "formats/epub/BookInfo.h"

namespace quillet::book {

/// The drawn cover's size.
inline constexpr int kDrawnCoverWidth = 1400;
inline constexpr int kDrawnCoverHeight = 2240;

/// The drawn cover of a book, as a picture held whole.
QImage drawnCoverImage(const epub::BookInfo& info);
/// The drawn cover as a PNG file, drawn and encoded in bands of rows so that
/// the canvas is never held whole; its pixels are drawnCoverImage's. Makes
/// an offscreen QGuiApplication first when the program has none (the
/// converter), for the fonts.
epub::CoverPicture drawnCover(const epub::BookInfo& info);

/// The book's cover: the author's picture when the details hold one
/// (fittedCover), the drawn one otherwise.
epub::CoverPicture coverPicture(const epub::BookInfo& info);

}  // namespace quillet::book
