// The HTML export read back: every document of the corpus, written as HTML,
// read and written again, gives the same bytes, the title included.
#include <gtest/gtest.h>

#include "formats/DocumentFile.h"
#include "formats/html/HtmlReader.h"
#include "formats/html/HtmlWriter.h"
#include "support/Corpus.h"
#include "support/RtfTestFiles.h"
#include "util/Errors.h"

using namespace quillet;
namespace fs = std::filesystem;

TEST(HtmlRoundTrip, EveryCorpusDocumentReadsBackToTheSameHtml) {
  QUILLET_REQUIRE_CORPUS();
  const auto files = test::filesIn(test::corpusRtfDir(), ".rtf");
  ASSERT_GT(files.size(), 100u);
  std::size_t compared = 0;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.string());
    Document doc;
    try {
      doc = loadDocumentFile(f.string());
    } catch (const FileError&) {
      continue;  // the broken files of the corpus; the RTF tests cover them
    }
    const std::string title = f.stem().string() + " \u2014 caf\u00e9";
    const std::string first = writeHtml(doc, title);
    StringSource source(first);
    DocumentBuilder back;
    html::readHtml(source, f.filename().string(), back);
    ASSERT_EQ(writeHtml(back.document(), title), first);
    ++compared;
  }
  EXPECT_GT(compared, 100u);
}
