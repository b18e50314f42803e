// Another program at work on the window's file, on a real desktop with real
// keys: a synced copy arriving while the document is open, LibreOffice's
// lock, the window's own lock, and an earlier version restored.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/KeyScript.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/DocumentFiles.h"
#include "files/FileKinds.h"
#include "files/core/LockFile.h"
#include "richedit/qt/TRichEdit.h"
#include "util/SafeFile.h"

namespace {

using desktop::KeyScript;
const auto chord = &desktop::scriptChord;
const auto keys = &desktop::scriptKeys;

/// Steps one after another.
std::vector<KeyScript::Step> joined(std::vector<KeyScript::Step> first,
                                    const std::vector<KeyScript::Step>& second,
                                    const std::vector<KeyScript::Step>& third) {
  first.insert(first.end(), second.begin(), second.end());
  first.insert(first.end(), third.begin(), third.end());
  return first;
}

struct OtherPrograms : ::testing::Test {
  desktop::ProgramWindow window;
  TForm1& form = window.form;

  void SetUp() override {
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));
  }
  void TearDown() override { form.State.DocumentModified = false; }

  QString path(const QString& name) const { return window.folder + name; }
  void put(const QString& name, const QByteArray& text) {
    quillet::writeWholeFile(QFile::encodeName(path(name)).toStdString(),
                            ("{\\rtf1\\ansi " + text + "\\par}").toStdString());
  }
  std::string lockOf(const QString& name) const {
    return quillet::lockFilePath(QFile::encodeName(path(name)).toStdString());
  }
  bool editorReady() const { return form.isActiveWindow() && form.reEditor->hasFocus(); }
  /// The question box up, asking `text` (its start).
  static bool asking(const QString& text) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    return box && box->isActiveWindow() && box->text().startsWith(text);
  }
  static bool dialogFocus(QWidget* widget) {
    return FileDialog && FileDialog->isActiveWindow() && QApplication::focusWidget() == widget;
  }
  /// The save dialog answered by keys, once Ctrl+S brought it up: from the
  /// name box (the document's name in it) to the type box, the rich-text
  /// line, on to OK and Space.
  static std::vector<KeyScript::Step> saveAsRichText(const QString& name) {
    QStringList pickRichText = keys({"Home"});
    for (int i = 1; i < skRichText; ++i) pickRichText << "Down";
    return {
        {"the save dialog's name box",
         [] { return FileDialog && dialogFocus(FileDialog->ebFilename); }, send(keys({"Tab"}))},
        {"the type box", [] { return FileDialog && dialogFocus(FileDialog->cbFilters); },
         send(pickRichText)},
        {"rich text chosen",
         [name] {
           return FileDialog && FileDialog->cbFilters->currentIndex() == skRichText - 1 &&
                  FileDialog->ebFilename->text() == name;
         },
         send(keys({"Tab"}))},
        {"the OK button", [] { return FileDialog && dialogFocus(FileDialog->btnOK); },
         send(keys({"space"}))},
    };
  }
  /// A step's keys, the same whenever it is ready.
  static std::function<QStringList()> send(const QStringList& args) {
    return [args] { return args; };
  }

  /// Runs `script` to its end; a step never reached inside a modal dialog
  /// would hold the test in the dialog's loop, so after 50 seconds the
  /// dialogs are closed. Returns what was waited for when it stuck.
  QString run(KeyScript& script) {
    QString stuck;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      if (stuck.isEmpty()) stuck = "waiting for " + script.waitingFor() + state();
      watchdog.setInterval(500);
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    watchdog.start(50000);
    const bool done =
        QTest::qWaitFor([&] { return script.done() && !QApplication::activeModalWidget(); }, 60000);
    watchdog.stop();
    if (!stuck.isEmpty()) return stuck;
    return done ? QString() : "not done: waiting for " + script.waitingFor() + state();
  }
  QString state() const {
    QWidget* focus = QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    return " (modal " + (modal ? modal->windowTitle() : QString("none")) + ", focus " +
           (focus ? focus->metaObject()->className() : "none") + ", text \"" +
           form.reEditor->Text() + "\", name " + form.State.CurrentFileName + ")";
  }
};

}  // namespace

TEST_F(OtherPrograms, ASyncedCopyArrivesThenASaveAsksAndNoKeepsTheirText) {
  put("novel.rtf", "mine");
  form.documentFiles->OpenFile(path("novel.rtf"));
  KeyScript script(joined(
      {
          {"the editor", [&] { return editorReady(); }, send(keys({"ctrl+End"}))},
          {"the caret at the end", [&] { return form.reEditor->SelStart() == 4; },
           send({"type", "--delay", "60", " more"})},
          {"the typed text", [&] { return form.reEditor->Text() == "mine more"; },
           [&] {
             // The sync service puts the other computer's copy in place.
             QProcess::execute("sh",
                               {"-c", "cd '" + window.folder +
                                          "' && printf '{\\\\rtf1 theirs\\\\par}' > .sync.tmp && "
                                          "mv .sync.tmp novel.rtf"});
             return chord("ctrl", "s");
           }},
      },
      saveAsRichText("novel.rtf"),
      {
          {"the question",
           [&] { return asking("novel.rtf was changed by another program since you opened it."); },
           send(keys({"Return"}))},  // No is the default
          {"the dialog again with the name",
           [&] {
             return FileDialog && dialogFocus(FileDialog->ebFilename) &&
                    FileDialog->ebFilename->text() == "novel.rtf";
           },
           send(keys({"Tab", "Tab", "Tab"}))},
          {"the Cancel button", [&] { return FileDialog && dialogFocus(FileDialog->btnCancel); },
           send(keys({"space"}))},
      }));
  const QString stuck = run(script);
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  EXPECT_EQ(QString::fromStdString(quillet::readWholeFile(path("novel.rtf").toStdString())),
            "{\\rtf1 theirs\\par}");
  EXPECT_EQ(form.reEditor->Text(), "mine more");
  EXPECT_TRUE(form.State.DocumentModified);
}

TEST_F(OtherPrograms, LibreOfficesLockIsHonouredAndACopyOpens) {
  put("theirs.rtf", "their text");
  const std::string recorded =
      quillet::readWholeFile(std::string(QUILLET_TEST_DATA) + "/libreoffice/lock-recorded-7.4");
  quillet::writeWholeFile(lockOf("theirs.rtf"), recorded);
  KeyScript script({
      {"the editor", [&] { return editorReady(); },
       [&] {
         // Opened as the command line opens a file; the question is the user's.
         QTimer::singleShot(0, &form, [&] { form.documentFiles->OpenFile(path("theirs.rtf")); });
         return QStringList{"sleep", "0.1"};
       }},
      {"the question", [&] { return asking("theirs.rtf is being edited by root since "); },
       send(chord("alt", "c"))},  // Open a &Copy
  });
  const QString stuck = run(script);
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.reEditor->Text() == "their text"; }, 5000))
      << state().toStdString();
  EXPECT_EQ(form.State.CurrentFileName, "untitled.rtf");
  EXPECT_TRUE(form.State.DocumentModified);
  EXPECT_EQ(quillet::readWholeFile(lockOf("theirs.rtf")), recorded) << "their lock is theirs";
}

TEST_F(OtherPrograms, TheWindowsLockIsThereWhileOpenAndGoneAfterClose) {
  put("novel.rtf", "text");
  form.documentFiles->OpenFile(path("novel.rtf"));
  const auto entry = quillet::parseLockEntry(quillet::readWholeFile(lockOf("novel.rtf")));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->host, quillet::currentLockOwner("").host);
  KeyScript script({{"the editor", [&] { return editorReady(); }, send(chord("alt", "F4"))}});
  const QString stuck = run(script);
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(lockOf("novel.rtf"))));
}

TEST_F(OtherPrograms, ASaveThenEarlierVersionsByKeysRestoresTheEarlierText) {
  put("novel.rtf", "first draft");
  form.documentFiles->OpenFile(path("novel.rtf"));
  auto versionsDialog = [] {
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->objectName() == "EarlierVersions" && modal->isActiveWindow() ? modal
                                                                                        : nullptr;
  };
  KeyScript script(joined(
      {
          {"the editor", [&] { return editorReady(); }, send(keys({"ctrl+a"}))},
          {"all selected", [&] { return form.reEditor->SelLength() >= 11; },
           send({"type", "--delay", "60", "second"})},
          {"the new text", [&] { return form.reEditor->Text() == "second"; },
           send(chord("ctrl", "s"))},
      },
      saveAsRichText("novel.rtf"),
      {
          {"the file saved",
           [&] { return !FileDialog && editorReady() && !form.State.DocumentModified; },
           send(keys({"Menu"}))},
          {"the context menu", [&] { return form.PopupMenu1.menu->isVisible(); },
           [&] {
             // Down from the top, once for every entry up to this one.
             QStringList args = keys({});
             for (QAction* a : form.PopupMenu1.menu->actions()) {
               if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
               args << "Down";
               if (a->objectName() == "pmEarlierVersions") break;
             }
             return args;
           }},
          {"Earlier Versions... picked",
           [&] {
             QAction* a = form.PopupMenu1.menu->activeAction();
             return a && a->text() == "Earlier Versions...";
           },
           send(keys({"Return"}))},
          {"the versions listed, newest first",
           [&] {
             QWidget* d = versionsDialog();
             auto* list = d ? d->findChild<QTreeWidget*>("versionList") : nullptr;
             return list && list->hasFocus() && list->currentItem() &&
                    list->currentItem()->text(2) == "first draft";
           },
           send(keys({"Return"}))},  // Open as New Document
      }));
  const QString stuck = run(script);
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.reEditor->Text() == "first draft"; }, 5000))
      << state().toStdString();
  EXPECT_EQ(form.State.CurrentFileName, "untitled.rtf");
  EXPECT_TRUE(form.State.DocumentModified);
  EXPECT_TRUE(QString::fromStdString(quillet::readWholeFile(path("novel.rtf").toStdString()))
                  .contains("second"));
}
