// A document opened in the program and exported gives exactly the bytes the
// command-line converter gives for the same file, with spelling checked in
// the editor (its marks are never part of the document).
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "formats/html/HtmlWriter.h"
#include "richedit/qt/TRichEdit.h"
#include "spelling/SpellEngine.h"
#include "spelling/qt/LiveSpelling.h"
#include "support/Corpus.h"
#include "support/RtfTestFiles.h"

TEST(ExportAgreement, ProgramAndConverterWriteTheSameHtmlForTheCorpus) {
  QUILLET_REQUIRE_CORPUS();
  const QString converter = QStringLiteral(QUILLET_CONVERT);  // built before this test
  ASSERT_TRUE(QFile::exists(converter)) << QUILLET_CONVERT;
  QTemporaryDir out;
  int compared = 0, marked = 0;
  quillet::SpellEngine engine;
  const bool spelling = engine.setLanguage("en_US");
  for (const auto& path : quillet::test::filesIn(quillet::test::corpusRtfDir(), ".rtf")) {
    const QString file = QString::fromStdString(path.string());
    TRichEdit editor;
    try {
      editor.LinesLoadFromFile(file);
    } catch (const std::exception&) {
      continue;  // files the reader refuses are refused by both
    }
    if (spelling) {
      auto* live = new LiveSpelling(&editor, engine);
      for (int i = 0; i < 100000 && !live->allChecked(); ++i) QApplication::processEvents();
      ASSERT_TRUE(live->allChecked()) << file.toStdString();
      if (!editor.extraSelections().isEmpty()) ++marked;
    }
    const std::string gui = quillet::writeHtml(editor.toDocument(), "Corpus & <Title>");

    const QString target = out.path() + "/out.htm";
    QProcess convert;
    convert.start(converter, {"--to", "html", "--title", "Corpus & <Title>", "-o", target, file});
    ASSERT_TRUE(convert.waitForFinished(60000)) << file.toStdString();
    ASSERT_EQ(convert.exitCode(), 0)
        << file.toStdString() << convert.readAllStandardError().toStdString();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), gui) << file.toStdString();
    ++compared;
  }
  EXPECT_GT(compared, 100);
  if (spelling) {
    EXPECT_GT(marked, 10) << "spelling marked words in the documents";
  }
}
