// Character formatting: family and size boxes, style buttons, the colour
// picker, and which of them mark the document as modified.
#include <gtest/gtest.h>
#include <QColorDialog>
#include <QLineEdit>
#include <QTimer>
#include <functional>

#include "support/EditingWindow.h"

using namespace quillet;

namespace {

CharFormat formatAt(TRichEdit* e, int pos) {
  e->setSelStart(pos);
  e->setSelLength(1);
  return e->SelAttributes().format();
}

/// Types into a box as a user would: the old text selected, then the keys.
void typeInto(TComboBox* box, const QString& text) {
  box->lineEdit()->selectAll();
  QTest::keyClicks(box->lineEdit(), text);
}

TEST(CharacterFormatting, FamilyBoxSetsTheFaceOfItsFamilyOnly) {
  struct Row {
    const char* typed;
    const char* face;
  };
  // The selection starts in a face outside the three families.
  const Row rows[] = {
      {"Serif", "Times New Roman"}, {"Monospace", "Courier New"},
      {"Sans Serif", "Arial"},      {"serif", "Verdana"},  // exact match only: the face stays
      {"Seri", "Verdana"},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    w.load({{"hello", fmt({"Verdana", 10})}});
    w.state.CurrentFontName = "Verdana";
    w.select(0, 5);
    typeInto(w.c.cbFontName, r.typed);
    EXPECT_EQ(w.state.CurrentFontName, r.face) << r.typed;
    EXPECT_EQ(formatAt(w.editor, 2).name, r.face) << r.typed;
  }
}

TEST(CharacterFormatting, PickingAFamilyFromTheListRunsTheHandler) {
  EditingWindow w;
  w.load({{"hello", fmt({"Verdana", 10})}});
  w.state.CurrentFontName = "Verdana";
  w.c.cbFontName->setText("Monospace");
  w.select(0, 5);
  QTest::keyClick(w.c.cbFontName, Qt::Key_Down);  // next item: "Sans Serif"
  EXPECT_EQ(w.c.cbFontName->Text(), "Sans Serif");
  EXPECT_EQ(w.state.CurrentFontName, "Arial");
  EXPECT_EQ(formatAt(w.editor, 0).name, "Arial");
}

TEST(CharacterFormatting, SizeBoxSetsThePointsOfTheName) {
  struct Row {
    const char* typed;
    int points;
  };
  const Row rows[] = {{"xx-small", 7}, {"H1", 26}, {"H3", 20},
                      {"H6", 12},      {"x", 12},  {"Large", 12}};
  for (const Row& r : rows) {
    EditingWindow w;
    w.load({{"hello", fmt({"Arial", 10})}});
    w.select(0, 5);
    typeInto(w.c.cbFontSize, r.typed);
    EXPECT_EQ(w.state.CurrentFontSize, r.points) << r.typed;
    EXPECT_EQ(formatAt(w.editor, 0).points(), r.points) << r.typed;
    // The box keeps the typed text until the next synchronisation.
    EXPECT_EQ(w.c.cbFontSize->Text(), r.typed);
  }
}

TEST(CharacterFormatting, TypingOneLetterIntoTheSizeBoxAppliesAtOnceAndReturnsFocus) {
  EditingWindow w;
  w.showActive();
  w.load({{"hello", fmt({"Arial", 10})}});
  w.select(0, 5);
  QTest::mouseClick(w.c.cbFontSize->lineEdit(), Qt::LeftButton);
  ASSERT_TRUE(w.c.cbFontSize->lineEdit()->hasFocus());
  w.c.cbFontSize->lineEdit()->selectAll();
  QTest::keyClick(w.c.cbFontSize->lineEdit(), Qt::Key_S);
  EXPECT_EQ(w.c.cbFontSize->Text(), "s");  // no completion to "small"
  EXPECT_TRUE(w.editor->hasFocus());
  EXPECT_EQ(formatAt(w.editor, 0).points(), 12);
}

TEST(CharacterFormatting, TextSetByTheProgramRunsNoHandler) {
  EditingWindow w;
  w.load({{"hello", fmt({"Arial", 10})}});
  w.select(0, 5);
  w.c.cbFontName->setText("Serif");
  w.c.cbFontSize->setText("H1");
  w.c.cbFontSize->setItems({"small", "H1"});
  EXPECT_EQ(w.c.cbFontSize->Text(), "H1");
  EXPECT_EQ(w.state.CurrentFontName, "Arial");
  EXPECT_EQ(w.state.CurrentFontSize, 10);
  EXPECT_EQ(formatAt(w.editor, 0), fmt({"Arial", 10}));
  EXPECT_FALSE(w.state.DocumentModified);
}

TEST(CharacterFormatting, FamilyAtACaretFormatsOnlyWhatIsTypedNext) {
  EditingWindow w;
  w.load({{"abc", fmt({"Arial", 10})}});
  w.state.CurrentColor = 0x0000FF;  // red
  w.state.CurrentStyle = fsItalic;
  w.editor->setSelStart(3);
  typeInto(w.c.cbFontName, "Serif");
  QTest::keyClicks(w.editor, "d");
  EXPECT_EQ(w.editor->Text(), "abcd");
  EXPECT_EQ(formatAt(w.editor, 0), fmt({"Arial", 10}));
  EXPECT_EQ(formatAt(w.editor, 3), fmt({"Times New Roman", 10, fsItalic, 0x0000FF}));
}

TEST(CharacterFormatting, StyleButtonsKeepUnderlineAndStrikeOutApart) {
  enum Btn { B, I, U, S };
  struct Row {
    const char* name;
    std::vector<Btn> clicks;
    TFontStyles style;
    bool downB, downU, downS;
  };
  const Row rows[] = {
      {"bold", {B}, fsBold, true, false, false},
      {"bold twice", {B, B}, 0, false, false, false},
      {"bold italic", {B, I}, fsBold | fsItalic, true, false, false},
      {"underline then strike-out", {U, S}, fsStrikeOut, false, false, true},
      {"strike-out then underline", {S, U}, fsUnderline, false, true, false},
      {"strike-out clicked again", {U, S, S}, 0, false, false, false},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    w.load({{"hello", fmt({"Arial", 10})}});
    w.select(0, 5);
    TSpeedButton* buttons[] = {w.c.sbBold, w.c.sbItalic, w.c.sbUnderline, w.c.sbStrikeOut};
    for (Btn b : r.clicks) QTest::mouseClick(buttons[b], Qt::LeftButton);
    EXPECT_EQ(w.state.CurrentStyle, r.style) << r.name;
    EXPECT_EQ(formatAt(w.editor, 1).style, r.style) << r.name;
    EXPECT_EQ(w.c.sbBold->Down(), r.downB) << r.name;
    EXPECT_EQ(w.c.sbUnderline->Down(), r.downU) << r.name;
    EXPECT_EQ(w.c.sbStrikeOut->Down(), r.downS) << r.name;
  }
}

TEST(CharacterFormatting, EveryCommandWritesTheWholeCurrentFormat) {
  // A selection over 10-point Arial and 14-point Times made bold becomes
  // bold in the current face and size throughout.
  EditingWindow w;
  w.load({{"aa", fmt({"Arial", 10})}, {"bb", fmt({"Times New Roman", 14, fsItalic})}});
  w.editor->SelectAll();
  QTest::mouseClick(w.c.sbBold, Qt::LeftButton);
  EXPECT_EQ(formatAt(w.editor, 0), fmt({"Arial", 10, fsBold}));
  EXPECT_EQ(formatAt(w.editor, 4), fmt({"Arial", 10, fsBold}));
}

/// Answers the next colour dialog: records the colour it opened on, then
/// picks `choice` or cancels when it is invalid.
struct ColorAnswer {
  bool shown = false;
  QColor openedOn;
  void arm(QColor choice) {
    shown = false;
    QTimer::singleShot(0, [this, choice] {
      auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      if (!dlg) return;
      shown = true;
      openedOn = dlg->currentColor();
      if (choice.isValid()) {
        dlg->setCurrentColor(choice);
        dlg->accept();
      } else {
        dlg->reject();
      }
    });
  }
};

TEST(CharacterFormatting, ColourDialogOpensOnTheLastChoiceAndColoursTheSelection) {
  EditingWindow w;
  w.load({{"one two", fmt({"Arial", 10})}});
  ColorAnswer answer;

  w.editor->setSelStart(2);
  answer.arm(Qt::red);
  QTest::mouseClick(w.button(Command::Color), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_FALSE(answer.shown) << "no dialog at a bare caret";
  EXPECT_EQ(w.state.CurrentColor, clBlack);

  w.select(0, 3);
  answer.arm(Qt::red);
  QTest::mouseClick(w.button(Command::Color), Qt::LeftButton);
  ASSERT_TRUE(answer.shown);
  EXPECT_EQ(answer.openedOn, QColor(Qt::black));
  EXPECT_EQ(w.state.CurrentColor, 0x0000FFu);
  EXPECT_EQ(formatAt(w.editor, 0).color, 0x0000FFu);

  // Cancelled: opened on red, nothing changes.
  w.select(4, 3);
  answer.arm(QColor());
  QTest::mouseClick(w.button(Command::Color), Qt::LeftButton);
  ASSERT_TRUE(answer.shown);
  EXPECT_EQ(answer.openedOn, QColor(Qt::red));
  EXPECT_EQ(formatAt(w.editor, 5).color, clBlack);
  EXPECT_EQ(w.state.CurrentColor, 0x0000FFu);
}

TEST(CharacterFormatting, ColourIsNotTakenFromTheTextAtTheCaret) {
  EditingWindow w;
  w.showActive();
  w.load({{"one two", fmt({"Arial", 10})}});
  w.select(0, 3);
  ColorAnswer answer;
  answer.arm(Qt::red);
  QTest::mouseClick(w.button(Command::Color), Qt::LeftButton);
  ASSERT_TRUE(answer.shown);

  // Select the black word with the mouse, then make it bold.
  w.editor->setSelStart(5);
  QTest::mouseDClick(w.editor->viewport(), Qt::LeftButton, {}, w.editor->cursorRect().center());
  ASSERT_EQ(w.editor->SelText(), "two");
  QTest::mouseClick(w.c.sbBold, Qt::LeftButton);
  EXPECT_EQ(formatAt(w.editor, 5), fmt({"Arial", 10, fsBold, 0x0000FF}));
}

TEST(CharacterFormatting, OnlyFormattingOfASelectionMarksTheDocumentModified) {
  struct Row {
    const char* name;
    std::function<void(EditingWindow&)> act;
  };
  const Row rows[] = {
      {"bold", [](EditingWindow& w) { QTest::mouseClick(w.c.sbBold, Qt::LeftButton); }},
      {"italic", [](EditingWindow& w) { QTest::mouseClick(w.c.sbItalic, Qt::LeftButton); }},
      {"underline", [](EditingWindow& w) { QTest::mouseClick(w.c.sbUnderline, Qt::LeftButton); }},
      {"strike-out", [](EditingWindow& w) { QTest::mouseClick(w.c.sbStrikeOut, Qt::LeftButton); }},
      {"family", [](EditingWindow& w) { typeInto(w.c.cbFontName, "Serif"); }},
      {"size", [](EditingWindow& w) { typeInto(w.c.cbFontSize, "H2"); }},
  };
  for (const Row& r : rows) {
    for (bool selected : {false, true}) {
      EditingWindow w;
      w.load({{"hello", fmt({"Arial", 10})}});
      w.select(1, selected ? 3 : 0);
      r.act(w);
      EXPECT_EQ(w.state.DocumentModified, selected) << r.name << (selected ? " selected" : "");
    }
  }
}

}  // namespace
