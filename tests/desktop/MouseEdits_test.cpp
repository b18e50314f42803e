// Changes made without a key of the user's own count as changes: a middle-click
// paste of the X selection, a word dragged to another place, a drop, an input
// method's commit. Each must make the close ask "Save current document?".
#include <gtest/gtest.h>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextCursor>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/ProgramWindow.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

namespace {

struct MouseEdits : ::testing::Test {
  std::unique_ptr<desktop::ProgramWindow> program;
  TForm1* form = nullptr;
  QStringList asked;

  void SetUp() override {
    program = std::make_unique<desktop::ProgramWindow>();
    form = &program->form;
    // An opened document: the program's own change leaves it unmodified.
    form->reEditor->setText("alpha beta gamma");
    form->State.DocumentModified = false;
    prompts::hooks().yesNoCancel = [this](const QString&, const QString& text) {
      asked << text;
      return prompts::Answer::Cancel;
    };
  }
  void TearDown() override {
    prompts::hooks() = {};
    form->State.DocumentModified = false;
    form->close();
  }

  /// Screen point of the middle of the character at `pos`.
  QPoint at(int pos) const {
    QTextCursor c(form->reEditor->document());
    c.setPosition(pos);
    const QRect r = form->reEditor->cursorRect(c);
    return form->reEditor->viewport()->mapToGlobal(r.center() + QPoint(3, 0));
  }

  /// The close asks whether to save; Cancel keeps the window.
  void expectCloseAsks() {
    EXPECT_TRUE(form->State.DocumentModified);
    EXPECT_FALSE(form->close()) << "closed without asking: the change was lost";
    EXPECT_EQ(asked, QStringList{"Save current document?"});
  }
};

}  // namespace

TEST_F(MouseEdits, AClickChangesNothingAndTheCloseDoesNotAsk) {
  const QPoint p = at(3);
  desktop::xdo({"mousemove", desktop::at(p)[0], desktop::at(p)[1], "click", "1"});
  EXPECT_FALSE(form->State.DocumentModified);
  EXPECT_TRUE(form->close());
  EXPECT_TRUE(asked.isEmpty());
  form->show();
}

TEST_F(MouseEdits, AMiddleClickPasteOfTheSelectionCounts) {
  QGuiApplication::clipboard()->setText("pasted ", QClipboard::Selection);
  const QPoint p = at(6);
  desktop::xdo({"mousemove", desktop::at(p)[0], desktop::at(p)[1], "click", "2"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->reEditor->Text().contains("pasted"); }))
      << form->reEditor->Text().toStdString();
  expectCloseAsks();
}

TEST_F(MouseEdits, AWordDraggedToAnotherPlaceCounts) {
  // Double-click selects "alpha"; it is dragged behind "gamma".
  const QPoint word = at(2), end = at(16) + QPoint(8, 0);
  desktop::xdo({"mousemove", desktop::at(word)[0], desktop::at(word)[1], "click", "--repeat", "2",
                "--delay", "80", "1"});
  ASSERT_EQ(form->reEditor->SelText(), "alpha");
  desktop::xdo({"sleep",
                "0.6",
                "mousedown",
                "1",
                "mousemove_relative",
                "--",
                "12",
                "0",
                "sleep",
                "0.1",
                "mousemove_relative",
                "--",
                "12",
                "0",
                "sleep",
                "0.1",
                "mousemove",
                desktop::at(end)[0],
                desktop::at(end)[1],
                "sleep",
                "0.2",
                "mousemove",
                "--",
                desktop::at(end + QPoint(1, 0))[0],
                desktop::at(end)[1],
                "sleep",
                "0.2",
                "mouseup",
                "1"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->reEditor->Text().startsWith("alpha"); }))
      << "the drag moved nothing";
  EXPECT_EQ(form->reEditor->Text().count("alpha"), 1) << form->reEditor->Text().toStdString();
  expectCloseAsks();
}

TEST_F(MouseEdits, ADropFromAnotherProgramCounts) {
  QMimeData data;
  data.setText("dropped ");
  QWidget* viewport = form->reEditor->viewport();
  const QPoint p = viewport->mapFromGlobal(at(6));
  QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  QDropEvent drop(QPointF(p), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  EXPECT_TRUE(form->reEditor->Text().contains("dropped"));
  expectCloseAsks();
}

TEST_F(MouseEdits, AnInputMethodCommitCounts) {
  form->reEditor->setFocus();
  QInputMethodEvent compose;
  compose.setCommitString(QString::fromUtf8("\xc3\xa9"));  // a dead-key é
  QApplication::sendEvent(form->reEditor, &compose);
  EXPECT_TRUE(form->reEditor->Text().contains(QString::fromUtf8("\xc3\xa9")));
  expectCloseAsks();
}
