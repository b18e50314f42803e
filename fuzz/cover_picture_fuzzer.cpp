// libFuzzer target: the author's picture checked and fitted, on any bytes.
// Anything but a clear refusal (FileError) must be a cover within the
// pixel limit that, fitted again, is taken as it is.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "book/FittedCover.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  book::CoverPicture cover;
  try {
    cover = book::fittedCover(bytes);
  } catch (const FileError&) {
    return 0;
  }
  check(!cover.empty());
  check(cover.width > 0 && cover.height > 0);
  check((long long)cover.width * cover.height <= book::kMaxCoverPixels);
  const book::CoverPicture again = book::fittedCover(cover.bytes);
  check(again.bytes == cover.bytes);
  check(again.mediaType == cover.mediaType);
  check(again.width == cover.width && again.height == cover.height);
  return 0;
}
