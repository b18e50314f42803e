// The drawn cover as a module the converter opens only when a book needs
// one (dlopen): fontconfig, FreeType and HarfBuzz, and GLib under HarfBuzz,
// are loaded with it, so that the converter's other work, the author's
// pictures included, keeps the memory of the rest of the core.
#include <exception>
#include <string>

#include "book/drawn/DrawnCover.h"

extern "C" __attribute__((visibility("default"))) void quillet_cover(
    const std::string& title, const quillet::DocumentInfo& info, quillet::book::CoverPicture& cover,
    std::string& error) {
  try {
    cover = quillet::book::drawnCover(title, info);
  } catch (const std::exception& e) {
    error = e.what();
  }
}
