#pragma once
// How a text file ends its lines. A document opened from a text file keeps
// its file's convention when it is saved as text again; any other is saved
// with LF, the system's own.
#include <cstdint>

namespace quillet {

enum class LineEnd : std::uint8_t { Lf, CrLf, Cr };

}  // namespace quillet
