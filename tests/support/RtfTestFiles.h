#pragma once
// Reading RTF files for the reader's tests on files: the corpus and the
// fixtures.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/rtf/RtfReader.h"
#include "util/SafeFile.h"

namespace quillet::test {

/// The document read from the RTF file at `p`; throws as the reader does.
inline Document readRtfFile(const std::filesystem::path& p) {
  DocumentBuilder b;
  readRtf(readWholeFile(p.string()), b);
  return std::move(b.document());
}

/// The files below `dir` whose extension is `ext` (".rtf"), sorted.
inline std::vector<std::filesystem::path> filesIn(const std::filesystem::path& dir,
                                                  const std::string& ext) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace quillet::test
