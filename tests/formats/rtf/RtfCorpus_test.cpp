// The RTF reader on real files: the shared corpus of third-party RTF. Skips
// when the corpus is missing (support/Corpus.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "support/Corpus.h"
#include "support/RtfTestDump.h"
#include "support/RtfTestFiles.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = test::corpusRtfDir();

std::set<std::string> malformedInManifest() {
  std::set<std::string> names;
  std::ifstream in(kCorpus / "MANIFEST.tsv");
  for (std::string line; std::getline(in, line);)
    if (line.find("MALFORMED") != std::string::npos || line.find("NEGATIVE") != std::string::npos)
      names.insert(line.substr(0, line.find('\t')));
  return names;
}

class RtfCorpus : public testing::Test {
 protected:
  void SetUp() override { QUILLET_REQUIRE_CORPUS(); }
};

std::string withoutSpace(const std::string& s) {
  std::string out;
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) out.push_back(c);
  return out;
}

TEST_F(RtfCorpus, EveryFileReadsAndWritesBack) {
  const auto files = test::filesIn(kCorpus, ".rtf");
  ASSERT_GT(files.size(), 100u) << "corpus missing at " << kCorpus;
  const auto malformed = malformedInManifest();
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    Document first;
    try {
      first = test::readRtfFile(f);
    } catch (const FileError& e) {
      EXPECT_TRUE(malformed.count(fs::relative(f, kCorpus).string()))
          << "only broken files may fail";
      EXPECT_STREQ(e.what(), "Failed to Load Stream");
      continue;
    }
    // Read, then write and read again: the same document both times.
    DocumentBuilder again;
    readRtf(writeRtf(first), again);
    EXPECT_TRUE(again.document() == first);
  }
}

TEST_F(RtfCorpus, ExpectedTextOfJisTest) {
  // Shift-JIS and GB2312 \'hh pairs chosen by each font's \fcharset.
  const std::string expected =
      readWholeFile((kCorpus / "rtf-stream-parser/jis-test.expected.txt").string());
  const Document d = test::readRtfFile(kCorpus / "rtf-stream-parser/jis-test.rtf");
  EXPECT_EQ(withoutSpace(d.plainText()), withoutSpace(expected));
}

TEST_F(RtfCorpus, ExpectedTextOfPlainExtractions) {
  // Files whose reference text holds no table or field conventions of its
  // reader: the text must agree apart from white space.
  for (const char* name : {"striprtf-py/ansicpg1250", "striprtf-py/french", "striprtf-r/cp932",
                           "striprtf-r/eastasia", "striprtf-r/libre", "striprtf-r/abiword",
                           "rtfparserkit/testTextConversion", "striprtf-r/brace_mismatch_1"}) {
    SCOPED_TRACE(name);
    const std::string expected =
        readWholeFile((kCorpus / (std::string(name) + ".expected.txt")).string());
    EXPECT_EQ(withoutSpace(test::readRtfFile(kCorpus / (std::string(name) + ".rtf")).plainText()),
              withoutSpace(expected));
  }
}

TEST_F(RtfCorpus, UnicodeFile) {
  EXPECT_EQ(test::dump(test::readRtfFile(kCorpus / "pandoc/unicode.rtf")),
            "\u201Chi\u201D\u2018hi\u2019\uF0B7\u03B1\u00E4");
}

TEST_F(RtfCorpus, FormattingFile) {
  const Document d = test::readRtfFile(kCorpus / "pandoc/formatting.rtf");
  const auto has = [&](const std::string& text, TFontStyles style) {
    for (const auto& p : d.paragraphs)
      for (const auto& r : p.runs)
        if (r.text.find(text) != std::string::npos && (r.format.style & style) == style)
          return true;
    return false;
  };
  EXPECT_TRUE(has("bold", fsBold));
  EXPECT_TRUE(has("italic", fsItalic));
  EXPECT_TRUE(has("underline", fsUnderline));
  EXPECT_TRUE(has("strike", fsStrikeOut));
}

TEST_F(RtfCorpus, IndentAndJustificationFiles) {
  const Document indent = test::readRtfFile(kCorpus / "r2rtf/para-indent.rtf");
  ASSERT_GE(indent.paragraphs.size(), 6u);
  // \fi1000\li500\ri500\qc: the first line at 1500 twips, later lines 1000 to its left.
  EXPECT_EQ(indent.paragraphs[1].format, (ParaFormat{taCenter, 1500, -1000, 500}));
  const Document just = test::readRtfFile(kCorpus / "r2rtf/para-justification.rtf");
  std::vector<TAlignment> aligns;
  for (const auto& p : just.paragraphs)
    if (!p.empty()) aligns.push_back(p.format.alignment);
  EXPECT_EQ(aligns, (std::vector<TAlignment>{taLeftJustify, taCenter, taRightJustify, taJustify,
                                             taLeftJustify}));
}

}  // namespace
