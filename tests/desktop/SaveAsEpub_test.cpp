// A book made through the window with the real mouse and keyboard: two
// chapters typed with their headings in the size "H1" (picked from the size
// box's list), then Save As EPUB chosen in the save dialog and a name typed.
// EPUBCheck finds no error or warning, and the navigation lists both.
#include <gtest/gtest.h>
#include "support/ZipEntries.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/Keys.h"
#include "desktop/ProgramWindow.h"
#include "editing/TComboBox.h"
#include "filedialog/qt/FileDialog01.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

namespace {

using desktop::clickAt;

void click(QWidget* w) {
  clickAt(w->mapToGlobal(w->rect().center()));
}

using desktop::pick;

void type(const QString& text) {
  desktop::xdo({"type", "--delay", "60", text});
}

void key(const QString& name) {
  desktop::xdo({"key", "--delay", "60", name});
}

std::string entry(const QString& book, const char* name) {
  return testzip::entryOfFile(QFile::encodeName(book).toStdString(), name);
}

}  // namespace

TEST(SaveAsEpub, TwoChaptersTypedThroughTheWindowMakeAValidBook) {
  desktop::ProgramWindow window;
  const QString& folder = window.folder;
  TForm1& form = window.form;
  click(form.reEditor);

  for (const char* chapter : {"First", "Second"}) {
    pick(form.controls().format.cbFontSize, "H1");
    type(QString("The %1 Chapter").arg(chapter));
    key("Return");
    pick(form.controls().format.cbFontSize, "small");
    type(QString("Words of the %1 chapter.").arg(chapter).toLower());
    key("Return");
  }
  ASSERT_TRUE(form.reEditor->Text().contains("The Second Chapter"));

  // Ctrl+S as a chord; the dialog, modal, is operated from within its own
  // loop: the EPUB line, a typed name, OK.
  bool operated = false;
  QString checked;  // the book check's box, answered with Enter
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box || !box->isVisible() || !checked.isEmpty()) continue;
      checked = box->windowTitle() + "|" + box->text();
      desktop::settledFrame(*box);
      key("Return");
    }
    if (operated || !FileDialog || !FileDialog->isVisible()) return;
    operated = true;
    desktop::settledFrame(*FileDialog);
    pick(FileDialog->cbFilters, "EPUB books (*.epub)");
    EXPECT_EQ(FileDialog->windowTitle().toStdString(), "Save As EPUB");
    click(FileDialog->ebFilename);
    key("ctrl+a");
    type("my book");
    click(FileDialog->btnOK);
  });
  poll.start();
  desktop::xdo({"keydown", "ctrl", "sleep", "0.1", "key", "s", "sleep", "0.1", "keyup", "ctrl"});
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return operated && !(FileDialog && FileDialog->isVisible()); }, 20000));
  poll.stop();
  const QString book = folder + "my book.epub";
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(book); }, 20000))
      << QDir(folder).entryList().join(", ").toStdString();
  // An export, not a save: the typed document is still unsaved and named.
  EXPECT_TRUE(form.State.DocumentModified);
  EXPECT_EQ(form.windowTitle().toStdString(), "untitled.rtf - Quillet");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !checked.isEmpty(); }, 20000));
  EXPECT_TRUE(checked.startsWith("Save As EPUB|The book names no author")) << checked.toStdString();

  const std::string nav = entry(book, "EPUB/nav.xhtml");
  EXPECT_NE(nav.find("<a href=\"c0001.xhtml\">The First Chapter</a>"), std::string::npos) << nav;
  EXPECT_NE(nav.find("<a href=\"c0002.xhtml\">The Second Chapter</a>"), std::string::npos) << nav;

  QProcess check;
  check.start("java", {"-jar", "/usr/share/java/epubcheck.jar", book, "--failonwarnings", "-w"});
  ASSERT_TRUE(check.waitForFinished(240000));
  EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString()
                                 << check.readAllStandardError().toStdString();
}
