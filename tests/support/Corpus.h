#pragma once
// The shared corpus of third-party documents lives beside the repository
// (../shared/corpus), not in it, so a fresh clone may lack it. The tests that
// read it skip then, each with the same message naming the missing folder;
// with CI set in the environment they fail instead, so that CI never skips
// them silently. QUILLET_CORPUS_DIR in the environment names another folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestExit.h"

namespace quillet::test {

/// The corpus's folder of RTF files.
inline std::filesystem::path corpusRtfDir() {
  const char* env = std::getenv("QUILLET_CORPUS_DIR");
  return std::filesystem::path(env && *env ? env : QUILLET_CORPUS_DIR) / "rtf";
}

/// Empty when the corpus is there; otherwise the message that says so.
inline std::string corpusMissing() {
  const std::filesystem::path dir = corpusRtfDir();
  if (std::filesystem::is_directory(dir)) return {};
  return "the shared corpus is missing: no folder " + dir.string() +
         " (set QUILLET_CORPUS_DIR to the corpus's folder)";
}

}  // namespace quillet::test

/// In a test body or a fixture's SetUp: skips the test when the corpus is
/// missing (and the program with it, for ctest's summary), or fails it when
/// CI is set.
#define QUILLET_REQUIRE_CORPUS()                                          \
  do {                                                                    \
    const std::string quilletMissing_ = ::quillet::test::corpusMissing(); \
    if (!quilletMissing_.empty()) {                                       \
      if (std::getenv("CI")) FAIL() << quilletMissing_;                   \
      ::quillet::test::programSkipped() = true;                           \
      GTEST_SKIP() << quilletMissing_;                                    \
    }                                                                     \
  } while (0)
