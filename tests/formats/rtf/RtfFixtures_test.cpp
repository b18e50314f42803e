// The RTF reader on this project's fixtures for malformed input: each file
// of pass/ reads as the expected dump beside it and writes back to the same
// document; each file of fail/ fails cleanly.
//
// A change of what the reader makes of a fixture shows as a diff of its
// dump: QUILLET_REGENERATE=1 makes this test write the dumps instead of
// comparing them (scripts/regenerate-rtf-dumps), and the diff is reviewed
// before it is committed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "formats/DocumentDump.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "support/RtfTestFiles.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(QUILLET_TEST_DATA) / "rtf";

TEST(RtfFixtures, PassFolderReadsAsItsDumpAndWritesBack) {
  const char* env = std::getenv("QUILLET_REGENERATE");
  const bool regenerate = env && std::string(env) == "1";
  const auto files = test::filesIn(kData / "pass", ".rtf");
  ASSERT_FALSE(files.empty());
  int written = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    const Document d = test::readRtfFile(f);
    const std::string dump = dumpDocument(d);
    const fs::path expected = fs::path(f).replace_extension(".dump");
    if (regenerate) {
      if (!fs::exists(expected) || readWholeFile(expected.string()) != dump) {
        writeWholeFile(expected.string(), dump);
        ++written;
      }
    } else if (!fs::exists(expected)) {
      ADD_FAILURE() << "no expected dump " << expected
                    << "; write it with scripts/regenerate-rtf-dumps and review it";
    } else {
      EXPECT_EQ(dump, readWholeFile(expected.string()));
    }
    // Written and read again: the same document.
    DocumentBuilder again;
    readRtf(writeRtf(d), again);
    EXPECT_TRUE(again.document() == d);
  }
  // A dump whose fixture was renamed or removed would go unchecked.
  for (const fs::path& dump : test::filesIn(kData / "pass", ".dump"))
    EXPECT_TRUE(fs::exists(fs::path(dump).replace_extension(".rtf"))) << "no fixture for " << dump;
  if (regenerate) std::printf("%d dump(s) written in %s\n", written, (kData / "pass").c_str());
}

TEST(RtfFixtures, FailFolderFailsCleanly) {
  for (const fs::path& f : test::filesIn(kData / "fail", ".rtf")) {
    SCOPED_TRACE(f.string());
    try {
      test::readRtfFile(f);
      ADD_FAILURE() << "read without error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), "Failed to Load Stream");
    }
  }
}

}  // namespace
