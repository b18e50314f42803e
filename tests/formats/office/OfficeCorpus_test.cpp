// The shared corpus of Word and OpenDocument files from other projects:
// every file outside hostile/ reads without an error.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../support/Corpus.h"
#include "formats/docx/DocxReader.h"
#include "formats/odt/OdtReader.h"
#include "util/Errors.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

fs::path corpusDir(const char* kind) {
  return test::corpusRtfDir().parent_path() / kind;
}

/// Reads the file by its name's extension; the error's text, empty when it read.
std::string readByName(const fs::path& file) {
  DocumentBuilder doc;
  ImportReport report;
  const std::string ext = file.extension().string();
  try {
    if (ext == ".fodt") {
      FileSource src(file.string());
      odt::readFlatOdt(src, file.filename().string(), doc, &report);
    } else if (ext == ".odt" || ext == ".ott") {
      odt::readOdt(file.string(), doc, &report);
    } else {
      docx::readDocx(file.string(), doc, &report);
    }
  } catch (const FileError& e) {
    return e.what();
  }
  return {};
}

std::vector<fs::path> documents(const char* kind) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(corpusDir(kind))) {
    if (!e.is_regular_file()) continue;
    if (e.path().string().find("/hostile/") != std::string::npos) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".docx" && ext != ".docm" && ext != ".dotx" && ext != ".dotm" && ext != ".odt" &&
        ext != ".ott" && ext != ".fodt")
      continue;
    out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class OfficeCorpus : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { QUILLET_REQUIRE_CORPUS(); }
};

TEST_P(OfficeCorpus, EveryFileOutsideHostileReads) {
  const auto files = documents(GetParam());
  ASSERT_GT(files.size(), 200u);
  for (const fs::path& f : files) EXPECT_EQ(readByName(f), "") << f;
}

INSTANTIATE_TEST_SUITE_P(, OfficeCorpus, ::testing::Values("docx", "odt"));

}  // namespace
}  // namespace quillet
