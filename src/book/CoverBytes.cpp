#include "book/CoverBytes.h"

#include <zlib.h>

#include <cstdint>

namespace quillet::book {

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
  return std::uint32_t(static_cast<unsigned char>(b[at])) << 24 |
         std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16 |
         std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8 |
         std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

/// Empty when every chunk of the PNG is whole, its CRC right, and IHDR
/// comes first and IEND last.
std::string pngProblem(std::string_view b) {
  std::size_t at = kPngSignature.size();
  bool first = true;
  while (at + 12 <= b.size()) {
    const std::uint32_t length = bigEndian32(b, at);
    if (length > b.size() - at - 12) return "a chunk runs past the end of the file";
    const std::string_view type = b.substr(at + 4, 4);
    const uLong crc =
        crc32(0L, reinterpret_cast<const Bytef*>(b.data() + at + 4), uInt(length + 4));
    if (crc != bigEndian32(b, at + 8 + length))
      return "the chunk " + std::string(type) + " has a wrong checksum";
    if (first && type != "IHDR") return "it does not start with its header";
    first = false;
    at += 12 + length;
    if (type == "IEND") return {};
  }
  return "it ends before its last chunk";
}

}  // namespace

PictureKind pictureKindOf(std::string_view bytes) {
  if (bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xFF\xD8\xFF", 3))
    return PictureKind::Jpeg;
  if (bytes.substr(0, kPngSignature.size()) == kPngSignature) return PictureKind::Png;
  return PictureKind::None;
}

std::string coverBytesProblem(std::string_view bytes) {
  if (bytes.empty()) return "The cover picture is empty.";
  switch (pictureKindOf(bytes)) {
    case PictureKind::None:
      return "The cover is no JPEG or PNG picture.";
    case PictureKind::Jpeg:
      // Its end marker, allowing for padding after it: a file cut short has none.
      if (bytes.substr(bytes.size() > 1024 ? bytes.size() - 1024 : 0).find("\xFF\xD9") ==
          std::string_view::npos)
        return "The cover picture is damaged: it ends before its last part.";
      return {};
    case PictureKind::Png:
      if (std::string why = pngProblem(bytes); !why.empty())
        return "The cover picture is damaged: " + why + ".";
      return {};
  }
  return {};
}

}  // namespace quillet::book
