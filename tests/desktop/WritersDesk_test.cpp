// The writer's desk under the real keyboard: typed punctuation comes out
// typographic and Ctrl+Z gives back what was typed; Enter after a heading
// goes on in the body format (as the copied RTF shows); F5 shows the book
// panel, Down and Enter take the caret to the second chapter; Ctrl+plus
// zooms and closing then asks nothing; F11 is full screen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextBlock>

#include "app/Quillet01.h"
#include "desk/BookPanel.h"
#include "desk/Desk.h"
#include "desk/Zoom.h"
#include "desktop/Desktop.h"
#include "desktop/Keys.h"
#include "desktop/ProgramWindow.h"
#include "editing/EditingWiring.h"
#include "editing/TComboBox.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

namespace {

struct WritersDesk : ::testing::Test {
  std::unique_ptr<desktop::ProgramWindow> program;
  TForm1* form = nullptr;
  int questions = 0;

  void SetUp() override {
    prompts::hooks().yesNoCancel = [this](const QString&, const QString&) {
      ++questions;
      return prompts::Answer::No;
    };
    // English punctuation, whatever the machine's language.
    program = std::make_unique<desktop::ProgramWindow>([](const QString& folder) {
      QFile ini(folder + "Spelling.ini");
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write("CheckSpelling=0\r\nLanguage=en_US\r\n");
    });
    form = &program->form;
    ASSERT_TRUE(program->focusEditor());
  }
  void TearDown() override {
    if (form) {
      form->State.DocumentModified = false;
      form->close();
    }
    prompts::hooks().yesNoCancel = nullptr;
  }
};

using desktop::clickAt;

using desktop::pick;

}  // namespace

TEST_F(WritersDesk, TypedPunctuationIsTypographicAndUndoGivesBackTheTyping) {
  desktop::typeText("\"Hello,\" she said -- it's done...");
  EXPECT_EQ(form->reEditor->Text().toStdU16String(),
            u"\u201CHello,\u201D she said \u2014 it\u2019s done\u2026");
  desktop::chord("ctrl", "z");
  EXPECT_EQ(form->reEditor->Text().toStdU16String(),
            u"\u201CHello,\u201D she said \u2014 it\u2019s done...")
      << "Ctrl+Z right after the ellipsis gives the three dots back";
  desktop::chord("ctrl", "z");
  EXPECT_FALSE(form->reEditor->Text().contains("done")) << "a second one takes the typing back";
}

TEST_F(WritersDesk, AfterAHeadingEnterGoesOnInTheBodyFormat) {
  desktop::typeText("Body first.");
  desktop::press("Return");
  pick(form->controls().format.cbFontSize, "H1");
  form->reEditor->setFocus();
  desktop::typeText("Chapter One");
  desktop::press("Return");
  desktop::typeText("The words.");
  desktop::chord("ctrl", "a");
  desktop::chord("ctrl", "c");
  const QByteArray rtf = QApplication::clipboard()->mimeData()->data("text/rtf");
  ASSERT_FALSE(rtf.isEmpty());
  // The body's size is 10 points ("small"), the heading's 26.
  const qsizetype heading = rtf.indexOf("Chapter One"), words = rtf.indexOf("The words.");
  ASSERT_GT(heading, 0);
  ASSERT_GT(words, heading);
  EXPECT_GT(rtf.lastIndexOf("\\fs52", heading), rtf.lastIndexOf("\\fs20", heading)) << rtf.data();
  EXPECT_GT(rtf.lastIndexOf("\\fs20", words), heading) << "the words after it in the body's size\n"
                                                       << rtf.data();
}

TEST_F(WritersDesk, BookPanelZoomAndFullScreenChangeNothingToSave) {
  quillet::CharFormat body, h1;
  h1.setPoints(26);
  quillet::Document doc;
  doc.paragraphs.clear();
  for (const auto& [text, f] : std::vector<std::pair<const char*, quillet::CharFormat>>{
           {"Chapter One", h1}, {"It began.", body}, {"Chapter Two", h1}, {"It ended.", body}}) {
    quillet::Paragraph p;
    quillet::appendText(p, text, f);
    p.mark = f;
    doc.paragraphs.push_back(p);
  }
  form->reEditor->loadDocument(doc);
  const QString text = form->reEditor->Text();

  desktop::press("F5");
  BookPanel* panel = form->desk->bookPanel();
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel->isVisible() && panel->list()->hasFocus(); }))
      << panel->isVisible() << " focus on "
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                      : "nothing");
  EXPECT_EQ(panel->itemNames(), QStringList({"Chapter One, 4 words", "Chapter Two, 4 words"}));
  desktop::press("Down");
  desktop::press("Return");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->reEditor->hasFocus(); }));
  EXPECT_EQ(form->reEditor->SelStart(), 24) << "at the start of the second chapter";
  EXPECT_EQ(form->reEditor->Text(), text);

  const double before = form->reEditor->document()->documentLayout()->documentSize().height();
  desktop::chord("ctrl", "plus");
  EXPECT_EQ(form->desk->zoomControl().percent(), 110);
  EXPECT_GT(form->reEditor->document()->documentLayout()->documentSize().height(), before);

  desktop::press("F11");
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->isFullScreen(); }, 5000));
  desktop::press("F11");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form->isFullScreen(); }, 5000));

  EXPECT_FALSE(form->State.DocumentModified);
  EXPECT_TRUE(form->close());
  EXPECT_EQ(questions, 0) << "closing asks nothing";
  // The panel and the zoom are remembered beside the spelling settings,
  // read once the window is gone; the folder outlives it.
  program->dir.setAutoRemove(false);
  const QString folder = program->folder;
  program.reset();
  form = nullptr;
  QFile ini(folder + "Spelling.ini");
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray kept = ini.readAll();
  ini.close();
  QDir(folder).removeRecursively();
  EXPECT_TRUE(kept.contains("BookPanel=1")) << kept.data();
  EXPECT_TRUE(kept.contains("Zoom=110")) << kept.data();
}
