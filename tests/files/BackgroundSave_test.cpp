// A document read in slices is the document read at once: the model the RTF
// and HTML writers get, and the text of a text save, for a generated novel on
// every machine and for every file of the corpus where it is, read a
// paragraph at a time.
#include "files/BackgroundSave.h"

#include <gtest/gtest.h>

#include "generator/NovelGenerator.h"
#include "richedit/qt/TRichEdit.h"
#include "support/Corpus.h"
#include "support/RtfTestFiles.h"

namespace {

void expectSlicesReadTheWhole(TRichEdit& editor, const std::string& name) {
  BackgroundSave save(&editor);
  save.atOnceChars = 0;
  save.pieceChars = 1;  // every paragraph a piece of its own
  save.sliceBudgetMs = 1;
  EXPECT_EQ(save.readModel(), editor.toDocument()) << name;
  EXPECT_EQ(save.readText(), editor.Text().toUtf8()) << name;
  EXPECT_FALSE(save.busy()) << name;
}

}  // namespace

TEST(BackgroundSave, ParagraphByParagraphReadsAGeneratedNovel) {
  // Chapters, formatted words, indents, colours and characters beyond
  // Windows-1252, in some hundreds of paragraphs.
  TRichEdit editor;
  editor.loadDocument(quillet::generateNovel(400 * 1024));
  ASSERT_GT(editor.document()->blockCount(), 300);
  expectSlicesReadTheWhole(editor, "generated novel");
}

TEST(BackgroundSave, ParagraphByParagraphReadsEveryCorpusFile) {
  QUILLET_REQUIRE_CORPUS();
  int compared = 0;
  for (const auto& path : quillet::test::filesIn(quillet::test::corpusRtfDir(), ".rtf")) {
    const QString file = QString::fromStdString(path.string());
    TRichEdit editor;
    try {
      editor.LinesLoadFromFile(file);
    } catch (const std::exception&) {
      continue;
    }
    expectSlicesReadTheWhole(editor, path.string());
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

TEST(BackgroundSave, AFailedWriteIsReportedToTheCaller) {
  TRichEdit editor;
  editor.setText("some text");
  BackgroundSave save(&editor);
  save.atOnceChars = 0;
  try {
    save.onWorker([] { throw std::runtime_error("Cannot create file /x"); });
    ADD_FAILURE() << "the failure was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Cannot create file /x");
  }
  EXPECT_FALSE(save.busy());
}
