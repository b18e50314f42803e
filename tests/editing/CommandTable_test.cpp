// The command table's own rules: which row a key release finds, and rows
// that other commands cannot be added against.
#include <gtest/gtest.h>

#include <QKeySequence>
#include <optional>
#include <set>

#include "editing/CommandTable.h"

namespace {

TEST(CommandTable, AKeyReleaseFindsTheRowThatAsksForMostOfTheHeldModifiers) {
  struct Row {
    const char* name;
    int key;
    TShiftState held;
    std::optional<Command> want;
  };
  const Row rows[] = {
      {"Ctrl+B", 'B', ssCtrl, Command::Bold},
      {"more modifiers than the row asks for", 'B', ssCtrl | ssShift | ssAlt, Command::Bold},
      {"the letter alone", 'B', 0, std::nullopt},
      {"Ctrl let go first", 'B', ssShift, std::nullopt},
      {"Ctrl+Z is Undo's, which works on the press", 'Z', ssCtrl, Command::Undo},
      {"Ctrl+Shift+Z is Redo's second key", 'Z', ssCtrl | ssShift, Command::Redo},
      {"Ctrl+Y", 'Y', ssCtrl, Command::Redo},
      {"Ctrl+E centres", 'E', ssCtrl, Command::AlignCenter},
      {"Del, the editor's own key", vk::Delete, 0, Command::Delete},
      {"a key without a virtual-key code", 0, ssCtrl, std::nullopt},
      {"the Ctrl key itself", vk::Control, 0, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const CommandRow* found = commandForRelease(r.key, r.held);
    ASSERT_EQ(found != nullptr, r.want.has_value());
    if (found) {
      EXPECT_EQ(found->id, *r.want);
    }
  }
}

TEST(CommandTable, EveryRowIsComplete) {
  std::set<int> keys;
  std::set<Command> ids;
  for (const CommandRow& row : commandTable()) {
    SCOPED_TRACE(row.button ? row.button : "a command without a button");
    EXPECT_TRUE(ids.insert(row.id).second) << "a second row of one command";
    EXPECT_NE(row.run, nullptr);
    if (row.button) {
      EXPECT_NE(row.hint, nullptr);
      EXPECT_TRUE(row.caption || row.glyph != Glyph::None);
    }
    if (row.menuItem) {
      EXPECT_NE(row.menuCaption, nullptr);
    }
    // A key the editor applies on its press must not run again on its release.
    if (row.press) {
      EXPECT_NE(row.release, OnRelease::Always);
    }
    // A window's key is its menu item's shortcut, and only that: without an
    // item it would be no key at all, and with a key layer it would run twice.
    if (row.windowKey) {
      EXPECT_NE(row.menuItem, nullptr);
      EXPECT_EQ(row.press, nullptr);
      EXPECT_EQ(row.release, OnRelease::Nothing);
    }
    for (QKeyCombination k : {row.key, row.otherKey}) {
      if (k.key() != Qt::Key_unknown) {
        EXPECT_TRUE(keys.insert(k.toCombined()).second)
            << QKeySequence(k).toString().toStdString() << " belongs to two commands";
      }
    }
  }
}

}  // namespace
