#pragma once
// The cover a book gets when the author gave no picture: the title, the
// subtitle and the authors in large type on a plain ground, 1400 x 2240
// pixels. The type is found through fontconfig (a serif face, bold for the
// title), shaped with HarfBuzz and rendered with FreeType; the picture is
// drawn and encoded a band of rows at a time as a palette PNG, so the canvas
// is never held whole. The window and the converter both draw it here, so a
// book gets the same file from either.
#include <string_view>

#include "book/FittedCover.h"
#include "document/DocumentInfo.h"

namespace quillet::book {

/// The drawn cover's size.
inline constexpr int kDrawnCoverWidth = 1400;
inline constexpr int kDrawnCoverHeight = 2240;

/// The drawn cover of a book titled `title` (the package's title, which may
/// differ from the details' own), with the subtitle and authors of `info`.
/// Throws quillet::FileError when no font can be found.
CoverPicture drawnCover(std::string_view title, const DocumentInfo& info);

}  // namespace quillet::book
