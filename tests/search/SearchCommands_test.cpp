// Find and replace driven through the dialogs' own line edits, check boxes
// and buttons: search start, the previous-match rule, no wrap-around, Replace
// and Replace All, the modified flag, undo, and the dialogs' life.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"

namespace {

template <class W>
W* part(QWidget* dialog, const char* name) {
  auto* w = dialog->findChild<W*>(name);
  if (!w) ADD_FAILURE() << "no " << name;
  return w;
}

void setTexts(TFindDialog* d, const QString& findWhat, TFindOptions options) {
  part<QLineEdit>(d, "ebFindWhat")->setText(findWhat);
  part<QCheckBox>(d, "chkWholeWord")->setChecked(options & frWholeWord);
  part<QCheckBox>(d, "chkMatchCase")->setChecked(options & frMatchCase);
}

void click(QWidget* dialog, const char* button) {
  QTest::mouseClick(part<QPushButton>(dialog, button), Qt::LeftButton);
}

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    window.resize(640, 480);
    editor->setGeometry(0, 60, 640, 400);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  void setDocument(const QString& text, int selStart, int selLength) {
    editor->setText(text);
    editor->setSelStart(selStart);
    editor->setSelLength(selLength);
  }
  void expectSelection(int start, int length) {
    EXPECT_EQ(editor->SelStart(), start);
    EXPECT_EQ(editor->SelLength(), length);
  }

  QWidget window;  // stands in for the main window
  TRichEdit* editor = new TRichEdit(&window);
  bool modified = false;
  QPoint anchor{200, 110};
  SearchCommands search{editor, modified, [this] { return anchor; }, &window};
  TFindDialog* find = search.FindDialog1();
  TReplaceDialog* replace = search.ReplaceDialog1();
};

// --- The search and replace table ------------------------------------------

enum class Press { FindNext, ReplaceFindNext, Replace, ReplaceAll };

struct Step {
  Press press;
  const char* text;  ///< the document afterwards
  int selStart, selLength;
};

struct Row {
  const char* name;
  const char* text;
  int selStart, selLength;
  const char* findWhat;
  const char* replaceWith;
  TFindOptions options;
  bool modifiedBefore;
  std::vector<Step> steps;
  bool modifiedAfter;
};

const Row kRows[] = {
    {"ThreeFindNextsThenNothing",
     "one two one",
     0,
     0,
     "one",
     "",
     0,
     false,
     {{Press::FindNext, "one two one", 0, 3},
      {Press::FindNext, "one two one", 8, 3},
      {Press::FindNext, "one two one", 8, 3}},
     false},
    {"CaretAtEndStartsAtTop",
     "one two one",
     11,
     0,
     "one",
     "",
     0,
     false,
     {{Press::FindNext, "one two one", 0, 3}},
     false},
    // With match case off the selected "One" is a match of "one", so the
    // search goes on behind it (it used to find "One" again and again).
    {"CaseOffGoesOnBehindAMatchOfAnotherCase",
     "One one ONE",
     0,
     0,
     "one",
     "",
     0,
     false,
     {{Press::FindNext, "One one ONE", 0, 3},
      {Press::FindNext, "One one ONE", 4, 3},
      {Press::FindNext, "One one ONE", 8, 3},
      {Press::FindNext, "One one ONE", 8, 3}},
     false},
    // With match case on, a selected "ONE" is no match of "one": the search
    // starts at it and finds the next "one".
    {"CaseOnSelectionOfAnotherCaseIsNoMatch",
     "ONE one",
     0,
     3,
     "one",
     "",
     frMatchCase,
     false,
     {{Press::FindNext, "ONE one", 4, 3}, {Press::FindNext, "ONE one", 4, 3}},
     false},
    // Replace's Find Next goes on by the same rule; Replace then takes the
    // match selected, whatever its case.
    {"ReplaceAfterFindNextOfAnotherCase",
     "One one",
     0,
     0,
     "one",
     "two",
     0,
     false,
     {{Press::ReplaceFindNext, "One one", 0, 3},
      {Press::ReplaceFindNext, "One one", 4, 3},
      {Press::Replace, "One two", 7, 0},
      {Press::ReplaceFindNext, "One two", 0, 3},
      {Press::Replace, "two two", 3, 0}},
     true},
    {"WholeWordSkipsPrefix",
     "one on",
     0,
     0,
     "on",
     "",
     frWholeWord,
     false,
     {{Press::FindNext, "one on", 4, 2}},
     false},
    {"SearchStartsAtSelectionStart",
     "one two one",
     4,
     7,
     "one",
     "",
     0,
     false,
     {{Press::FindNext, "one two one", 8, 3}},
     false},
    {"NoMatchKeepsSelection",
     "one two one",
     4,
     3,
     "three",
     "",
     0,
     false,
     {{Press::FindNext, "one two one", 4, 3}},
     false},
    {"BreakCountsTwo",
     "one\r\ntwo one",
     0,
     0,
     "one",
     "1",
     0,
     false,
     {{Press::FindNext, "one\r\ntwo one", 0, 3},
      {Press::FindNext, "one\r\ntwo one", 9, 3},
      {Press::ReplaceAll, "one\r\ntwo 1", 10, 0}},
     true},
    {"ReplaceTwiceStartsAtTopEachTime",
     "cat hat cat",
     0,
     0,
     "cat",
     "dog",
     0,
     false,
     {{Press::Replace, "dog hat cat", 3, 0}, {Press::Replace, "dog hat dog", 11, 0}},
     true},
    {"ReplaceTakesTheFoundMatch",
     "cat hat cat",
     0,
     0,
     "cat",
     "dog",
     0,
     false,
     {{Press::ReplaceFindNext, "cat hat cat", 0, 3},
      {Press::ReplaceFindNext, "cat hat cat", 8, 3},
      {Press::Replace, "cat hat dog", 11, 0}},
     true},
    {"ReplaceAllNeverRescansReplacement",
     "aa",
     0,
     0,
     "a",
     "ba",
     0,
     false,
     {{Press::ReplaceAll, "baba", 4, 0}},
     true},
    {"ReplaceAllDoesNotJoinAcrossReplacement",
     "aaaa",
     0,
     0,
     "aa",
     "a",
     0,
     false,
     {{Press::ReplaceAll, "aa", 2, 0}},
     true},
    {"ReplaceAllByNothing", "xyx", 0, 0, "x", "", 0, false, {{Press::ReplaceAll, "y", 1, 0}}, true},
    // Half a break is no match: Replace All used to replace it for ever.
    {"ReplaceAllOfHalfABreakFindsNothing",
     "a\r\nb",
     0,
     0,
     "\r",
     "",
     0,
     false,
     {{Press::ReplaceAll, "a\r\nb", 0, 0}},
     false},
    {"ReplaceAllFromSelectionStart",
     "x1 x2 x3",
     3,
     5,
     "x",
     "y",
     0,
     false,
     {{Press::ReplaceAll, "x1 y2 y3", 7, 0}},
     true},
    {"ReplaceAllMatchCase",
     "Aa",
     0,
     0,
     "a",
     "b",
     frMatchCase,
     false,
     {{Press::ReplaceAll, "Ab", 2, 0}},
     true},
    {"ReplaceAllWholeWord",
     "cat cats cat",
     0,
     0,
     "cat",
     "dog",
     frWholeWord,
     false,
     {{Press::ReplaceAll, "dog cats dog", 12, 0}},
     true},
    {"ReplaceFindsNothing",
     "abc",
     1,
     1,
     "z",
     "y",
     0,
     false,
     {{Press::Replace, "abc", 1, 1}},
     false},
    // Finding nothing must not clear a flag that was already set either.
    {"ReplaceAllFindsNothing",
     "abc",
     1,
     1,
     "z",
     "y",
     0,
     true,
     {{Press::ReplaceAll, "abc", 1, 1}},
     true},
};

void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

class SearchTable : public SearchTest, public ::testing::WithParamInterface<Row> {};

TEST_P(SearchTable, Run) {
  const Row& row = GetParam();
  setDocument(row.text, row.selStart, row.selLength);
  modified = row.modifiedBefore;
  search.ShowFindDialog();
  search.ShowReplaceDialog();
  setTexts(find, row.findWhat, row.options);
  setTexts(replace, row.findWhat, row.options);
  part<QLineEdit>(replace, "ebReplaceWith")->setText(row.replaceWith);

  int n = 0;
  for (const Step& step : row.steps) {
    SCOPED_TRACE(testing::Message() << "step " << ++n);
    switch (step.press) {
      case Press::FindNext:
        click(find, "btnFindNext");
        break;
      case Press::ReplaceFindNext:
        click(replace, "btnFindNext");
        break;
      case Press::Replace:
        click(replace, "btnReplace");
        break;
      case Press::ReplaceAll:
        click(replace, "btnReplaceAll");
        break;
    }
    EXPECT_EQ(editor->Text(), QString(step.text));
    expectSelection(step.selStart, step.selLength);
  }
  EXPECT_EQ(modified, row.modifiedAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, SearchTable, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Search behaviour beyond the table -------------------------------------

TEST_F(SearchTest, ReplaceDialogFindNextUsesItsOwnTextAndOptions) {
  setDocument("One one two", 0, 0);
  search.ShowFindDialog();
  search.ShowReplaceDialog();
  setTexts(find, "one", frMatchCase);
  setTexts(replace, "one", 0);
  click(replace, "btnFindNext");
  expectSelection(0, 3);  // case ignored, as the replace dialog says
  click(find, "btnFindNext");
  expectSelection(4, 3);  // "One" is not the previous match of a case-exact "one"
  setTexts(replace, "two", 0);
  click(replace, "btnFindNext");
  expectSelection(8, 3);
}

TEST_F(SearchTest, TheDialogKeepsTheKeyboardUntilItCloses) {
  // Activation arrives through the event loop; a negative answer waits briefly.
  auto activeIs = [](QWidget* w, int ms = 2000) {
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }, ms);
  };
  setDocument("one two one", 0, 0);
  for (TFindDialog* d : {find, static_cast<TFindDialog*>(replace)}) {
    SCOPED_TRACE(d->windowTitle().toStdString());
    d == find ? search.ShowFindDialog() : search.ShowReplaceDialog();
    setTexts(d, "two", 0);
    ASSERT_TRUE(activeIs(d));
    // Find Next, and for the replace dialog Replace and Replace All: the
    // editor used to take the keyboard, so that the next Enter typed a break
    // over the selected match.
    click(d, "btnFindNext");
    expectSelection(4, 3);
    if (d == replace) {
      part<QLineEdit>(replace, "ebReplaceWith")->setText("two");
      click(replace, "btnReplace");
      click(replace, "btnReplaceAll");
      editor->Select(4, 3);
    }
    EXPECT_FALSE(activeIs(&window, 200));
    EXPECT_FALSE(editor->hasFocus());

    // Closing it (here Esc) hands the keyboard to the editor, the match selected.
    QTest::keyClick(part<QLineEdit>(d, "ebFindWhat"), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(activeIs(&window));
    EXPECT_TRUE(editor->hasFocus());
    expectSelection(4, 3);
  }
  EXPECT_EQ(editor->Text(), "one two one");
}

TEST_F(SearchTest, OneUndoTakesBackReplaceAll) {
  setDocument("a-b-a-b-a", 0, 0);
  search.ShowReplaceDialog();
  setTexts(replace, "a", 0);
  part<QLineEdit>(replace, "ebReplaceWith")->setText("xyz");
  click(replace, "btnReplaceAll");
  ASSERT_EQ(editor->Text(), "xyz-b-xyz-b-xyz");
  EXPECT_TRUE(editor->Undo());
  EXPECT_EQ(editor->Text(), "a-b-a-b-a");
  EXPECT_FALSE(editor->CanUndo());
}

TEST_F(SearchTest, ReplaceCanBeUndone) {
  setDocument("cat hat cat", 0, 0);
  search.ShowReplaceDialog();
  setTexts(replace, "cat", 0);
  part<QLineEdit>(replace, "ebReplaceWith")->setText("dog");
  click(replace, "btnReplace");
  click(replace, "btnReplace");
  ASSERT_EQ(editor->Text(), "dog hat dog");
  EXPECT_TRUE(editor->Undo());
  EXPECT_EQ(editor->Text(), "dog hat cat");
}

// --- The dialogs -----------------------------------------------------------

TEST_F(SearchTest, CommandsNeedASearchText) {
  setDocument("one two", 0, 0);
  search.ShowFindDialog();
  search.ShowReplaceDialog();
  auto* findNext = part<QPushButton>(find, "btnFindNext");
  EXPECT_FALSE(findNext->isEnabled());
  for (const char* b : {"btnFindNext", "btnReplace", "btnReplaceAll"})
    EXPECT_FALSE(part<QPushButton>(replace, b)->isEnabled()) << b;

  // Enter with an empty text does nothing either.
  QTest::keyClick(part<QLineEdit>(find, "ebFindWhat"), Qt::Key_Return);
  expectSelection(0, 0);

  QTest::keyClicks(part<QLineEdit>(find, "ebFindWhat"), "two");
  EXPECT_TRUE(findNext->isEnabled());
  QTest::keyClicks(part<QLineEdit>(replace, "ebFindWhat"), "o");
  for (const char* b : {"btnFindNext", "btnReplace", "btnReplaceAll"})
    EXPECT_TRUE(part<QPushButton>(replace, b)->isEnabled()) << b;
  EXPECT_TRUE(part<QPushButton>(find, "btnCancel")->isEnabled());
}

TEST_F(SearchTest, EnterFindsNextAndEscapeCloses) {
  setDocument("one two one", 0, 0);
  search.ShowFindDialog();
  auto* edit = part<QLineEdit>(find, "ebFindWhat");
  QTest::keyClicks(edit, "one");
  QTest::keyClick(edit, Qt::Key_Return);
  expectSelection(0, 3);
  QTest::keyClick(part<QCheckBox>(find, "chkMatchCase"), Qt::Key_Enter);
  expectSelection(8, 3);
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_FALSE(find->isVisible());
  EXPECT_EQ(editor->Text(), "one two one");
}

TEST_F(SearchTest, ReopeningKeepsTextsAndOptions) {
  search.ShowReplaceDialog();
  setTexts(replace, "cat", frWholeWord | frMatchCase);
  part<QLineEdit>(replace, "ebReplaceWith")->setText("dog");
  click(replace, "btnCancel");
  ASSERT_FALSE(replace->isVisible());
  search.ShowReplaceDialog();
  EXPECT_TRUE(replace->isVisible());
  EXPECT_EQ(replace->FindText(), "cat");
  EXPECT_EQ(replace->ReplaceText(), "dog");
  EXPECT_EQ(replace->Options() & (frWholeWord | frMatchCase), frWholeWord | frMatchCase);

  search.ShowFindDialog();
  setTexts(find, "one", frMatchCase);
  find->close();  // the title bar's close button
  search.ShowFindDialog();
  EXPECT_EQ(find->FindText(), "one");
  EXPECT_EQ(find->Options() & (frWholeWord | frMatchCase), frMatchCase);
}

TEST_F(SearchTest, OpensAtAnchorAndAnOpenDialogStaysWhereItIs) {
  for (TFindDialog* d : {find, static_cast<TFindDialog*>(replace)}) {
    SCOPED_TRACE(d->windowTitle().toStdString());
    auto show = [&] { d == find ? search.ShowFindDialog() : search.ShowReplaceDialog(); };
    anchor = {200, 110};
    show();
    EXPECT_EQ(d->pos(), anchor);

    d->move(420, 300);  // the user drags it away
    anchor = {230, 120};
    // Back in the editor, the shortcut again: the dialog must not take the
    // focus that the shortcut hands back to the editor.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }));
    show();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->pos(), QPoint(420, 300));
    EXPECT_FALSE(QTest::qWaitFor([&] { return QApplication::activeWindow() == d; }, 200));

    d->reject();
    show();
    EXPECT_EQ(d->pos(), anchor);
    d->reject();
  }
}

TEST_F(SearchTest, TextsTakeAtMost255Characters) {
  const QString longest(255, 'q');
  setDocument("x " + longest + " y", 0, 0);
  search.ShowReplaceDialog();
  auto* findWhat = part<QLineEdit>(replace, "ebFindWhat");
  auto* replaceWith = part<QLineEdit>(replace, "ebReplaceWith");
  QTest::keyClicks(findWhat, longest + "q");
  QTest::keyClicks(replaceWith, QString(256, 'r'));
  EXPECT_EQ(findWhat->text(), longest);
  EXPECT_EQ(replaceWith->text(), QString(255, 'r'));
  EXPECT_EQ(part<QLineEdit>(find, "ebFindWhat")->maxLength(), 255);

  click(replace, "btnFindNext");
  expectSelection(2, 255);
  click(replace, "btnReplace");
  EXPECT_EQ(editor->Text(), "x " + QString(255, 'r') + " y");
}

}  // namespace
