// A book's details given on a real desktop with the keyboard alone: a
// document opened and changed, Book Properties filled in (Ctrl+Shift+P) and
// a cover chosen through the program's file dialog, then "Save As EPUB"
// through the save dialog. The export is not a save: the caption still
// names the document, and closing asks about the unsaved change.
#include <gtest/gtest.h>
#include "support/ZipEntries.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "app/Quillet01.h"
#include "book/qt/BookProperties.h"
#include "desk/BookPanel.h"
#include "desk/Desk.h"
#include "desktop/Desktop.h"
#include "desktop/KeyScript.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/DocumentFiles.h"
#include "files/FileKinds.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

namespace {

using desktop::scriptChord;
using desktop::scriptKeys;

QStringList typed(const QString& text) {
  return {"type", "--delay", "60", text};
}

std::string entry(const QString& book, const char* name) {
  return testzip::entryOfFile(QFile::encodeName(book).toStdString(), name);
}

TBookProperties* bookDialog() {
  return qobject_cast<TBookProperties*>(QApplication::activeModalWidget());
}

}  // namespace

TEST(BookDetails, FilledInByKeysAndExportedWithoutTakingTheDocumentsPlace) {
  desktop::ProgramWindow window;
  const QString& folder = window.folder;
  TForm1& form = window.form;
  {
    QFile draft(folder + "draft.rtf");
    ASSERT_TRUE(draft.open(QIODevice::WriteOnly));
    draft.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs52 One\\par\\fs20 The sea.\\par}");
  }
  QImage cover(600, 960, QImage::Format_RGB32);
  cover.fill(Qt::darkBlue);
  ASSERT_TRUE(cover.save(folder + "cover.png"));
  form.documentFiles->OpenFile(folder + "draft.rtf");
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));
  form.reEditor->setSelStart(form.reEditor->TextLength());

  int epub = -1;
  const QStringList lines = QString(kSaveFilters).split("\r\n");
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].startsWith("Save As EPUB")) epub = i;
  ASSERT_GE(epub, 0);
  QStringList pickEpub = scriptKeys({"Home"});
  for (int i = 0; i < epub; ++i) pickEpub << "Down";

  QStringList asked;
  prompts::hooks().yesNoCancel = [&](const QString&, const QString& question) {
    asked << question;
    return prompts::Answer::Cancel;
  };
  auto editorReady = [&] { return form.isActiveWindow() && form.reEditor->hasFocus(); };
  auto inBook = [](QWidget* (*w)(TBookProperties&)) {
    return [w] {
      TBookProperties* d = bookDialog();
      return d && d->isActiveWindow() && QApplication::focusWidget() == w(*d);
    };
  };
  auto inFileDialog = [](QWidget* (*w)()) {
    return [w] {
      return FileDialog && FileDialog->isActiveWindow() && QApplication::focusWidget() == w();
    };
  };
  auto send = [](QStringList args) { return [args] { return args; }; };
  const QString book = folder + "tides.epub";
  QString checked;

  desktop::KeyScript script({
      {"the editor", editorReady, send(typed(" More"))},
      {"the change", [&] { return form.State.DocumentModified; },
       send({"keydown", "ctrl", "keydown", "shift", "sleep", "0.05", "key", "p", "sleep", "0.05",
             "keyup", "shift", "keyup", "ctrl"})},
      {"Book Properties' title box",
       inBook([](TBookProperties& d) -> QWidget* { return d.ebTitle; }), send(typed("The Tides"))},
      {"the title typed",
       [] { return bookDialog() && bookDialog()->ebTitle->text() == "The Tides"; },
       send(scriptKeys({"Tab", "Tab"}))},
      {"the authors box", inBook([](TBookProperties& d) -> QWidget* { return d.ebAuthors; }),
       send(typed("Ann Example"))},
      {"the author typed",
       [] { return bookDialog() && bookDialog()->ebAuthors->text() == "Ann Example"; },
       send(scriptChord("alt", "h"))},  // C&hoose Picture...
      {"the picture dialog's name box",
       inFileDialog([]() -> QWidget* { return FileDialog->ebFilename; }), send(typed("cover.png"))},
      // The file dialog takes no Enter: Tab to OK and Space, as in Open.
      {"the picture's name typed",
       [] { return FileDialog && FileDialog->ebFilename->text() == "cover.png"; },
       send(scriptKeys({"Tab", "Tab"}))},
      {"the picture dialog's OK button",
       inFileDialog([]() -> QWidget* { return FileDialog->btnOK; }), send(scriptKeys({"space"}))},
      {"the thumbnail",
       [] {
         TBookProperties* d = bookDialog();
         return !FileDialog && d && d->isActiveWindow() && !d->imgCover->pixmap().isNull();
       },
       send(scriptKeys({"Return"}))},  // OK
      {"the details taken",
       [&] {
         return !bookDialog() && editorReady() &&
                form.documentFiles->bookInfo().title == "The Tides";
       },
       send(scriptChord("ctrl", "s"))},
      {"the save dialog's name box",
       inFileDialog([]() -> QWidget* { return FileDialog->ebFilename; }),
       send({"key", "ctrl+a", "type", "--delay", "60", "tides"})},
      {"the name typed", [] { return FileDialog && FileDialog->ebFilename->text() == "tides"; },
       send(scriptKeys({"Tab"}))},
      {"the type box", inFileDialog([]() -> QWidget* { return FileDialog->cbFilters; }),
       send(pickEpub)},
      {"the EPUB line", [&] { return FileDialog && FileDialog->cbFilters->currentIndex() == epub; },
       send(scriptKeys({"Tab"}))},
      {"the OK button", inFileDialog([]() -> QWidget* { return FileDialog->btnOK; }),
       send(scriptKeys({"space"}))},
      // The book check: the author's picture is narrower than stores ask.
      {"the book check's box",
       [&] {
         auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
         if (!box || !box->isActiveWindow() || box->windowTitle() != "Save As EPUB") return false;
         checked = box->text();
         return QFile::exists(book);
       },
       send(scriptKeys({"Return"}))},
      {"the book written", [&] { return !FileDialog && QFile::exists(book) && editorReady(); },
       send(scriptChord("alt", "F4"))},
  });
  auto state = [&] {
    QWidget* focus = QApplication::focusWidget();
    return "waiting for " + script.waitingFor() + " (focus: " +
           (focus ? focus->objectName() + " " + focus->metaObject()->className() : "none") +
           ", files: " + QDir(folder).entryList(QDir::Files).join(' ') + ")";
  };
  QString stuck;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (stuck.isEmpty()) stuck = state();
    watchdog.setInterval(500);
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(60000);
  const bool done = QTest::qWaitFor([&] { return script.done() && !asked.isEmpty(); }, 70000);
  watchdog.stop();
  prompts::hooks() = {};
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  ASSERT_TRUE(done) << state().toStdString();

  EXPECT_EQ(
      checked.toStdString(),
      "The cover is 600 pixels wide: stores ask for at least 1000 (1600 or more looks best).");
  // The export left the document as it was, and closing asked.
  EXPECT_EQ(asked, QStringList{"Save current document?"});
  EXPECT_TRUE(form.isVisible()) << "Cancel keeps the window";
  EXPECT_EQ(form.windowTitle(), "draft.rtf - Quillet");
  EXPECT_TRUE(form.State.DocumentModified);
  EXPECT_EQ(form.State.CurrentFileName, "draft.rtf");

  const std::string opf = entry(book, "EPUB/package.opf");
  EXPECT_NE(opf.find("<dc:title>The Tides</dc:title>"), std::string::npos) << opf;
  EXPECT_NE(opf.find(">Ann Example</dc:creator>"), std::string::npos) << opf;
  EXPECT_NE(opf.find("href=\"cover.png\" media-type=\"image/png\" properties=\"cover-image\""),
            std::string::npos)
      << opf;
  QImage drawnOrNot;
  const std::string picture = entry(book, "EPUB/cover.png");
  EXPECT_TRUE(
      drawnOrNot.loadFromData(reinterpret_cast<const uchar*>(picture.data()), int(picture.size())));
  EXPECT_EQ(drawnOrNot.size(), QSize(600, 960)) << "the author's picture, not a drawn one";
  form.State.DocumentModified = false;
}

// Ctrl+Shift+P opens Book Properties wherever the keyboard is in the window,
// not only in the editor: from the book panel, which F5 gives the keyboard,
// and from the editor again. Esc leaves the details and the text as they were.
TEST(BookDetails, TheKeyOpensThemWhereverTheKeyboardIs) {
  desktop::ProgramWindow window;
  TForm1& form = window.form;
  ASSERT_TRUE(window.focusEditor());
  const QString text = form.reEditor->Text();
  BookPanel* panel = form.desk->bookPanel();

  const QStringList ctrlShiftP = {"keydown", "ctrl",  "keydown", "shift", "sleep", "0.05",  "key",
                                  "p",       "sleep", "0.05",    "keyup", "shift", "keyup", "ctrl"};
  auto send = [](QStringList args) { return [args] { return args; }; };
  int opened = 0;
  auto bookOpened = [&opened] {
    TBookProperties* d = bookDialog();
    if (!d || !d->isActiveWindow() || QApplication::focusWidget() != d->ebTitle) return false;
    ++opened;
    return true;
  };
  auto backInTheWindow = [&] { return !bookDialog() && form.isActiveWindow(); };
  desktop::KeyScript script({
      {"the editor", [&] { return form.isActiveWindow() && form.reEditor->hasFocus(); },
       send(scriptKeys({"F5"}))},
      {"the book panel", [&] { return panel->isVisible() && panel->list()->hasFocus(); },
       send(ctrlShiftP)},
      {"Book Properties from the book panel", bookOpened, send(scriptKeys({"Escape"}))},
      {"the editor again", backInTheWindow, send(ctrlShiftP)},
      {"Book Properties from the editor", bookOpened, send(scriptKeys({"Escape"}))},
      {"the window at last", backInTheWindow, send({"sleep", "0.1"})},
  });
  QTimer watchdog;
  QString stuck;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (stuck.isEmpty()) {
      QWidget* focus = QApplication::focusWidget();
      stuck = "waiting for " + script.waitingFor() + " (focus: " +
              (focus ? focus->objectName() + " " + focus->metaObject()->className() : "none") + ")";
    }
    watchdog.setInterval(500);
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(30000);
  const bool done = QTest::qWaitFor([&] { return script.done(); }, 40000);
  watchdog.stop();
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  ASSERT_TRUE(done) << script.waitingFor().toStdString();
  EXPECT_EQ(opened, 2);
  EXPECT_TRUE(form.documentFiles->bookInfo().empty());
  EXPECT_EQ(form.reEditor->Text(), text);
  form.State.DocumentModified = false;
}
