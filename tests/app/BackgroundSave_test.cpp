// A document read in slices is the document read at once: the model the RTF
// and HTML writers get, and the text of a text save, for every file of the
// corpus, read a paragraph at a time.
#include "app/BackgroundSave.h"

#include <gtest/gtest.h>

#include "richedit/RtfTestFiles.h"
#include "richedit/qt/TRichEdit.h"
#include "support/Corpus.h"

TEST(BackgroundSave, ParagraphByParagraphReadsTheWholeDocument) {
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
    BackgroundSave save(&editor);
    save.atOnceChars = 0;
    save.pieceChars = 1;  // every paragraph a piece of its own
    save.sliceBudgetMs = 1;
    EXPECT_EQ(save.readModel(), editor.toDocument()) << file.toStdString();
    EXPECT_EQ(save.readText(), editor.Text().toUtf8()) << file.toStdString();
    EXPECT_FALSE(save.busy());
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
