#pragma once
// The cover a book gets: the author's picture, checked and fitted by the
// Qt-free core (book/FittedCover.h), or, without one, the cover the core
// draws from the title, subtitle and authors (book/drawn/DrawnCover.h). The window
// and the converter both take their covers from the core, so a book gets the
// same file from either; here the window reads the drawn one into a QImage.
#include <QImage>

#include "book/FittedCover.h"
#include "book/drawn/DrawnCover.h"
#include "formats/epub/BookInfo.h"

namespace quillet::book {

/// The drawn cover of a book, as a picture held whole.
QImage drawnCoverImage(const epub::BookInfo& info);
/// The drawn cover as a PNG file.
epub::CoverPicture drawnCover(const epub::BookInfo& info);

/// The book's cover: the author's picture when the details hold one
/// (fittedCover), the drawn one otherwise.
epub::CoverPicture coverPicture(const epub::BookInfo& info);

}  // namespace quillet::book
