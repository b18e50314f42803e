// Edit commands from the tool bar and the popup menu: clipboard, delete,
// undo, select all, and which of them mark the document as modified.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>

#include "support/EditingWindow.h"

namespace {

QClipboard* clipboard() {
  return QGuiApplication::clipboard();
}

TEST(EditCommands, CutAndPasteMarkModifiedEvenWhenTheyDoNothing) {
  EditingWindow w;
  w.load({{"hello world", fmt("Arial", 10)}});
  clipboard()->setText("before");
  w.editor->setSelStart(3);
  QTest::mouseClick(w.controls.sbCut, Qt::LeftButton);
  EXPECT_EQ(clipboard()->text(), "before");
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_TRUE(w.state.DocumentModified);

  w.state.DocumentModified = false;
  clipboard()->clear();
  QTest::mouseClick(w.controls.sbPaste, Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(EditCommands, CutCopyPasteMoveTextWithoutRefreshingTheStatusBar) {
  EditingWindow w;
  w.load({{"hello world", fmt("Arial", 10)}});
  w.status->UpdateStatusBar();
  w.select(0, 6);
  QTest::mouseClick(w.controls.sbCopy, Qt::LeftButton);
  EXPECT_EQ(clipboard()->text(), "hello ");
  EXPECT_FALSE(w.state.DocumentModified);
  QTest::mouseClick(w.controls.sbCut, Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "world");
  w.editor->setSelStart(5);
  QTest::mouseClick(w.controls.sbPaste, Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "worldhello ");
  EXPECT_EQ(w.statusBar1->Panel(1).Text, "Lines: 1     Chars: 11");
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 1");
}

TEST(EditCommands, DeleteAndUndoMarkModifiedOnlyWhenTheyChangeSomething) {
  EditingWindow w;
  w.load({{"hello world", fmt("Arial", 10)}});
  QTest::mouseClick(w.controls.sbUndo, Qt::LeftButton);  // nothing recorded since the load
  EXPECT_FALSE(w.state.DocumentModified);
  w.editor->setSelStart(5);
  QTest::mouseClick(w.controls.sbDelete, Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_FALSE(w.state.DocumentModified);

  w.select(5, 6);
  QTest::mouseClick(w.controls.sbDelete, Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello");
  EXPECT_TRUE(w.state.DocumentModified);

  // The deletion can be undone, and undoing is itself a change.
  w.state.DocumentModified = false;
  QTest::mouseClick(w.controls.sbUndo, Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(EditCommands, UndoAfterTypingKeepsTheDocumentModified) {
  EditingWindow w;
  w.load({{"abc", fmt("Arial", 10)}});
  w.editor->setSelStart(3);
  QTest::keyClicks(w.editor, "de");
  ASSERT_TRUE(w.state.DocumentModified);
  QTest::mouseClick(w.controls.sbUndo, Qt::LeftButton);
  EXPECT_NE(w.editor->Text(), "abcde");
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(EditCommands, PopupMenuServesTheSameCommands) {
  EditingWindow w;
  const EditPopupMenu built = w.edits->BuildPopupMenu(&w.window);
  QMenu* menu = built.menu;
  QStringList captions;
  for (QAction* a : menu->actions()) {
    captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_TRUE(a->isEnabled());
  }
  EXPECT_EQ(captions,
            QStringList({"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
  // Each item the menu hands back is the one of its name.
  auto item = [&](QAction* a, const char* name) {
    EXPECT_EQ(a, menu->findChild<QAction*>(name)) << name;
    return a;
  };

  w.load({{"hello world", fmt("Arial", 10)}});
  item(built.pmSelectAll, "pmSelectAll")->trigger();
  EXPECT_EQ(w.editor->SelLength(), 11);
  w.select(0, 6);
  item(built.pmDelete, "pmDelete")->trigger();
  EXPECT_EQ(w.editor->Text(), "world");
  EXPECT_TRUE(w.state.DocumentModified);
  item(built.pmUndo, "pmUndo")->trigger();
  EXPECT_EQ(w.editor->Text(), "hello world");
  w.select(0, 5);
  item(built.pmCopy, "pmCopy")->trigger();
  EXPECT_EQ(clipboard()->text(), "hello");
  item(built.pmCut, "pmCut")->trigger();
  item(built.pmPaste, "pmPaste")->trigger();
  EXPECT_EQ(w.editor->Text(), "hello world");
}

TEST(EditCommands, RightClickOpensThePopupMenuWithNothingSelected) {
  EditingWindow w;
  w.showActive();
  QMenu* menu = w.edits->BuildPopupMenu(&w.window).menu;
  EditCommands::AttachPopupMenu(w.editor, menu);
  w.editor->setSelStart(0);
  const QPoint at(10, 10);
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, w.editor->viewport()->mapToGlobal(at));
  QApplication::sendEvent(w.editor->viewport(), &e);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

}  // namespace
