// Paragraph formatting: the alignment group and the indent steps.
#include <gtest/gtest.h>

#include "support/EditingWindow.h"

using namespace quillet;

namespace {

TAlignment alignmentAt(TRichEdit* e, int pos) {
  e->setSelStart(pos);
  return e->Paragraph().Alignment();
}

TEST(ParagraphFormatting, AlignmentButtonsAlignEveryTouchedParagraph) {
  EditingWindow w;
  w.load({{"one", fmt({"Arial", 10})}, {"two", fmt({"Arial", 10})}, {"three", fmt({"Arial", 10})}});
  w.select(1, 10);  // from "one" into "three"
  QTest::mouseClick(w.c.sbAlignCenter, Qt::LeftButton);
  EXPECT_TRUE(w.c.sbAlignCenter->Down());
  EXPECT_FALSE(w.c.sbAlignLeft->Down());
  EXPECT_EQ(w.state.CurrentAlignment, taCenter);
  EXPECT_TRUE(w.state.DocumentModified);
  for (int pos : {0, 5, 10}) EXPECT_EQ(alignmentAt(w.editor, pos), taCenter) << pos;

  // Clicking the button that is down keeps it down and marks again.
  w.state.DocumentModified = false;
  w.editor->setSelStart(0);
  QTest::mouseClick(w.c.sbAlignCenter, Qt::LeftButton);
  EXPECT_TRUE(w.c.sbAlignCenter->Down());
  EXPECT_EQ(alignmentAt(w.editor, 0), taCenter);
  EXPECT_TRUE(w.state.DocumentModified);

  QTest::mouseClick(w.c.sbAlignRight, Qt::LeftButton);
  EXPECT_EQ(alignmentAt(w.editor, 0), taRightJustify);
  EXPECT_EQ(w.state.CurrentAlignment, taRightJustify);
  EXPECT_EQ(alignmentAt(w.editor, 5), taCenter);  // only the caret's paragraph
}

TEST(ParagraphFormatting, IndentStepsStayBetweenZeroAndSixSteps) {
  enum Cmd { Inc, Dec };
  struct Row {
    const char* name;
    int first;  // points, as read from a file
    int right;
    Cmd cmd;
    int firstAfter;
    int rightAfter;
    bool modified;
  };
  const Row rows[] = {
      {"increase from 0", 0, 0, Inc, 48, 0, true},
      {"increase from 240", 240, 0, Inc, 288, 0, true},
      {"increase from 288 refused", 288, 30, Inc, 288, 30, false},
      {"increase off-step indent", 36, 0, Inc, 84, 0, true},
      {"increase clears right indent", 48, 30, Inc, 96, 0, true},
      {"decrease from 48", 48, 0, Dec, 0, 0, true},
      {"decrease from 0 refused", 0, 30, Dec, 0, 30, false},
      {"decrease off-step indent stops at 0", 36, 0, Dec, 0, 0, true},
      {"decrease below 0 refused", -12, 0, Dec, -12, 0, false},
      {"decrease clears right indent", 96, 30, Dec, 48, 0, true},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    ParaFormat p;
    p.firstIndent = r.first * kTwipsPerPoint;
    p.rightIndent = r.right * kTwipsPerPoint;
    w.load({{"text", fmt({"Arial", 10})}}, p);
    w.editor->setSelStart(2);
    if (r.cmd == Inc)
      QTest::mouseClick(w.button(Command::IndentIncrease), Qt::LeftButton);
    else
      QTest::mouseClick(w.button(Command::IndentDecrease), Qt::LeftButton);
    EXPECT_EQ(w.editor->Paragraph().FirstIndent(), r.firstAfter) << r.name;
    EXPECT_EQ(w.editor->Paragraph().RightIndent(), r.rightAfter) << r.name;
    EXPECT_EQ(w.state.DocumentModified, r.modified) << r.name;
  }
}

TEST(ParagraphFormatting, OneIndentStepIsOneUndoStep) {
  EditingWindow w;
  ParaFormat p;
  p.rightIndent = 30 * kTwipsPerPoint;
  w.load({{"text", fmt({"Arial", 10})}}, p);
  QTest::mouseClick(w.button(Command::IndentIncrease), Qt::LeftButton);
  ASSERT_TRUE(w.editor->Undo());
  EXPECT_EQ(w.editor->Paragraph().FirstIndent(), 0);
  EXPECT_EQ(w.editor->Paragraph().RightIndent(), 30);
}

}  // namespace
