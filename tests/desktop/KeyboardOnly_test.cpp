// A document written, saved and opened again with the keyboard alone, on a
// real desktop: real key events from the X server through the window
// manager, into the main window and the file dialog.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/KeyScript.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "filedialog/qt/TLsFilelistView27.h"
#include "files/DocumentFiles.h"
#include "files/FileKinds.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

namespace {

using desktop::KeyScript;
const auto chord = &desktop::scriptChord;
const auto keys = &desktop::scriptKeys;

bool dialogFocus(QWidget* (*widget)()) {
  return FileDialog && FileDialog->isActiveWindow() && QApplication::focusWidget() == widget();
}

}  // namespace

TEST(KeyboardOnly, WriteSaveAsRichTextAndOpenAgain) {
  desktop::ProgramWindow window;
  const QString& folder = window.folder;
  TForm1& form = window.form;
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));

  const QString line = "Typed by keys";
  const int richText = [] {
    // The position of the rich-text line in the dialog's type box.
    QStringList lines = QString(kSaveFilters).split("\r\n");
    for (int i = 0; i < lines.size(); ++i)
      if (lines[i].startsWith("Save As Rich Text")) return i;
    return -1;
  }();
  ASSERT_GE(richText, 0);
  QStringList pickRichText = keys({"Home"});
  for (int i = 0; i < richText; ++i) pickRichText << "Down";

  auto editorReady = [&] { return form.isActiveWindow() && form.reEditor->hasFocus(); };
  auto nameBox = [] { return static_cast<QWidget*>(FileDialog->ebFilename); };
  auto typeBox = [] { return static_cast<QWidget*>(FileDialog->cbFilters); };
  auto okButton = [] { return static_cast<QWidget*>(FileDialog->btnOK); };
  auto fileList = [] { return static_cast<QWidget*>(FileDialog->lbFiles->currentView()); };
  const QString saved = folder + "bykeys.rtf";
  auto send = [](QStringList args) { return [args] { return args; }; };

  form.reEditor->setText("something before");
  form.State.DocumentModified = false;
  KeyScript script({
      {"the editor", editorReady, send(chord("ctrl", "n"))},
      {"an empty document", [&] { return editorReady() && form.reEditor->Text().isEmpty(); },
       send({"type", "--delay", "60", line})},
      {"the typed line", [&] { return form.reEditor->Text() == line; },
       send(chord("shift", "Home"))},
      {"the line selected", [&] { return form.reEditor->SelLength() == line.size(); },
       send(chord("ctrl", "b"))},
      {"the bold button down", [&] { return form.controls().format.sbBold->Down(); },
       send(chord("ctrl", "e"))},
      {"the centre button down", [&] { return form.controls().format.sbAlignCenter->Down(); },
       send(chord("ctrl", "s"))},
      {"the save dialog's name box", [&] { return dialogFocus(nameBox); },
       send({"key", "ctrl+a", "type", "--delay", "60", "bykeys.txt"})},
      {"the name typed",
       [&] { return FileDialog && FileDialog->ebFilename->text() == "bykeys.txt"; },
       send(keys({"Tab"}))},
      {"the type box", [&] { return dialogFocus(typeBox); }, send(pickRichText)},
      // The type's extension replaces the typed one.
      {"rich text chosen",
       [&] {
         return FileDialog && FileDialog->cbFilters->currentIndex() == richText &&
                FileDialog->ebFilename->text() == "bykeys.rtf";
       },
       send(keys({"Tab"}))},
      {"the OK button", [&] { return dialogFocus(okButton); }, send(keys({"space"}))},
      {"the file saved",
       [&] {
         return !FileDialog && QFileInfo(saved).isFile() && editorReady() &&
                !form.State.DocumentModified;
       },
       send(chord("ctrl", "n"))},
      {"a new document", [&] { return editorReady() && form.reEditor->Text().isEmpty(); },
       send(chord("ctrl", "o"))},
      {"the open dialog", [&] { return dialogFocus(nameBox); },
       send(keys({"Tab", "Tab", "Tab", "Tab"}))},
      {"the file list", [&] { return dialogFocus(fileList); }, send(keys({"End"}))},
      {"the file's name taken",
       [&] { return FileDialog && FileDialog->ebFilename->text() == "bykeys.rtf"; },
       send(keys({"Return"}))},
  });
  auto state = [&] {
    QWidget* focus = QApplication::focusWidget();
    return "waiting for " + script.waitingFor() + " (file dialog " +
           (FileDialog ? "open" : "closed") + ", name box \"" +
           (FileDialog ? FileDialog->ebFilename->text() : QString()) +
           "\", files: " + QDir(folder).entryList(QDir::Files).join(' ') +
           ", focus: " + (focus ? focus->metaObject()->className() : "none") + ", the window " +
           (form.isActiveWindow() ? "active" : "inactive") + ", modified " +
           (form.State.DocumentModified ? "yes" : "no") + ", active window \"" +
           (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle() : "") +
           "\", text \"" + form.reEditor->Text() + "\")";
  };
  // A step never reached inside a modal dialog would hold the test in the
  // dialog's loop: after 50 seconds the dialogs are closed.
  QString stuck;
  QTimer watchdog;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (stuck.isEmpty()) stuck = state();
    watchdog.setInterval(500);
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  watchdog.start(50000);
  const bool done = QTest::qWaitFor([&] { return script.done() && !FileDialog; }, 60000);
  watchdog.stop();
  ASSERT_TRUE(stuck.isEmpty()) << stuck.toStdString();
  ASSERT_TRUE(done) << state().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.State.CurrentFileName == "bykeys.rtf"; }, 5000));

  // The line as it was typed, bold and centred; Enter's release in the list
  // did not reach the editor as a change.
  EXPECT_EQ(form.reEditor->Text(), line);
  form.reEditor->setSelStart(0);
  form.reEditor->setSelLength(line.size());
  EXPECT_TRUE(form.reEditor->SelAttributes().Style() & quillet::fsBold);
  EXPECT_EQ(form.reEditor->Paragraph().Alignment(), quillet::taCenter);
  EXPECT_FALSE(form.State.DocumentModified);
  EXPECT_EQ(form.CurrentFolder, folder);
  form.State.DocumentModified = false;
}
