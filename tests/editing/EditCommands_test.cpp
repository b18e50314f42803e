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
  w.load({{"hello world", fmt({"Arial", 10})}});
  clipboard()->setText("before");
  w.editor->setSelStart(3);
  QTest::mouseClick(w.button(Command::Cut), Qt::LeftButton);
  EXPECT_EQ(clipboard()->text(), "before");
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_TRUE(w.state.DocumentModified);

  w.state.DocumentModified = false;
  clipboard()->clear();
  QTest::mouseClick(w.button(Command::Paste), Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(EditCommands, CutCopyPasteMoveTextWithoutRefreshingTheStatusBar) {
  EditingWindow w;
  w.load({{"hello world", fmt({"Arial", 10})}});
  w.status->UpdateStatusBar();
  w.select(0, 6);
  QTest::mouseClick(w.button(Command::Copy), Qt::LeftButton);
  EXPECT_EQ(clipboard()->text(), "hello ");
  EXPECT_FALSE(w.state.DocumentModified);
  QTest::mouseClick(w.button(Command::Cut), Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "world");
  w.editor->setSelStart(5);
  QTest::mouseClick(w.button(Command::Paste), Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "worldhello ");
  EXPECT_EQ(w.statusBar1->Panel(1).Text, "Lines: 1     Chars: 11");
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 1");
}

TEST(EditCommands, DeleteAndUndoMarkModifiedOnlyWhenTheyChangeSomething) {
  EditingWindow w;
  w.load({{"hello world", fmt({"Arial", 10})}});
  QTest::mouseClick(w.button(Command::Undo), Qt::LeftButton);  // nothing recorded since the load
  EXPECT_FALSE(w.state.DocumentModified);
  w.editor->setSelStart(5);
  QTest::mouseClick(w.button(Command::Delete), Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_FALSE(w.state.DocumentModified);

  w.select(5, 6);
  QTest::mouseClick(w.button(Command::Delete), Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello");
  EXPECT_TRUE(w.state.DocumentModified);

  // The deletion can be undone, and undoing is itself a change.
  w.state.DocumentModified = false;
  QTest::mouseClick(w.button(Command::Undo), Qt::LeftButton);
  EXPECT_EQ(w.editor->Text(), "hello world");
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(EditCommands, UndoAfterTypingKeepsTheDocumentModified) {
  EditingWindow w;
  w.load({{"abc", fmt({"Arial", 10})}});
  w.editor->setSelStart(3);
  QTest::keyClicks(w.editor, "de");
  ASSERT_TRUE(w.state.DocumentModified);
  QTest::mouseClick(w.button(Command::Undo), Qt::LeftButton);
  EXPECT_NE(w.editor->Text(), "abcde");
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(EditCommands, PopupMenuServesTheSameCommands) {
  EditingWindow w;
  const EditPopupMenu built = buildPopupMenu(&w.window, *w.commands);
  QMenu* menu = built.menu;
  QStringList captions;
  for (QAction* a : menu->actions()) {
    captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_TRUE(a->isEnabled());
  }
  EXPECT_EQ(captions, QStringList({"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All",
                                   "-", "Earlier Versions...", "-", "Book Panel",
                                   "Smart Punctuation in Selection", "-", "Book Properties..."}));
  // Each item the menu hands back is the one of its name.
  auto item = [&](QAction* a, const char* name) {
    EXPECT_EQ(a, menu->findChild<QAction*>(name)) << name;
    return a;
  };

  w.load({{"hello world", fmt({"Arial", 10})}});
  item(built.items.at(Command::SelectAll), "pmSelectAll")->trigger();
  EXPECT_EQ(w.editor->SelLength(), 11);
  w.select(0, 6);
  item(built.items.at(Command::Delete), "pmDelete")->trigger();
  EXPECT_EQ(w.editor->Text(), "world");
  EXPECT_TRUE(w.state.DocumentModified);
  item(built.items.at(Command::Undo), "pmUndo")->trigger();
  EXPECT_EQ(w.editor->Text(), "hello world");
  w.select(0, 5);
  item(built.items.at(Command::Copy), "pmCopy")->trigger();
  EXPECT_EQ(clipboard()->text(), "hello");
  item(built.items.at(Command::Cut), "pmCut")->trigger();
  item(built.items.at(Command::Paste), "pmPaste")->trigger();
  EXPECT_EQ(w.editor->Text(), "hello world");
}

TEST(EditCommands, RightClickOpensThePopupMenuWithNothingSelected) {
  EditingWindow w;
  w.showActive();
  QMenu* menu = buildPopupMenu(&w.window, *w.commands).menu;
  EditCommands::AttachPopupMenu(w.editor, menu);
  w.editor->setSelStart(0);
  const QPoint at(10, 10);
  QContextMenuEvent e(QContextMenuEvent::Mouse, at, w.editor->viewport()->mapToGlobal(at));
  QApplication::sendEvent(w.editor->viewport(), &e);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

}  // namespace
