// The find and replace dialogs under the real keyboard and window manager:
// Enter in a dialog finds on and on without ever typing into the document,
// the match shows clear of the dialog, closing the dialog hands the keyboard
// back to the editor with the match selected, and text typed straight after
// Ctrl+F or Ctrl+H lands in the dialog's box.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/Keys.h"
#include "desktop/ProgramWindow.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"

namespace {

struct FindKeys : ::testing::Test {
  std::unique_ptr<desktop::ProgramWindow> program;
  TForm1* form = nullptr;
  TFindDialog* find = nullptr;
  TReplaceDialog* replace = nullptr;

  void SetUp() override {
    program = std::make_unique<desktop::ProgramWindow>();
    form = &program->form;
    find = form->searchCommands->FindDialog1();
    replace = form->searchCommands->ReplaceDialog1();
    backToEditor();
  }
  void TearDown() override {
    form->State.DocumentModified = false;
    form->close();
  }

  /// The main window active with the keyboard in the editor.
  void backToEditor() {
    form->activateWindow();
    form->reEditor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->isActiveWindow() && form->reEditor->hasFocus(); }, 5000));
  }
  static bool becomesActive(QWidget* w) {
    return QTest::qWaitFor([w] { return w->isActiveWindow(); }, 5000);
  }
  void expectSelection(int start, int length) {
    EXPECT_EQ(form->reEditor->SelStart(), start);
    EXPECT_EQ(form->reEditor->SelLength(), length);
  }
  /// The selection's place on the screen.
  QRect matchOnScreen() const {
    TRichEdit* e = form->reEditor;
    QTextCursor a = e->textCursor(), b = e->textCursor();
    a.setPosition(a.selectionStart());
    b.setPosition(b.selectionEnd());
    const QRect r = e->cursorRect(a).united(e->cursorRect(b));
    return QRect(e->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QRect editorOnScreen() const {
    QWidget* v = form->reEditor->viewport();
    return QRect(v->mapToGlobal(QPoint(0, 0)), v->size());
  }
};

}  // namespace

TEST_F(FindKeys, EnterFindsOnAndNeverTypesIntoTheDocument) {
  const QString text = "one two one\r\nthree one four\r\none five";
  form->reEditor->setText(text);
  desktop::chord("ctrl", "f");
  ASSERT_TRUE(becomesActive(find));
  desktop::typeText("one");

  // Four matches, five Enters: the last one finds nothing more.
  const int starts[] = {0, 8, 19, 29, 29};
  for (int start : starts) {
    desktop::press("Return");
    SCOPED_TRACE(start);
    EXPECT_EQ(form->reEditor->Text().toStdString(), text.toStdString())
        << "Enter typed into the document";
    expectSelection(start, 3);
    EXPECT_TRUE(find->isActiveWindow());
    EXPECT_FALSE(form->reEditor->hasFocus());
  }

  // Esc closes the dialog; the editor has the keyboard, the match selected.
  desktop::press("Escape");
  EXPECT_FALSE(find->isVisible());
  ASSERT_TRUE(becomesActive(form));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->reEditor->hasFocus(); }, 2000));
  expectSelection(29, 3);
  EXPECT_EQ(form->reEditor->Text().toStdString(), text.toStdString());
}

TEST_F(FindKeys, ReplaceKeepsTheKeyboardUntilTheDialogCloses) {
  form->reEditor->setText("one two one");
  desktop::chord("ctrl", "h");
  ASSERT_TRUE(becomesActive(replace));
  desktop::typeText("one");
  desktop::press("Tab");
  desktop::typeText("1");
  desktop::press("Return", 2);  // Find Next, twice
  expectSelection(8, 3);
  EXPECT_TRUE(replace->isActiveWindow());

  desktop::clickOn(*replace->findChild<QPushButton*>("btnReplace"));
  EXPECT_EQ(form->reEditor->Text().toStdString(), "one two 1");
  EXPECT_TRUE(replace->isActiveWindow());
  EXPECT_FALSE(form->reEditor->hasFocus());

  // The close box of the frame: the editor has the keyboard again.
  desktop::clickOn(*replace->findChild<QPushButton*>("btnFindNext"));
  expectSelection(0, 3);
  desktop::chord("alt", "F4");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !replace->isVisible(); }, 5000));
  ASSERT_TRUE(becomesActive(form));
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->reEditor->hasFocus(); }, 2000));
  expectSelection(0, 3);
  desktop::typeText("x");
  EXPECT_EQ(form->reEditor->Text().toStdString(), "x two 1");
}

TEST_F(FindKeys, EachMatchShowsClearOfTheDialog) {
  // A match on every line, a little way in: many of them lie where the
  // dialog opens, the later ones below the window's lower edge.
  QString text;
  for (int i = 0; i < 60; ++i) text += QString("line %1 of some text, then target\r\n").arg(i, 2);
  form->reEditor->setText(text);
  form->reEditor->setSelStart(0);
  desktop::chord("ctrl", "f");
  ASSERT_TRUE(becomesActive(find));
  desktop::typeText("target");
  const int lineLength = int(text.indexOf("\r\n")) + 2;
  for (int i = 0; i < 60; i += 7) {
    // A selection at line i's start: the search starts there.
    form->reEditor->Select(i * lineLength, 1);
    desktop::press("Return");
    SCOPED_TRACE(i);
    ASSERT_EQ(form->reEditor->SelText(), "target");
    ASSERT_TRUE(find->isActiveWindow());
    const QRect frame = desktop::settledFrame(*find);
    const QRect match = matchOnScreen();
    EXPECT_TRUE(editorOnScreen().contains(match)) << "the match is not in view";
    EXPECT_FALSE(frame.intersects(match)) << "the match is under the dialog";
  }
}

TEST_F(FindKeys, TypingStraightAfterTheShortcutGoesIntoTheDialog) {
  const QString text = "some text";
  form->reEditor->setText(text);
  // Ctrl let go a moment after the letter, the typing straight after: the
  // release of Ctrl used to reach the editor before the window manager had
  // activated the new dialog, and took the keyboard back to the editor; and
  // letters typed before the activation went into the document.
  // The race was lost now and then: try a few times, each dialog opened anew.
  // The window's loop is kept slow, as on a loaded machine, so that a key
  // release comes in before the window manager has answered the dialog.
  QTimer slow;
  slow.setInterval(1);
  QObject::connect(&slow, &QTimer::timeout, [] { QThread::msleep(40); });
  for (int attempt = 0; attempt < 5; ++attempt) {
    for (TFindDialog* d : {static_cast<TFindDialog*>(replace), find}) {
      slow.start();
      SCOPED_TRACE(testing::Message() << d->windowTitle().toStdString() << " " << attempt);
      desktop::xdo({"keydown", "ctrl", "sleep", "0.05", "key", "--delay", "50",
                    d == find ? "f" : "h", "sleep", "0.01", "keyup", "ctrl", "sleep", "0.0", "type",
                    "--delay", "50", "abc"});
      slow.stop();
      auto* box = d->findChild<QLineEdit*>("ebFindWhat");
      (void)QTest::qWaitFor([&] { return box->text() == "abc"; }, 2000);
      QTest::qWait(200);
      EXPECT_EQ(box->text().toStdString(), "abc");
      EXPECT_EQ(form->reEditor->Text().toStdString(), text.toStdString())
          << "typed into the document";
      EXPECT_TRUE(d->isActiveWindow());
      form->reEditor->setText(text);
      box->clear();
      d->reject();
      backToEditor();
    }
  }
}
