#pragma once
// The office fuzz targets' packages: the fuzzed input is one or more XML
// parts, separated by a line holding only \x01, and the ZIP around them is
// built here, stored (no compression), so that every mutation reaches the
// XML reader. An input that starts as a ZIP ("PK") is taken as a whole
// package instead.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/DocumentModel.h"
#include "util/Codepage.h"

namespace quillet::fuzz {

using Parts = std::vector<std::pair<std::string, std::string>>;

/// The input's parts: the first piece goes to names[0], the next to names[1]...
inline std::vector<std::string> splitParts(std::string_view input, std::size_t most) {
  std::vector<std::string> out;
  constexpr std::string_view kSeparator = "\n\x01\n";
  while (out.size() + 1 < most) {
    const std::size_t at = input.find(kSeparator);
    if (at == std::string_view::npos) break;
    out.emplace_back(input.substr(0, at));
    input.remove_prefix(at + kSeparator.size());
  }
  out.emplace_back(input);
  return out;
}

/// A ZIP archive of stored entries.
inline std::string storedZip(const Parts& parts) {
  std::string out, central;
  auto le = [](std::string& s, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  for (const auto& [name, data] : parts) {
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
    const auto offset = static_cast<std::uint32_t>(out.size());
    const auto size = static_cast<std::uint32_t>(data.size());
    le(out, 0x04034b50, 4), le(out, 20, 2), le(out, 0, 2), le(out, 0, 2), le(out, 0, 4);
    le(out, crc, 4), le(out, size, 4), le(out, size, 4);
    le(out, static_cast<std::uint32_t>(name.size()), 2), le(out, 0, 2);
    out += name;
    out += data;
    le(central, 0x02014b50, 4), le(central, 20, 2), le(central, 20, 2), le(central, 0, 2);
    le(central, 0, 2), le(central, 0, 4), le(central, crc, 4), le(central, size, 4);
    le(central, size, 4), le(central, static_cast<std::uint32_t>(name.size()), 2);
    le(central, 0, 2), le(central, 0, 2), le(central, 0, 2), le(central, 0, 2);
    le(central, 0, 4), le(central, offset, 4);
    central += name;
  }
  const auto cdOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  le(out, 0x06054b50, 4), le(out, 0, 2), le(out, 0, 2);
  le(out, static_cast<std::uint32_t>(parts.size()), 2);
  le(out, static_cast<std::uint32_t>(parts.size()), 2);
  le(out, static_cast<std::uint32_t>(central.size()), 4), le(out, cdOffset, 4), le(out, 0, 2);
  return out;
}

inline void check(bool ok) {
  if (!ok) std::abort();
}

/// The document a reader handed on is one the model can hold.
inline void checkWellFormed(const Document& doc) {
  check(!doc.paragraphs.empty());
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) {
      check(!r.text.empty());
      check(r.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
      check(isValidUtf8(r.text));
      check(r.format.halfPoints > 0);
    }
}

}  // namespace quillet::fuzz
