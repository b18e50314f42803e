// New, Open and Save through the real file dialog, the unsaved-changes
// question, and the file kinds chosen by the dialog's filter line.
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Quillet01.h"
#include "book/qt/BookProperties.h"
#include "editing/TComboBox.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/BackgroundSave.h"
#include "files/DocumentFiles.h"
#include "formats/DocumentFile.h"
#include "formats/office/OfficeFiles.h"
#include "html/qt/Properties01.h"
#include "platform/Prompts.h"
#include "recovery/qt/DocumentRecovery.h"
#include "recovery/qt/RecoveryDialog.h"
#include "richedit/qt/TRichEdit.h"
#include "support/AnswerSave.h"
#include "util/SafeFile.h"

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

enum SaveKind { kHtm = 0, kHtml = 1, kRtf = 2, kText = 3, kEpub = 4 };
enum OpenKind { kOpenRtf = 0, kOpenText = 1, kOpenWord = 2, kOpenOdt = 3, kOpenHtml = 4 };

prompts::Answer failOnQuestion(const QString&, const QString& text) {
  ADD_FAILURE() << "unexpected question: " << text.toStdString();
  return prompts::Answer::Yes;
}

struct DocumentFlow : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  QString folder() const { return dir.path() + "/"; }

  void SetUp() override {
    form = std::make_unique<TForm1>(folder());
    form->CurrentFolder = folder();
    // A question no test expects fails the test instead of waiting offscreen
    // for an answer that never comes.
    prompts::hooks().yesNo = failOnQuestion;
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
  void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(form->reEditor, k, m);
  }
  /// Open through the dialog's line `kind` with `name` chosen: "opened", or
  /// the message of the failure.
  std::string openThroughDialog(const char* name, int kind) {
    answerFileDialog(name, kind);
    try {
      form->sbOpenClick();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
    return std::string("opened");
  }
  /// Types a size name into the size box, its old text selected.
  void chooseSize(const char* name) {
    form->controls().format.cbFontSize->lineEdit()->selectAll();
    QTest::keyClicks(form->controls().format.cbFontSize->lineEdit(), name);
    form->reEditor->setFocus();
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
  EXPECT_EQ(readBytes(folder() + "book.txt"), "Chapter one\n") << "not from a text file: LF";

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

// An export is not a save: the book is written where the dialog says, and
// the document keeps its name, caption, own file and unsaved changes, which
// a close still asks about. (The export used to take the document's place:
// the caption named the book, the changes were marked saved, and closing
// lost them.)
TEST_F(DocumentFlow, EpubExportWritesTheBookAndLeavesTheDocumentUnsaved) {
  type("Chapter one");
  answerFileDialog("draft.rtf", kRtf);
  form->sbSaveClick();
  type(" more");
  form->reEditor->setSelStart(3);
  const QByteArray draft = readBytes(folder() + "draft.rtf");

  // What the book check says comes in one box, once the book is written.
  QStringList boxes;
  prompts::hooks().warning = [&](const QString& caption, const QString& text) {
    EXPECT_TRUE(QFile::exists(folder() + "novel.epub"));
    boxes << caption + "|" + text;
  };
  // A name with another extension gets the book's.
  answerFileDialog("novel.rtf", kEpub);
  form->sbSaveClick();
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes[0].startsWith("Save As EPUB|The book names no author"))
      << boxes[0].toStdString();
  EXPECT_TRUE(boxes[0].contains("\nThe book has no chapters")) << boxes[0].toStdString();
  const QByteArray book = readBytes(folder() + "novel.epub");
  EXPECT_EQ(book.mid(0, 4), QByteArray("PK\x03\x04"));
  EXPECT_EQ(book.mid(30, 28), QByteArray("mimetypeapplication/epub+zip"));
  EXPECT_FALSE(QFile::exists(folder() + "novel.rtf"));
  EXPECT_EQ(readBytes(folder() + "draft.rtf"), draft) << "the document's own file was touched";
  EXPECT_TRUE(form->State.DocumentModified);
  EXPECT_EQ(form->State.CurrentFileName, "draft.rtf");
  EXPECT_EQ(form->windowTitle(), "draft.rtf - Quillet");
  EXPECT_EQ(form->reEditor->Text(), "Chapter one more");
  EXPECT_EQ(form->reEditor->SelStart(), 3);
  EXPECT_TRUE(form->reEditor->isVisible());

  // The next save proposes the document's name (with the first line's
  // extension), not the book's, and closing asks.
  QString proposed;
  auto look = std::make_shared<std::function<void()>>();
  *look = [&, look] {
    if (!FileDialog || !FileDialog->isVisible()) return QTimer::singleShot(10, *look);
    proposed = FileDialog->ebFilename->text();
    QTest::mouseClick(FileDialog->btnCancel, Qt::LeftButton);
  };
  QTimer::singleShot(0, *look);
  form->sbSaveClick();
  EXPECT_EQ(proposed, "draft.html");
  QStringList asked;
  prompts::hooks().yesNoCancel = [&](const QString&, const QString& question) {
    asked << question;
    return prompts::Answer::Cancel;
  };
  form->close();
  EXPECT_EQ(asked, QStringList{"Save current document?"});
  EXPECT_TRUE(form->isVisible());
}

// The book's details live with the document: read with its RTF file,
// changed in Book Properties (the document is modified only
// when something changed), written with it, emptied by New.
TEST_F(DocumentFlow, BookDetailsAreOpenedEditedSavedAndDroppedWithTheDocument) {
  writeBytes(folder() + "tides.rtf",
             "{\\rtf1{\\info{\\title The Tides}{\\author Ann Example}}Text\\par}");
  answerFileDialog("tides.rtf", kOpenRtf);
  form->sbOpenClick();
  EXPECT_EQ(form->documentFiles->bookInfo().title, "The Tides");

  const auto properties = [&](std::function<void(TBookProperties&)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=] {
      auto* d = qobject_cast<TBookProperties*>(QApplication::activeModalWidget());
      if (!d) return QTimer::singleShot(10, *poll);
      act(*d);
    };
    QTimer::singleShot(0, *poll);
    // The context menu's entry, in its last section after the spelling's and
    // the desk's; its key (real keys: tests/desktop/BookDetails).
    auto* entry = form->PopupMenu1.menu->findChild<QAction*>("pmBookProperties");
    ASSERT_NE(entry, nullptr);
    const QList<QAction*> items = form->PopupMenu1.menu->actions();
    EXPECT_EQ(items.back(), entry);
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(entry->shortcut(), QKeySequence("Ctrl+Shift+P"));
    EXPECT_EQ(entry->shortcutContext(), Qt::WindowShortcut);
    entry->trigger();
  };
  properties([](TBookProperties& d) {
    EXPECT_EQ(d.ebAuthors->text(), "Ann Example");
    QTest::keyClick(d.ebTitle, Qt::Key_Return);
  });
  EXPECT_FALSE(form->State.DocumentModified) << "OK without a change";
  properties([](TBookProperties& d) {
    d.ebSubtitle->setText("A Tale");
    QTest::keyClick(d.ebTitle, Qt::Key_Return);
  });
  EXPECT_TRUE(form->State.DocumentModified);

  answerFileDialog("tides.rtf", kRtf);
  form->sbSaveClick();
  EXPECT_TRUE(readBytes(folder() + "tides.rtf")
                  .contains("{\\propname Subtitle}\\proptype30{\\staticval A Tale}"));
  EXPECT_TRUE(readBytes(folder() + "tides.rtf").contains("{\\info{\\title The Tides}"));

  form->sbNewClick();
  EXPECT_TRUE(form->documentFiles->bookInfo().empty());
  answerFileDialog("tides.rtf", kOpenRtf);
  form->sbOpenClick();
  EXPECT_EQ(form->documentFiles->bookInfo().subtitle, "A Tale");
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

TEST_F(DocumentFlow, TextIsReadWholeAndSavedAsUtf8WithTheFilesLineEnds) {
  // Opened by either line of the open list, saved as text: every byte read
  // (NUL as U+FFFD), UTF-8 without a mark written, the file's line ends kept.
  const struct {
    const char* name;
    QByteArray file;
    OpenKind kind;
    QByteArray saved;
    bool asks = false;
  } rows[] = {
      {"LF stays LF", "one\ntwo", kOpenText, "one\ntwo\n"},
      {"CR LF stays CR LF", "one\r\ntwo\r\n", kOpenText, "one\r\ntwo\r\n"},
      {"CR LF through the RTF line", "one\r\ntwo", kOpenRtf, "one\r\ntwo\r\n"},
      // A NUL makes the text line ask first; answered Yes, the bytes are read.
      {"NUL read on", QByteArray("a\nb\0c\nd\n", 8), kOpenText,
       "a\nb\xEF\xBF\xBD"
       "c\nd\n",
       true},
      {"NUL read on through the RTF line", QByteArray("a\nb\0c\nd\n", 8), kOpenRtf,
       "a\nb\xEF\xBF\xBD"
       "c\nd\n"},
      {"1252 read, UTF-8 written", "caf\xe9\r\n", kOpenText, "caf\xc3\xa9\r\n"},
      {"UTF-8 stays, no mark", "\xEF\xBB\xBF\xc5\x82\n", kOpenText, "\xc5\x82\n"},
      {"RTF: LF", "{\\rtf1\\ansi caf\\'e9\\par x}", kOpenRtf, "caf\xc3\xa9\nx\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    writeBytes(folder() + "in.txt", r.file);
    answerFileDialog("in.txt", r.kind);
    int asked = 0;
    if (r.asks)
      prompts::hooks().yesNo = [&](const QString&, const QString&) {
        ++asked;
        return prompts::Answer::Yes;
      };
    form->sbOpenClick();
    EXPECT_EQ(asked, r.asks ? 1 : 0);
    prompts::hooks().yesNo = failOnQuestion;
    QFile::remove(folder() + "out.txt");  // another file: a save over it would ask
    answerFileDialog("out.txt", kText);
    form->sbSaveClick();
    EXPECT_EQ(readBytes(folder() + "out.txt"), r.saved);
  }
  // A new document no longer follows the file opened before it.
  form->sbNewClick();
  type("new");
  answerFileDialog("new.txt", kText);
  form->sbSaveClick();
  EXPECT_EQ(readBytes(folder() + "new.txt"), "new\n");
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

TEST_F(DocumentFlow, OpenReadsByContentAndRefusesOtherKindsWithTheDocumentKept) {
  // The open list: the Rich Text and Text lines, then the new kinds.
  EXPECT_EQ(FileDialogInfo.OpenFilters.split("\r\n"),
            QStringList({"Open Rich Text|Rich Text Documents (*.rtf)|*.rtf",
                         "Open Text|Text Documents (*.txt)|*.txt",
                         "Open Word|Word Documents (*.docx)|*.docx",
                         "Open OpenDocument|OpenDocument Text (*.odt)|*.odt",
                         "Open HTML|HTML Documents (*.htm;*.html)|*.htm;*.html"}));
  type("precious");
  form->State.DocumentModified = false;
  // A PDF named as RTF, on either line that reads by content.
  writeBytes(folder() + "book.rtf", "%PDF-1.5\n%\xE2\xE3\n1 0 obj");
  EXPECT_EQ(openThroughDialog("book.rtf", kOpenRtf), "Cannot open book.rtf: it is a PDF document");
  writeBytes(folder() + "book.docx", "%PDF-1.5\n");
  EXPECT_EQ(openThroughDialog("book.docx", kOpenWord),
            "Cannot open book.docx: it is a PDF document");
  EXPECT_EQ(form->reEditor->Text(), "precious");
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");
  EXPECT_EQ(form->windowTitle(), "untitled.rtf - Quillet");

  // Through the text line a file that plainly is not text asks first; No
  // keeps the document.
  writeBytes(folder() + "photo.txt", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
  QString question;
  prompts::hooks().yesNo = [&](const QString&, const QString& text) {
    question = text;
    return prompts::Answer::No;
  };
  EXPECT_EQ(openThroughDialog("photo.txt", kOpenText), "opened");
  EXPECT_EQ(question, "photo.txt does not look like text. Open it as text anyway?");
  EXPECT_EQ(form->reEditor->Text(), "precious");
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");

  // An RTF chosen on the Word line is still read as the RTF it is, and
  // becomes the document as any opened file does.
  prompts::hooks().yesNo = failOnQuestion;
  writeBytes(folder() + "draft.docx", "{\\rtf1\\ansi {\\b bold} words\\par}");
  EXPECT_EQ(openThroughDialog("draft.docx", kOpenWord), "opened");
  EXPECT_EQ(form->reEditor->Text(), "bold words");
  EXPECT_EQ(form->State.CurrentFileName, "draft.docx");
  EXPECT_EQ(form->windowTitle(), "draft.docx - Quillet");
  EXPECT_FALSE(form->State.DocumentModified);

  // A fragment that does not say it is HTML: markup as text on the Rich Text
  // line, HTML on the HTML line; an export opened leaves the title alone.
  const QString savedTitle = HTMLTitle;
  HTMLTitle = "My Book";
  writeBytes(folder() + "notes.htm", "<p><b>bold</b> words</p>");
  EXPECT_EQ(openThroughDialog("notes.htm", kOpenRtf), "opened");
  EXPECT_EQ(form->reEditor->Text(), "<p><b>bold</b> words</p>");
  EXPECT_EQ(openThroughDialog("notes.htm", kOpenHtml), "opened");
  EXPECT_EQ(form->reEditor->Text(), "bold words");
  EXPECT_EQ(form->State.CurrentFileName, "notes.htm");
  EXPECT_EQ(HTMLTitle, "My Book");
  HTMLTitle = savedTitle;
}

TEST_F(DocumentFlow, APackageIsReadWhileTheEditorFillsAndReplacesTheDocumentOnlyWhole) {
  // Enough paragraphs for the reading to hand them over in several batches
  // before it ends, well or badly.
  std::string words, ownWords;
  for (int k = 1; k <= 3000; ++k) {
    words += "<w:p><w:r><w:t>Line " + std::to_string(k) + "</w:t></w:r></w:p>";
    ownWords += "<text:p>Row " + std::to_string(k) + "</text:p>";
  }
  quillet::test::DocxParts whole;
  whole.body = words;
  whole.core = "<dc:title>Read Whole</dc:title>";
  quillet::test::writeZip(QFile::encodeName(folder() + "whole.docx").toStdString(),
                          quillet::test::docxParts(whole));
  quillet::test::DocxParts broken;
  broken.body = words + "<w:p><w:r><w:t>cut</w:r></w:p>";
  quillet::test::writeZip(QFile::encodeName(folder() + "broken.docx").toStdString(),
                          quillet::test::docxParts(broken));
  quillet::test::OdtParts odt;
  odt.body = ownWords;
  quillet::test::writeZip(QFile::encodeName(folder() + "own.odt").toStdString(),
                          quillet::test::odtParts(odt));

  ASSERT_EQ(openThroughDialog("whole.docx", kOpenWord), "opened");
  const QStringList lines = form->reEditor->Text().split("\r\n");
  ASSERT_EQ(lines.size(), 3000);
  EXPECT_EQ(lines.front(), "Line 1");
  EXPECT_EQ(lines.back(), "Line 3000");
  EXPECT_EQ(form->documentFiles->bookInfo().title, "Read Whole");
  EXPECT_EQ(form->State.CurrentFileName, "whole.docx");
  EXPECT_FALSE(form->State.DocumentModified);
  EXPECT_FALSE(form->reEditor->document()->isUndoAvailable());
  EXPECT_EQ(form->reEditor->SelStart(), 0);

  // A file that fails after thousands of its paragraphs: the error, and the
  // document before it as it was.
  const std::string failed = openThroughDialog("broken.docx", kOpenWord);
  EXPECT_NE(failed, "opened");
  EXPECT_NE(failed.find("broken.docx"), std::string::npos) << failed;
  EXPECT_EQ(form->reEditor->Text().split("\r\n").size(), 3000);
  EXPECT_EQ(form->State.CurrentFileName, "whole.docx");
  EXPECT_EQ(form->documentFiles->bookInfo().title, "Read Whole");

  ASSERT_EQ(openThroughDialog("own.odt", kOpenOdt), "opened");
  EXPECT_EQ(form->reEditor->Text().split("\r\n").back(), "Row 3000");
  EXPECT_TRUE(form->documentFiles->bookInfo().title.empty());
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

  prompts::hooks().yesNoCancel = [](const QString&, const QString&) { return prompts::Answer::No; };
  form->sbNewClick();
  EXPECT_EQ(form->reEditor->Text(), "");
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");
}

using test::answerSave;

// A save replaces another file only when the user says so: the question
// names the file the save writes (for HTML the derived .htm name), No goes
// back to the dialog with the name kept, and the file the document was
// opened from or last saved to is replaced without a question.
TEST_F(DocumentFlow, ASaveAsksBeforeReplacingAnotherFile) {
  QStringList asked;
  prompts::Answer answer = prompts::Answer::No;
  prompts::hooks().yesNo = [&](const QString&, const QString& text) {
    asked << text;
    return answer;
  };
  prompts::hooks().yesNoCancel = [](const QString&, const QString&) { return prompts::Answer::No; };
  writeBytes(folder() + "other.rtf", "old");
  writeBytes(folder() + "notes.txt", "old");
  writeBytes(folder() + "notes.htm", "old");
  const QString replaceOther = "other.rtf already exists. Do you want to replace it?";
  type("text");

  struct Step {
    const char* name;
    const char* typed;
    int filter;
    prompts::Answer answer;
    QStringList asked;  ///< the questions of this save
    bool saved;
    const char* file;  ///< the file written, or left as it was
  } steps[] = {
      {"No", "other.rtf", kRtf, prompts::Answer::No, {replaceOther}, false, "other.rtf"},
      {"Yes", "other.rtf", kRtf, prompts::Answer::Yes, {replaceOther}, true, "other.rtf"},
      // Each step writes "old" into the file as another program would: over
      // the document's own file, that is a change the save asks about.
      {"the document's own file",
       "other.rtf",
       kRtf,
       prompts::Answer::Yes,
       {"other.rtf was changed by another program since you opened it. Replace it with this "
        "document?"},
       true,
       "other.rtf"},
      {"the derived .htm name",
       "notes.txt",
       kHtml,
       prompts::Answer::Yes,
       {"notes.htm already exists. Do you want to replace it?"},
       true,
       "notes.htm"},
      {"the .htm written last is the own file",
       "notes.txt",
       kHtml,
       prompts::Answer::Yes,
       {"notes.htm was changed by another program since you opened it. Replace it with this "
        "document?"},
       true,
       "notes.htm"},
      {"the name typed is not",
       "notes.txt",
       kText,
       prompts::Answer::No,
       {"notes.txt already exists. Do you want to replace it?"},
       false,
       "notes.txt"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    asked.clear();
    answer = step.answer;
    writeBytes(folder() + step.file, "old");
    const QString nameBefore = form->State.CurrentFileName;
    QString stayedWith;
    answerSave(step.typed, step.filter, &stayedWith);
    form->sbSaveClick();
    EXPECT_EQ(asked.join('|').toStdString(), step.asked.join('|').toStdString());
    const QByteArray bytes = readBytes(folder() + step.file);
    if (step.saved) {
      EXPECT_TRUE(stayedWith.isEmpty()) << "the dialog stayed open";
      EXPECT_NE(bytes, "old");
      EXPECT_EQ(form->State.CurrentFileName.toStdString(), step.typed);
    } else {
      EXPECT_EQ(stayedWith.toStdString(), step.typed)
          << "No must go back to the dialog with the name";
      EXPECT_EQ(bytes, "old");
      EXPECT_EQ(form->State.CurrentFileName, nameBefore);
    }
  }

  // A new document has no file of its own, whatever its name.
  form->sbNewClick();
  type("new");
  asked.clear();
  answer = prompts::Answer::No;
  QString stayedWith;
  answerSave("other.rtf", kRtf, &stayedWith);
  form->sbSaveClick();
  EXPECT_EQ(asked.join('|').toStdString(), replaceOther.toStdString());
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

TEST_F(DocumentFlow, TypedBoldAndPlainLinesExportOneSpanPerRun) {
  // Ctrl+B, "Bold", Enter, Ctrl+B, "plain", Enter, "x". The break after
  // "plain" used to be exported bold, in a span of its own.
  key(Qt::Key_B, Qt::ControlModifier);
  type("Bold");
  key(Qt::Key_Return);
  key(Qt::Key_B, Qt::ControlModifier);
  type("plain");
  key(Qt::Key_Return);
  type("x");
  answerFileDialog("typed.rtf", kHtm);
  form->sbSaveClick();
  EXPECT_EQ(readBytes(folder() + "typed.htm").toStdString(),
            "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n"
            "<div style=\"text-align:left;\">\r\n"
            "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;"
            "font-weight:bold;\">\r\nBold\r\n<br />\r\n\r\n</span>\r\n"
            "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;\">\r\n"
            "plain\r\n<br />\r\n\r\nx\r\n</span>\r\n</div>\r\n\r\n</body>\r\n</html>\r\n");
}

TEST_F(DocumentFlow, TypedHeadingAndSmallLinesExportOneSpanPerRun) {
  // H1, "Big", Enter, small, "small", Enter: the break after "small" used
  // to be exported at H1, and saved in RTF at H1 after 10-point text.
  chooseSize("H1");
  type("Big");
  key(Qt::Key_Return);
  chooseSize("small");
  type("small");
  key(Qt::Key_Return);
  answerFileDialog("sizes.rtf", kHtm);
  form->sbSaveClick();
  EXPECT_EQ(readBytes(folder() + "sizes.htm").toStdString(),
            "<html>\r\n<head>\r\n<title></title>\r\n</head>\r\n<body>\r\n"
            "<div style=\"text-align:left;\">\r\n"
            "<span style=\"color:#000000;font-family:'sans-serif';font-size:H1;\">\r\n"
            "Big\r\n<br />\r\n\r\n</span>\r\n"
            "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;\">\r\n"
            "small\r\n<br />\r\n\r\n\r\n</span>\r\n</div>\r\n\r\n</body>\r\n</html>\r\n");
  answerFileDialog("sizes.rtf", kRtf);
  form->sbSaveClick();
  const QByteArray rtf = readBytes(folder() + "sizes.rtf");
  EXPECT_TRUE(rtf.contains(" small\\par\r\n\\par\r\n}")) << rtf.toStdString();
}

TEST_F(DocumentFlow, PlainTextOpensInThePlainFormatWhateverWasOpenBefore) {
  // A centred, indented heading in Times at H1: the caret in it gives the
  // insertion format and the paragraph that plain text used to take.
  writeBytes(folder() + "book.rtf",
             "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
             "\\pard\\qc\\li960\\f1\\fs52\\i Heading\\par}");
  writeBytes(folder() + "notes.txt", "first\r\nsecond");
  writeBytes(folder() + "plain.rtf", "just words\nand more");
  struct Row {
    const char* name;
    const char* file;
    OpenKind kind;
  } rows[] = {{"Open Text", "notes.txt", kOpenText},
              {"not RTF as rich text", "plain.rtf", kOpenRtf}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    answerFileDialog("book.rtf", kOpenRtf);
    form->sbOpenClick();
    form->reEditor->setSelStart(3);
    ASSERT_EQ(form->reEditor->SelAttributes().Size(), 26);
    answerFileDialog(r.file, r.kind);
    form->sbOpenClick();
    const quillet::Document doc = form->reEditor->toDocument();
    ASSERT_GE(doc.paragraphs.size(), 2u);
    for (const quillet::Paragraph& p : doc.paragraphs) {
      EXPECT_EQ(p.format, quillet::ParaFormat{});
      EXPECT_EQ(p.mark, quillet::plainTextFormat());
      for (const quillet::Run& run : p.runs) EXPECT_EQ(run.format, quillet::plainTextFormat());
    }
    EXPECT_EQ(form->reEditor->SelAttributes().format(), quillet::plainTextFormat());
  }
  // An RTF file opens with its own formats, as before.
  answerFileDialog("book.rtf", kOpenRtf);
  form->sbOpenClick();
  const quillet::Paragraph heading = form->reEditor->toDocument().paragraphs.front();
  EXPECT_EQ(int(heading.format.alignment), int(quillet::taCenter));
  EXPECT_EQ(heading.runs.front().format.name, "Times New Roman");
}

TEST_F(DocumentFlow, RecoverySnapshotStaysUntilTheDocumentEndsCleanly) {
  DocumentRecovery& recovery = *form->documentRecovery;
  recovery.idleMs = 10;
  auto snapshotAfterTyping = [&](const char* text) {
    type(text);
    return QTest::qWaitFor([&] { return QFile::exists(recovery.recordPath()); }, 5000);
  };
  ASSERT_TRUE(snapshotAfterTyping("first draft"));
  QDir().mkpath(folder() + "keep.txt");
  answerFileDialog("keep.txt", kText);
  EXPECT_THROW(form->sbSaveClick(), std::exception);
  EXPECT_TRUE(QFile::exists(recovery.snapshotPath())) << "a failed save dropped the snapshot";

  answerFileDialog("draft.rtf", kRtf);
  form->sbSaveClick();
  EXPECT_FALSE(QFile::exists(recovery.snapshotPath()));
  EXPECT_FALSE(QFile::exists(recovery.recordPath()));

  ASSERT_TRUE(snapshotAfterTyping(" more"));
  prompts::hooks().yesNoCancel = [](const QString&, const QString&) { return prompts::Answer::No; };
  form->sbNewClick();
  EXPECT_FALSE(QFile::exists(recovery.snapshotPath()));

  ASSERT_TRUE(snapshotAfterTyping("third"));
  answerFileDialog("draft.rtf", kOpenRtf);
  form->sbOpenClick();
  EXPECT_FALSE(QFile::exists(recovery.snapshotPath()));

  ASSERT_TRUE(snapshotAfterTyping("fourth"));
  EXPECT_TRUE(form->close());
  EXPECT_FALSE(QFile::exists(recovery.snapshotPath()));
}

// A crash loses nothing of the book's details: the snapshot is the bytes a
// save as RTF writes, details, user properties and cover included, and the
// recovered document gets its own details back (not those of the document
// it replaces), so that saving it writes the original's file again.
TEST_F(DocumentFlow, RecoveredDocumentKeepsTheBooksDetails) {
  DocumentRecovery& recovery = *form->documentRecovery;
  recovery.idleMs = 10;
  prompts::hooks().yesNoCancel = [](const QString&, const QString&) { return prompts::Answer::No; };
  RecoveryDialog::hook() = [](const QList<RecoveryDialog::Item>&) {
    return RecoveryDialog::Answer{RecoveryDialog::Choice::Recover, 0};
  };
  writeBytes(folder() + "other.rtf", "{\\rtf1{\\info{\\title Another Book}}Other\\par}");

  quillet::DocumentInfo every;
  every.title =
      "Les Mar\xC3\xA9"
      "es";
  every.subtitle = "A Tale; of {braces} \\ and slashes";
  every.authors = {{"Ann Example", "Example, Ann"}, {"Bo Other", ""}};
  every.language = "fr-CA";
  every.publisher = "Small Press";
  every.date = "2026-05-01";
  every.isbn = "978-3-16-148410-0";
  every.description = "Two tides a day, & one moon.";
  every.subject = "Tides";
  every.subjects = {"sea", "moon"};
  every.series = "The Coast";
  every.seriesIndex = "2.5";
  every.rights = "\xC2\xA9 2026 Ann Example";
  every.coverAlt = "A grey sea";
  every.paragraphs = quillet::BookParagraphs::Spaced;
  every.accessibilityExempt = true;
  quillet::DocumentInfo cover;
  cover.title = "Covered";
  {
    QImage picture(40, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    picture.save(&bytes, "PNG");
    cover.coverImage = bytes.data().toStdString();
  }
  cover.coverAlt = "A cyan field";

  const struct {
    const char* name;
    quillet::DocumentInfo info;
  } rows[] = {{"no details", {}}, {"every detail", every}, {"a cover", cover}};
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const QByteArray original = QString("original-%1.rtf").arg(++n).toUtf8();
    form->sbNewClick();
    form->documentFiles->bookInfo() = row.info;
    QSignalSpy written(&recovery, &DocumentRecovery::snapshotWritten);
    type("Chapter one");
    form->reEditor->SelectAll();
    form->reEditor->SelAttributes().setStyle(quillet::fsBold);
    ASSERT_TRUE(written.wait(5000));
    const QByteArray snapshot = readBytes(recovery.snapshotPath());

    // The program ends here; the snapshot is left to the next one.
    quillet::RecoveryFolder left = recovery.folder();
    writeBytes(QString::fromStdString(left.snapshotPath("crashed")), snapshot);
    quillet::SnapshotRecord record;
    record.fileName = original.toStdString();
    record.folder = folder().toStdString();
    record.owner = quillet::currentProcess();
    record.owner.startTime += 1;
    quillet::writeWholeFile(left.recordPath("crashed"), quillet::formatRecord(record));

    answerFileDialog(original.constData(), kRtf);
    form->sbSaveClick();
    const QByteArray saved = readBytes(folder() + original);
    EXPECT_EQ(snapshot, saved) << "the snapshot is not what a save writes";

    answerFileDialog("other.rtf", kOpenRtf);
    form->sbOpenClick();
    ASSERT_EQ(form->documentFiles->bookInfo().title, "Another Book");
    recovery.offerRecovery();
    EXPECT_EQ(form->reEditor->Text(), "Chapter one");
    EXPECT_TRUE(form->State.DocumentModified);
    EXPECT_EQ(form->documentFiles->bookInfo(), row.info);

    const QByteArray again = QString("recovered-%1.rtf").arg(n).toUtf8();
    answerFileDialog(again.constData(), kRtf);
    form->sbSaveClick();
    EXPECT_EQ(readBytes(folder() + again), saved);
  }
  RecoveryDialog::hook() = {};
}

// Details changed in Book Properties alone are unsaved work too: they get a
// snapshot without any typing.
TEST_F(DocumentFlow, ChangedDetailsAloneAreKeptForRecovery) {
  DocumentRecovery& recovery = *form->documentRecovery;
  recovery.idleMs = 10;
  type("Chapter one");
  answerFileDialog("tides.rtf", kRtf);
  form->sbSaveClick();
  ASSERT_FALSE(QFile::exists(recovery.snapshotPath()));

  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TBookProperties*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->ebSubtitle->setText("A Tale");
    QTest::keyClick(d->ebTitle, Qt::Key_Return);
  });
  QSignalSpy written(&recovery, &DocumentRecovery::snapshotWritten);
  form->PopupMenu1.menu->findChild<QAction*>("pmBookProperties")->trigger();
  ASSERT_TRUE(form->State.DocumentModified);
  ASSERT_TRUE(written.wait(5000)) << "no snapshot of the changed details";
  EXPECT_EQ(quillet::loadDocumentFile(recovery.snapshotPath().toStdString()).info.subtitle,
            "A Tale");
}

namespace {

/// Calls `act` once, as soon as the form's save is under way.
struct DuringSave {
  QTimer poll;
  explicit DuringSave(TForm1& form, std::function<void()> act) {
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [this, &form, act] {
      if (!form.documentFiles->background().busy()) return;
      poll.stop();
      act();
    });
    poll.start();
  }
};

}  // namespace

// A long document is read in slices and written on a worker while the
// window goes on: keys typed meanwhile neither reach the file nor lose their
// change, clicks are dropped, and a close waits for the file.
TEST_F(DocumentFlow, InputDuringASaveFollowsItAndStaysOutOfTheFile) {
  BackgroundSave& save = form->documentFiles->background();
  save.atOnceChars = 0;  // every save in slices, and slices of a few paragraphs
  save.pieceChars = 64;
  save.sliceBudgetMs = 0;
  QString text;
  for (int i = 0; i < 300; ++i) text += QString("line %1 of the book\r\n").arg(i);
  form->reEditor->setText(text + "end");
  form->reEditor->setSelStart(form->reEditor->TextLength());

  struct Kind {
    const char* file;
    int filter;
  };
  for (const Kind k : {Kind{"a.rtf", kRtf}, Kind{"a.txt", kText}, Kind{"a.rtf", kHtm}}) {
    SCOPED_TRACE(k.filter);
    const QString before = form->reEditor->Text();
    // The same save without input beside it, for its bytes.
    const QByteArray quietName = QByteArray("quiet-") + k.file;
    answerFileDialog(quietName.constData(), k.filter);
    form->sbSaveClick();
    const QString quiet = folder() + form->State.CurrentFileName;

    form->State.DocumentModified = true;
    DuringSave during(*form, [this] {
      QTest::keyClicks(form->reEditor, "XY");
      QTest::mouseClick(form->reEditor->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    });
    answerFileDialog(k.file, k.filter);
    form->sbSaveClick();
    EXPECT_FALSE(during.poll.isActive()) << "the save did not let the window run";
    const QString saved = folder() + form->State.CurrentFileName;
    QByteArray expected = readBytes(quiet);
    if (k.filter == kHtm)  // the title is the file's
      expected.replace("quiet-", "");
    EXPECT_EQ(readBytes(saved), expected);
    EXPECT_FALSE(form->State.DocumentModified);
    EXPECT_EQ(form->reEditor->Text(), before) << "input reached the document during the save";

    ASSERT_TRUE(QTest::qWaitFor([&] { return form->reEditor->Text() != before; }, 2000));
    // The keys land where the caret was, as typed; the click is gone.
    EXPECT_EQ(form->reEditor->Text(), before + "XY");
    EXPECT_TRUE(form->State.DocumentModified);
  }

  // A close during the save waits for it, then asks about the keys typed.
  QStringList asked;
  prompts::hooks().yesNoCancel = [&](const QString&, const QString& question) {
    asked << question;
    return prompts::Answer::Cancel;
  };
  form->State.DocumentModified = false;
  DuringSave during(*form, [this] {
    QTest::keyClicks(form->reEditor, "Z");
    form->close();
  });
  answerFileDialog("b.txt", kText);
  form->sbSaveClick();
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(asked.isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 2000));
  EXPECT_EQ(asked, QStringList{"Save current document?"});
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(readBytes(folder() + "b.txt").contains("Z"));
}
