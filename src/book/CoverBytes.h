#pragma once
// What kind of picture a cover's bytes are, checked before any decoder sees
// them: a JPEG or a PNG, and for a PNG every chunk whole with its CRC right,
// so that a picture with a broken part never reaches a book.
#include <string>
#include <string_view>

namespace quillet::book {

enum class PictureKind { None, Jpeg, Png };

/// The kind of picture `bytes` hold; None for anything else.
PictureKind pictureKindOf(std::string_view bytes);

/// Empty when the bytes can be a cover; otherwise what is wrong with them,
/// as a sentence that names the cover: "The cover picture is empty.", "The
/// cover is no JPEG or PNG picture.", "The cover picture is damaged: ...".
std::string coverBytesProblem(std::string_view bytes);

}  // namespace quillet::book
