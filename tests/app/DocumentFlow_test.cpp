// New, Open and Save through the real file dialog, the unsaved-changes
// question, and the file kinds chosen by the dialog's filter line.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/Quillet01.h"
#include "filedialog/qt/FileDialog01.h"
#include "html/qt/Properties01.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

namespace {

QByteArray readBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

/// Operates the file dialog as a user would once it is up: `name` typed
/// into the name box (unless null), filter entry `filter` picked (unless
/// -1), then OK or Cancel.
void answerFileDialog(const char* name, int filter, bool ok = true) {
  auto operate = std::make_shared<std::function<void()>>();
  *operate = [=] {
    if (!FileDialog || !FileDialog->isVisible()) {
      QTimer::singleShot(10, *operate);
      return;
    }
    // The type first: in open mode a change of type empties the name box.
    if (filter >= 0) {
      FileDialog->cbFilters->setCurrentIndex(filter);
      emit FileDialog->cbFilters->activated(filter);
    }
    if (name) {
      FileDialog->ebFilename->clear();
      QTest::keyClicks(FileDialog->ebFilename, name);
    }
    QTest::mouseClick(ok ? FileDialog->btnOK : FileDialog->btnCancel, Qt::LeftButton);
    // A dialog that refused OK would wait forever: give up on it.
    if (FileDialog && FileDialog->isVisible()) {
      ADD_FAILURE() << "the file dialog refused " << (name ? name : "");
      QTest::mouseClick(FileDialog->btnCancel, Qt::LeftButton);
    }
  };
  QTimer::singleShot(0, *operate);
}

enum SaveKind { kHtm = 0, kHtml = 1, kRtf = 2, kText = 3 };
enum OpenKind { kOpenRtf = 0, kOpenText = 1 };

struct DocumentFlow : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  QString folder() const { return dir.path() + "/"; }

  void SetUp() override {
    form = std::make_unique<TForm1>(folder());
    form->CurrentFolder = folder();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    prompts::hooks() = {};
    form->State.DocumentModified = false;
    form.reset();
  }
  void type(const char* text) {
    QTest::keyClicks(form->reEditor, text);
    form->State.DocumentModified = true;
  }
};

}  // namespace

TEST_F(DocumentFlow, SaveAsEachKindThenOpenAgain) {
  type("Chapter one");
  form->reEditor->SelectAll();
  form->reEditor->SelAttributes().setStyle(quillet::fsBold);

  answerFileDialog("book.rtf", kRtf);
  form->sbSaveClick();
  EXPECT_FALSE(form->State.DocumentModified);
  EXPECT_EQ(form->State.CurrentFileName, "book.rtf");
  EXPECT_EQ(form->windowTitle(), "book.rtf - Quillet");
  EXPECT_TRUE(readBytes(folder() + "book.rtf").startsWith("{\\rtf1"));

  answerFileDialog("book.txt", kText);
  form->sbSaveClick();
  EXPECT_EQ(readBytes(folder() + "book.txt"), "Chapter one\r\n");

  // The proposed name carries the HTML line's extension and is written as it stands.
  answerFileDialog(nullptr, -1);
  form->sbSaveClick();
  EXPECT_EQ(form->State.CurrentFileName, "book.html");
  EXPECT_TRUE(readBytes(folder() + "book.html").contains("font-weight:bold;"));

  answerFileDialog("book.rtf", kOpenRtf);
  form->sbOpenClick();
  EXPECT_EQ(form->reEditor->Text(), "Chapter one");
  form->reEditor->setSelStart(2);
  EXPECT_EQ(form->reEditor->SelAttributes().Style(), quillet::fsBold);
}

TEST_F(DocumentFlow, HtmlExportKeepsTheDocumentAndLeavesACaret) {
  type("Hello & goodbye");
  form->reEditor->setSelStart(2);
  form->reEditor->setSelLength(5);
  HTMLTitle = "My Book";
  answerFileDialog("page.rtf", kHtm);
  form->sbSaveClick();
  HTMLTitle.clear();
  const QByteArray html = readBytes(folder() + "page.htm");
  EXPECT_TRUE(html.startsWith("<html>\r\n<head>\r\n<title>My Book</title>\r\n"));
  EXPECT_TRUE(html.contains("Hello &#38; goodbye"));
  EXPECT_EQ(form->State.CurrentFileName, "page.rtf");
  EXPECT_EQ(form->reEditor->Text(), "Hello & goodbye");
  EXPECT_EQ(form->reEditor->SelStart(), 2);
  EXPECT_EQ(form->reEditor->SelLength(), 0);
  EXPECT_TRUE(form->reEditor->isVisible());
  EXPECT_FALSE(form->reEditor->ReadOnly());
}

TEST_F(DocumentFlow, PlainTextGetsItsFinalLineBreakOnceAndOnlyOnce) {
  writeBytes(folder() + "notes.txt", "first\r\nsecond");
  answerFileDialog("notes.txt", kOpenText);
  form->sbOpenClick();
  EXPECT_EQ(form->reEditor->Text(), "first\r\nsecond\r\n");
  answerFileDialog("notes.txt", kText);
  form->sbSaveClick();
  EXPECT_EQ(readBytes(folder() + "notes.txt"), "first\r\nsecond\r\n");
  answerFileDialog("notes.txt", kOpenText);
  form->sbOpenClick();
  answerFileDialog("notes.txt", kText);
  form->sbSaveClick();
  EXPECT_EQ(readBytes(folder() + "notes.txt"), "first\r\nsecond\r\n");
}

TEST_F(DocumentFlow, OpeningAFileThatIsNotRtfAsRichTextShowsItsText) {
  writeBytes(folder() + "plain.rtf", "just words\nand more");
  answerFileDialog("plain.rtf", kOpenRtf);
  form->sbOpenClick();
  EXPECT_EQ(form->reEditor->Text(), "just words\r\nand more");
  EXPECT_EQ(form->State.CurrentFileName, "plain.rtf");
}

TEST_F(DocumentFlow, CancelledOrFailedOpenKeepsTheDocument) {
  type("precious");
  form->State.DocumentModified = false;
  answerFileDialog(nullptr, -1, false);
  form->sbOpenClick();
  EXPECT_EQ(form->reEditor->Text(), "precious");
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");

  // A file the reader refuses: the error is raised and nothing changes.
  writeBytes(folder() + "deep.rtf", "{\\rtf1 " + QByteArray(200000, '{') + "x");
  answerFileDialog("deep.rtf", kOpenRtf);
  try {
    form->sbOpenClick();
    ADD_FAILURE() << "the open should have failed";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Failed to Load Stream");
  }
  EXPECT_EQ(form->reEditor->Text(), "precious");
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");
}

TEST_F(DocumentFlow, YesThenCancelledSaveStopsNewAndKeepsTheWork) {
  type("unsaved work");
  prompts::hooks().yesNoCancel = [](const QString&, const QString&) {
    return prompts::Answer::Yes;
  };
  answerFileDialog(nullptr, -1, false);
  form->sbNewClick();
  EXPECT_EQ(form->reEditor->Text(), "unsaved work");
  EXPECT_TRUE(form->State.DocumentModified);

  prompts::hooks().yesNoCancel = [](const QString&, const QString&) {
    return prompts::Answer::No;
  };
  form->sbNewClick();
  EXPECT_EQ(form->reEditor->Text(), "");
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");
}

TEST_F(DocumentFlow, FailedSaveKeepsTheModifiedFlagAndTheOldFile) {
  type("new text");
  writeBytes(folder() + "keep.rtf", "{\\rtf1 old}");
  const QString sub = folder() + "sub/";
  QDir().mkpath(sub);
  // A target that is a folder can never be replaced by a file.
  QDir().mkpath(folder() + "keep.txt");
  answerFileDialog("keep.txt", kText);
  EXPECT_THROW(form->sbSaveClick(), std::exception);
  EXPECT_TRUE(form->State.DocumentModified);
  EXPECT_EQ(readBytes(folder() + "keep.rtf"), "{\\rtf1 old}");
}
