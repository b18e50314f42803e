// Spelling with the real keyboard, mouse and window manager: a misspelled
// word typed is marked, a right-click on it offers the spelling, the first
// suggestion chosen with the keyboard replaces it, the saved text has it, and
// Ctrl+Z brings the word back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "richedit/qt/TRichEdit.h"
#include "spelling/qt/LiveSpelling.h"
#include "support/PrivateConfigHome.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

/// Enchant's personal lists go to a folder of the test's own.
[[maybe_unused]] const QString& kConfigHome = test::privateConfigHome.path;

QStringList marked(TRichEdit* editor) {
  QStringList out;
  for (const auto& s : editor->extraSelections()) out << s.cursor.selectedText();
  return out;
}

}  // namespace

TEST(SpellingMenu, TheFirstSuggestionChosenWithTheKeyboardReplacesTheWord) {
  desktop::ProgramWindow window;
  const QString& folder = window.folder;
  TForm1& form = window.form;
  form.activateWindow();
  form.reEditor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));
  auto* live = form.reEditor->findChild<LiveSpelling*>();
  ASSERT_NE(live, nullptr);
  if (!live->enabled()) GTEST_SKIP() << "no dictionary installed";

  desktop::xdo({"type", "--delay", "60", "Teh quick brown fox"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.reEditor->Text() == "Teh quick brown fox"; }, 5000))
      << form.reEditor->Text().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked(form.reEditor) == QStringList{"Teh"}; }, 5000));

  QTextCursor c(form.reEditor->document());
  c.setPosition(1);
  const QPoint teh = form.reEditor->viewport()->mapToGlobal(form.reEditor->cursorRect(c).center());
  desktop::xdo({"mousemove", desktop::at(teh)[0], desktop::at(teh)[1], "click", "3"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().front()->text(), "The");
  desktop::xdo({"key", "--delay", "120", "Down", "Return"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.reEditor->Text() == "The quick brown fox"; }, 5000))
      << form.reEditor->Text().toStdString();
  EXPECT_TRUE(form.State.DocumentModified);
  ASSERT_TRUE(QTest::qWaitFor([&] { return marked(form.reEditor).isEmpty(); }, 5000));

  desktop::answerSaveAsText("fox.txt");
  form.sbSaveClick();
  QFile saved(folder + "fox.txt");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "The quick brown fox\n");  // a text file ends its last line, with LF

  form.activateWindow();
  form.reEditor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));
  desktop::xdo({"keydown", "ctrl", "key", "z", "keyup", "ctrl"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.reEditor->Text() == "Teh quick brown fox"; }, 5000))
      << form.reEditor->Text().toStdString();
  form.State.DocumentModified = false;
}
