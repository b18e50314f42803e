#pragma once
// The tests' one way to write a character format, and to print one in a
// failure. Fields by name, in table rows too:
//   fmt({.face = "Times New Roman", .points = 12, .style = fsBold})
// or the leading ones in their order: fmt({"Arial", 10}). What is left out
// is the default's: Arial, 10 points, no style, black.
#include <ostream>

#include "document/DocumentModel.h"

struct FormatFields {
  const char* face = quillet::kDefaultFontName;
  int points = quillet::kDefaultFontPoints;
  quillet::TFontStyles style = 0;
  quillet::TColor color = quillet::clBlack;
  /// In place of `points` where not 0: sizes of half points (21 is 10.5).
  int halfPoints = 0;
};

inline quillet::CharFormat fmt(const FormatFields& f) {
  quillet::CharFormat c;
  c.name = f.face;
  c.halfPoints = f.halfPoints ? f.halfPoints : f.points * 2;
  c.style = f.style;
  c.color = f.color;
  return c;
}

namespace quillet {
inline void PrintTo(const CharFormat& f, std::ostream* os) {
  *os << std::hex << "{0x" << f.color << std::dec << ", " << f.name << ", " << f.halfPoints << ", "
      << int(f.style) << "}";
}
}  // namespace quillet
