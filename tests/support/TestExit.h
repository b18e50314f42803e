#pragma once
// How a test program ends, for ctest: a program that ran nothing but skipped
// tests, or that skipped a test because the shared corpus is missing, exits
// with kSkipped (every test's SKIP_RETURN_CODE), so that ctest's summary
// lists it as skipped rather than passed. A program whose other tests pass
// while one declines on purpose (the dictionary checks that run apart) passes.
#include <gtest/gtest.h>

namespace quillet::test {

inline constexpr int kSkipped = 77;

/// Set by a test whose skip should mark the whole program as skipped.
inline bool& programSkipped() {
  static bool skipped = false;
  return skipped;
}

/// The exit status for RUN_ALL_TESTS()'s `result`.
inline int exitStatus(int result) {
  if (result != 0) return result;
  const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
  if (run.skipped_test_count() > 0 && (run.successful_test_count() == 0 || programSkipped()))
    return kSkipped;
  return 0;
}

}  // namespace quillet::test
