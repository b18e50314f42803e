// Formatting under the real keyboard: a format given to the whole document
// reaches its empty last line, and after an undo of a format (by key, tool
// button or menu) the tool bar shows the format at the caret.
#include <gtest/gtest.h>
#include <QColorDialog>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/Keys.h"
#include "desktop/ProgramWindow.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

namespace {

struct FormatKeys : ::testing::Test {
  std::unique_ptr<desktop::ProgramWindow> program;
  TForm1* form = nullptr;

  void SetUp() override {
    program = std::make_unique<desktop::ProgramWindow>();
    form = &program->form;
    ASSERT_TRUE(program->focusEditor());
  }
  void TearDown() override {
    form->State.DocumentModified = false;
    form->close();
  }

  /// Clicks the colour button and picks `colour` in the picker.
  void colourBy(QColor colour) {
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!picker || !picker->isVisible()) return;
      poll.stop();
      picker->setCurrentColor(colour);
      picker->accept();
    });
    poll.start();
    desktop::clickOn(*form->controls().button(Command::Color));
    EXPECT_FALSE(poll.isActive()) << "no colour picker was shown";
  }
  /// The attributes of the characters from `start` on.
  quillet::CharFormat formatAt(int start) {
    form->reEditor->Select(start, 1);
    return form->reEditor->SelAttributes().format();
  }
};

}  // namespace

TEST_F(FormatKeys, AFormatOfTheWholeDocumentReachesItsEmptyLastLine) {
  desktop::typeText("alpha");
  desktop::chord("shift", "Home");
  colourBy(Qt::red);
  desktop::press("End");
  desktop::press("Return");
  desktop::typeText("beta");
  desktop::press("Return");
  desktop::chord("ctrl", "a");
  colourBy(Qt::black);
  desktop::chord("ctrl", "End");
  desktop::typeText("gamma");

  ASSERT_EQ(form->reEditor->Text(), "alpha\r\nbeta\r\ngamma");
  EXPECT_EQ(formatAt(0).color, quillet::clBlack);
  EXPECT_EQ(formatAt(7).color, quillet::clBlack);
  EXPECT_EQ(formatAt(13).color, quillet::clBlack) << "typed on the last line in the old colour";
}

enum class UndoBy { Key, Button, Menu };

class UndoOfAFormat : public FormatKeys, public ::testing::WithParamInterface<UndoBy> {};

TEST_P(UndoOfAFormat, ShowsTheFormatAtTheCaret) {
  desktop::typeText("abc");
  desktop::chord("shift", "Home");
  desktop::chord("ctrl", "b");
  ASSERT_TRUE(form->controls().format.sbBold->Down());
  ASSERT_TRUE(formatAt(0).style & quillet::fsBold);
  form->reEditor->Select(0, 3);

  switch (GetParam()) {
    case UndoBy::Key:
      desktop::chord("ctrl", "z");
      break;
    case UndoBy::Button:
      desktop::clickOn(*form->controls().button(Command::Undo));
      break;
    case UndoBy::Menu: {
      // The context menu's first item is Undo.
      const QStringList p = desktop::at(form->reEditor->viewport()->mapToGlobal(QPoint(200, 150)));
      desktop::xdo({"mousemove", p[0], p[1], "sleep", "0.1", "click", "3", "sleep", "0.4", "key",
                    "Down", "sleep", "0.15", "key", "Return"});
      break;
    }
  }
  ASSERT_FALSE(formatAt(0).style & quillet::fsBold) << "nothing was undone";
  form->reEditor->setSelStart(3);
  EXPECT_FALSE(form->controls().format.sbBold->Down()) << "B stays down over plain text";
  EXPECT_FALSE(form->State.CurrentStyle & quillet::fsBold);

  // New typing is as plain as the tool bar says.
  form->reEditor->setFocus();
  desktop::typeText("d");
  ASSERT_EQ(form->reEditor->Text(), "abcd");
  EXPECT_FALSE(formatAt(3).style & quillet::fsBold);
  EXPECT_FALSE(form->controls().format.sbBold->Down());
}

std::string wayName(const ::testing::TestParamInfo<UndoBy>& info) {
  switch (info.param) {
    case UndoBy::Key:
      return "Key";
    case UndoBy::Button:
      return "Button";
    case UndoBy::Menu:
      return "Menu";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Ways, UndoOfAFormat,
                         ::testing::Values(UndoBy::Key, UndoBy::Button, UndoBy::Menu), wayName);
