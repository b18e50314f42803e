// The drawn cover as a module the converter opens only when a book needs
// one (dlopen): Qt's GUI module is loaded with it, so that the converter's
// other work, the author's pictures included, keeps the memory of the
// Qt-free core.
#include <exception>
#include <string>

#include "book/qt/CoverPicture.h"

extern "C" __attribute__((visibility("default"))) void quillet_cover(
    const quillet::epub::BookInfo& info, quillet::epub::CoverPicture& cover, std::string& error) {
  try {
    cover = quillet::book::drawnCover(info);
  } catch (const std::exception& e) {
    error = e.what();
  }
}
