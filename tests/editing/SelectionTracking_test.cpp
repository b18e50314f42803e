// Selection tracking and the keyboard: key releases (shortcuts and the
// modified rule) and the tool bar following the text at the caret.
#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>

#include "support/EditingWindow.h"

using namespace quillet;

namespace {

constexpr auto Ctrl = Qt::ControlModifier;
constexpr auto Shift = Qt::ShiftModifier;

struct Ev {
  bool press;
  Qt::Key key;
  Qt::KeyboardModifiers mods;
  const char* text = "";
};

Ev P(Qt::Key k, Qt::KeyboardModifiers m = {}, const char* t = "") {
  return {true, k, m, t};
}
Ev R(Qt::Key k, Qt::KeyboardModifiers m = {}, const char* t = "") {
  return {false, k, m, t};
}

void send(EditingWindow& w, const std::vector<Ev>& events) {
  for (const Ev& e : events) {
    if (e.press)
      w.press(e.key, e.mods, e.text);
    else
      w.release(e.key, e.mods, e.text);
  }
}

TEST(SelectionTracking, KeyReleases) {
  enum Down { None = 0, Bold = 1, Italic = 2, Under = 4, Strike = 8 };
  struct Row {
    const char* name;
    int selLength;  // selection from 0 in "hello world"
    int downBefore;
    std::vector<Ev> events;
    int downAfter;
    bool modified;
    TFontStyles selStyle = 0;  // of the selection afterwards, when there is one
    int finds = 0, replaces = 0, saves = 0;
  };
  const Row rows[] = {
      {"B released while Ctrl held flips bold",
       0,
       None,
       {P(Qt::Key_Control, Ctrl), P(Qt::Key_B, Ctrl), R(Qt::Key_B, Ctrl)},
       Bold,
       false},
      {"releasing Ctrl after the shortcut marks modified",
       0,
       None,
       {P(Qt::Key_Control, Ctrl), P(Qt::Key_B, Ctrl), R(Qt::Key_B, Ctrl), R(Qt::Key_Control, Ctrl)},
       Bold,
       true},
      {"Ctrl released before B: no flip, B marks modified",
       0,
       None,
       {P(Qt::Key_Control, Ctrl), P(Qt::Key_B, Ctrl), R(Qt::Key_Control, Ctrl), R(Qt::Key_B)},
       None,
       true},
      {"Ctrl+Shift+B flips bold",
       0,
       Bold,
       {P(Qt::Key_Control, Ctrl), P(Qt::Key_Shift, Ctrl | Shift), P(Qt::Key_B, Ctrl | Shift),
        R(Qt::Key_B, Ctrl | Shift)},
       None,
       false},
      {"Ctrl+T is italic", 0, None, {P(Qt::Key_T, Ctrl), R(Qt::Key_T, Ctrl)}, Italic, false},
      {"Ctrl+I is italic too", 0, None, {P(Qt::Key_I, Ctrl), R(Qt::Key_I, Ctrl)}, Italic, false},
      {"Ctrl+K is strike-out", 0, Under, {P(Qt::Key_K, Ctrl), R(Qt::Key_K, Ctrl)}, Strike, false},
      {"Ctrl+U releases strike-out",
       5,
       Strike | Bold,
       {P(Qt::Key_U, Ctrl), R(Qt::Key_U, Ctrl)},
       Under | Bold,
       true,
       fsBold | fsUnderline},
      {"Ctrl+F", 0, None, {P(Qt::Key_F, Ctrl), R(Qt::Key_F, Ctrl)}, None, false, 0, 1, 0, 0},
      {"Ctrl+H", 0, None, {P(Qt::Key_H, Ctrl), R(Qt::Key_H, Ctrl)}, None, false, 0, 0, 1, 0},
      {"Ctrl+S", 0, None, {P(Qt::Key_S, Ctrl), R(Qt::Key_S, Ctrl)}, None, false, 0, 0, 0, 1},
      {"Alt+F is nothing",
       0,
       None,
       {P(Qt::Key_F, Qt::AltModifier), R(Qt::Key_F, Qt::AltModifier)},
       None,
       false},
      {"any release with a selection marks modified",
       5,
       None,
       {P(Qt::Key_F, Ctrl), R(Qt::Key_F, Ctrl)},
       None,
       true,
       0,
       1,
       0,
       0},
      {"Shift+Right selecting marks modified",
       0,
       None,
       {P(Qt::Key_Right, Shift), R(Qt::Key_Right, Shift)},
       None,
       true},
      {"Left with nothing selected", 0, None, {P(Qt::Key_Left), R(Qt::Key_Left)}, None, false},
      {"a typed letter", 0, None, {P(Qt::Key_A, {}, "a"), R(Qt::Key_A, {}, "a")}, None, true},
      {"Caps Lock", 0, None, {P(Qt::Key_CapsLock), R(Qt::Key_CapsLock)}, None, true},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    w.load({{"hello world", fmt({"Arial", 10})}});
    w.state.CurrentFileName = "book.rtf";
    w.select(0, r.selLength);
    w.c.sbBold->setDown(r.downBefore & Bold);
    w.c.sbItalic->setDown(r.downBefore & Italic);
    w.c.sbUnderline->setDown(r.downBefore & Under);
    w.c.sbStrikeOut->setDown(r.downBefore & Strike);
    w.state.CurrentStyle = TFontStyles(r.downBefore);
    send(w, r.events);
    const int down = (w.c.sbBold->Down() ? Bold : 0) | (w.c.sbItalic->Down() ? Italic : 0) |
                     (w.c.sbUnderline->Down() ? Under : 0) | (w.c.sbStrikeOut->Down() ? Strike : 0);
    EXPECT_EQ(down, r.downAfter) << r.name;
    EXPECT_EQ(w.state.DocumentModified, r.modified) << r.name;
    EXPECT_EQ(w.finds, r.finds) << r.name;
    EXPECT_EQ(w.replaces, r.replaces) << r.name;
    EXPECT_EQ(w.saves, r.saves) << r.name;
    // Caption refreshed after every release.
    EXPECT_EQ(w.caption, QString("book.rtf - Quillet")) << r.name;
    if (w.editor->SelLength() > 0) {
      EXPECT_EQ(w.editor->SelAttributes().Style(), r.selStyle) << r.name;
    }
  }
}

TEST(SelectionTracking, ViewKeysLeaveTheDocumentUnmodified) {
  struct Row {
    const char* name;
    int selLength;
    std::vector<Ev> events;
    std::vector<int> zooms;
    int panels = 0, fullScreens = 0, helps = 0;
    bool modified = false;
  };
  const Row rows[] = {
      {"Ctrl+plus, Ctrl let go after it",
       0,
       {P(Qt::Key_Control, Ctrl), P(Qt::Key_Plus, Ctrl | Shift), R(Qt::Key_Plus, Ctrl | Shift),
        R(Qt::Key_Control, Ctrl)},
       {+1}},
      {"Ctrl+= and Ctrl+minus and Ctrl+0 with text selected",
       5,
       {P(Qt::Key_Equal, Ctrl), R(Qt::Key_Equal, Ctrl), P(Qt::Key_Minus, Ctrl),
        R(Qt::Key_Minus, Ctrl), P(Qt::Key_0, Ctrl), R(Qt::Key_0, Ctrl), R(Qt::Key_Control, Ctrl)},
       {+1, -1, 0}},
      {"F5, F11, F1", 0, {R(Qt::Key_F5), R(Qt::Key_F11), R(Qt::Key_F1)}, {}, 1, 1, 1},
      {"a typed key after a zoom still counts",
       0,
       {R(Qt::Key_Plus, Ctrl), R(Qt::Key_Control, Ctrl), P(Qt::Key_A, {}, "a"),
        R(Qt::Key_A, {}, "a")},
       {+1},
       0,
       0,
       0,
       true},
      {"Ctrl let go after another shortcut still counts",
       0,
       {R(Qt::Key_Plus, Ctrl), R(Qt::Key_B, Ctrl), R(Qt::Key_Control, Ctrl)},
       {+1},
       0,
       0,
       0,
       true},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    std::vector<int> zooms;
    int panels = 0, fullScreens = 0, helps = 0;
    MainWindowRoutines routines;
    routines.Zoom = [&](int step) { zooms.push_back(step); };
    routines.ToggleBookPanel = [&] { ++panels; };
    routines.ToggleFullScreen = [&] { ++fullScreens; };
    routines.ShowHelp = [&] { ++helps; };
    w.wire(routines);
    w.load({{"hello world", fmt({"Arial", 10})}});
    w.select(0, r.selLength);
    send(w, r.events);
    EXPECT_EQ(zooms, r.zooms) << r.name;
    EXPECT_EQ(panels, r.panels) << r.name;
    EXPECT_EQ(fullScreens, r.fullScreens) << r.name;
    EXPECT_EQ(helps, r.helps) << r.name;
    EXPECT_EQ(w.state.DocumentModified, r.modified) << r.name;
  }
}

TEST(SelectionTracking, ClipboardKeysActOnReleaseOnlyWithASelection) {
  EditingWindow w;
  w.load({{"hello world", fmt({"Arial", 10})}});
  QGuiApplication::clipboard()->setText("before");

  // The control has nothing to copy at a bare caret; the release copies
  // nothing either and changes nothing but caption and status bar.
  w.editor->setSelStart(2);
  w.release(Qt::Key_C, Ctrl);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
  EXPECT_FALSE(w.state.DocumentModified);
  EXPECT_EQ(w.caption, " - Quillet");
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 3");

  // With a selection the release copies and counts as a change, and an
  // empty file name becomes "untitled.rtf".
  w.select(0, 5);
  w.release(Qt::Key_C, Ctrl);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
  EXPECT_TRUE(w.state.DocumentModified);
  EXPECT_EQ(w.state.CurrentFileName, "untitled.rtf");
  EXPECT_EQ(w.caption, "untitled.rtf - Quillet");

  // Ctrl+X: the press cuts, so the release finds no selection.
  w.state.DocumentModified = false;
  w.select(0, 6);
  w.press(Qt::Key_X, Ctrl);
  w.release(Qt::Key_X, Ctrl);
  EXPECT_EQ(w.editor->Text(), "world");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello ");
  EXPECT_FALSE(w.state.DocumentModified);
  w.release(Qt::Key_Control, Ctrl);
  EXPECT_TRUE(w.state.DocumentModified);
}

TEST(SelectionTracking, NewOpenAndAlignmentKeys) {
  struct Row {
    Qt::Key key;
    int news, opens;
    TAlignment alignment;  // the paragraph starts centred, its button down
    bool left, center, right;
  };
  const Row rows[] = {
      {Qt::Key_N, 1, 0, taCenter, false, true, false},
      {Qt::Key_O, 0, 1, taCenter, false, true, false},
      {Qt::Key_L, 0, 0, taLeftJustify, true, false, false},
      {Qt::Key_R, 0, 0, taRightJustify, false, false, true},
      {Qt::Key_E, 0, 0, taCenter, false, true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(QKeySequence(r.key).toString().toStdString());
    EditingWindow w;
    ParaFormat centred;
    centred.alignment = taCenter;
    w.load({{"one", fmt({"Arial", 10})}, {"two", fmt({"Arial", 10})}}, centred);
    w.c.sbAlignCenter->setDown(true);
    w.state.CurrentAlignment = taCenter;
    w.select(1, 6);  // into the second paragraph
    w.press(r.key, Ctrl);
    w.release(r.key, Ctrl);
    EXPECT_EQ(w.news, r.news);
    EXPECT_EQ(w.opens, r.opens);
    for (int start : {0, 5}) {
      w.select(start, 0);
      EXPECT_EQ(w.editor->Paragraph().Alignment(), r.alignment);
    }
    EXPECT_EQ(w.state.CurrentAlignment, r.alignment);
    EXPECT_EQ(w.c.sbAlignLeft->Down(), r.left);
    EXPECT_EQ(w.c.sbAlignCenter->Down(), r.center);
    EXPECT_EQ(w.c.sbAlignRight->Down(), r.right);
    EXPECT_TRUE(w.state.DocumentModified);  // a selection was there
  }

  // New and Open come before the rule that any key released over a
  // selection is an edit: the document they end is not marked first, and
  // the one they bring has no selection to mark.
  for (Qt::Key key : {Qt::Key_N, Qt::Key_O}) {
    EditingWindow w;
    w.load({{"saved text", fmt({"Arial", 10})}});
    bool askedModified = true;
    MainWindowRoutines r;
    r.NewDocument = r.OpenDocument = [&] {
      askedModified = w.state.DocumentModified;
      w.load({{"other", fmt({"Arial", 10})}});
    };
    w.wire(r);
    w.select(0, 5);
    w.press(key, Ctrl);
    w.release(key, Ctrl);
    EXPECT_FALSE(askedModified);
    EXPECT_FALSE(w.state.DocumentModified);
  }

  // Without Ctrl the letters are typing.
  EditingWindow w;
  w.load({{"one", fmt({"Arial", 10})}});
  w.press(Qt::Key_E, {}, "e");
  w.release(Qt::Key_E, {}, "e");
  EXPECT_EQ(w.editor->Text(), "eone");
  EXPECT_TRUE(w.c.sbAlignLeft->Down());
}

TEST(SelectionTracking, RedoKeysDoAgainWhatUndoTookBack) {
  EditingWindow w;
  w.load({{"hello world", fmt({"Arial", 10})}});
  auto chord = [&](Qt::Key key, Qt::KeyboardModifiers m) {
    w.select(3, 0);
    w.press(key, m);
    w.release(key, m);
  };

  // Three changes: a bold word, a typed character, a replacement of each
  // "o" as one undo group (as Replace All makes it).
  w.select(0, 5);
  w.press(Qt::Key_B, Ctrl);
  w.release(Qt::Key_B, Ctrl);
  w.select(11, 0);
  w.press(Qt::Key_Exclam, {}, "!");
  w.release(Qt::Key_Exclam, {}, "!");
  w.editor->BeginUndoGroup();
  for (int at : {4, 7}) {
    w.select(at, 1);
    w.editor->setSelText("0");
  }
  w.editor->EndUndoGroup();
  const QString states[] = {"hello world", "hello world!", "hell0 w0rld!"};
  ASSERT_EQ(w.editor->Text(), states[2]);
  auto boldAtStart = [&] {
    w.select(0, 1);
    return w.editor->SelAttributes().Style() == fsBold;
  };

  for (int step : {1, 0}) {
    chord(Qt::Key_Z, Ctrl);
    ASSERT_EQ(w.editor->Text(), states[step]);
  }
  chord(Qt::Key_Z, Ctrl);
  ASSERT_FALSE(boldAtStart());

  // Ctrl+Y and Ctrl+Shift+Z alike; each marks the document as modified.
  struct Redo {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString text;
    bool modified;  // false once nothing is left to redo
  };
  for (const Redo& r :
       {Redo{Qt::Key_Y, Ctrl, states[0], true}, Redo{Qt::Key_Z, Ctrl | Shift, states[1], true},
        Redo{Qt::Key_Y, Ctrl, states[2], true}, Redo{Qt::Key_Y, Ctrl, states[2], false}}) {
    w.state.DocumentModified = false;
    chord(r.key, r.mods);
    EXPECT_EQ(w.editor->Text(), r.text);
    EXPECT_TRUE(boldAtStart()) << r.text.toStdString();
    EXPECT_EQ(w.state.DocumentModified, r.modified) << r.text.toStdString();
  }
}

TEST(SelectionTracking, ToolBarFollowsTheCaret) {
  struct Row {
    const char* name;
    CharFormat format;
    TAlignment alignment;
    const char* family;  // the box starts at "Monospace"
    const char* size;
    bool b, i, u, s;
    bool left, center, right;  // the center button starts down
  };
  const Row rows[] = {
      {"start format", fmt({"Arial", 10}), taLeftJustify, "Sans Serif", "small", false, false,
       false, false, true, false, false},
      {"serif bold italic 14, right", fmt({"Times New Roman", 14, fsBold | fsItalic}),
       taRightJustify, "Serif", "large", true, true, false, false, false, false, true},
      {"20 points shows xx-large", fmt({"Courier New", 20}), taCenter, "Monospace", "xx-large",
       false, false, false, false, false, true, false},
      {"underline and strike-out: strike-out wins", fmt({"Arial", 10, fsUnderline | fsStrikeOut}),
       taLeftJustify, "Sans Serif", "small", false, false, false, true, true, false, false},
      {"9-point Verdana keeps the family box", fmt({"Verdana", 9}), taLeftJustify, "Monospace",
       "medium", false, false, false, false, true, false, false},
      {"justified keeps the alignment button", fmt({"Arial", 10}), taJustify, "Sans Serif", "small",
       false, false, false, false, false, true, false},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    ParaFormat p;
    p.alignment = r.alignment;
    CharFormat red = r.format;
    red.color = 0x0000FF;
    w.load({{"some text", red}}, p);
    w.c.cbFontName->setText("Monospace");
    w.c.sbAlignCenter->setDown(true);
    w.editor->setSelStart(4);
    w.press(Qt::Key_Left);
    w.release(Qt::Key_Left);
    EXPECT_EQ(w.c.cbFontName->Text(), r.family) << r.name;
    EXPECT_EQ(w.c.cbFontSize->Text(), r.size) << r.name;
    EXPECT_EQ(w.c.sbBold->Down(), r.b) << r.name;
    EXPECT_EQ(w.c.sbItalic->Down(), r.i) << r.name;
    EXPECT_EQ(w.c.sbUnderline->Down(), r.u) << r.name;
    EXPECT_EQ(w.c.sbStrikeOut->Down(), r.s) << r.name;
    EXPECT_EQ(w.c.sbAlignLeft->Down(), r.left) << r.name;
    EXPECT_EQ(w.c.sbAlignCenter->Down(), r.center) << r.name;
    EXPECT_EQ(w.c.sbAlignRight->Down(), r.right) << r.name;
    EXPECT_EQ(w.state.CurrentFontName.toStdString(), r.format.name) << r.name;
    EXPECT_EQ(w.state.CurrentFontSize, r.format.points()) << r.name;
    EXPECT_EQ(w.state.CurrentStyle, r.format.style) << r.name;
    EXPECT_EQ(w.state.CurrentAlignment, r.alignment) << r.name;
    EXPECT_EQ(w.state.CurrentColor, clBlack) << r.name << ": colour is not refreshed";
    EXPECT_FALSE(w.state.DocumentModified) << r.name;  // boxes set without their handlers
  }
}

TEST(SelectionTracking, NextCommandKeepsWhatTheCaretShowed) {
  // Face, size and both line styles read from the caret are written back by
  // the next style command, though the boxes and buttons could not show them.
  EditingWindow w;
  w.load({{"some text", fmt({"Verdana", 9, fsUnderline | fsStrikeOut})}});
  w.editor->setSelStart(1);
  w.press(Qt::Key_Right, Shift);
  w.release(Qt::Key_Right, Shift);  // selects "o", synchronises
  ASSERT_EQ(w.editor->SelText(), "o");
  QTest::mouseClick(w.c.sbBold, Qt::LeftButton);
  EXPECT_EQ(w.editor->SelAttributes().format(),
            fmt({"Verdana", 9, fsBold | fsUnderline | fsStrikeOut}));
}

TEST(SelectionTracking, TypingLeavesTheToolBarAndCaretKeysOrMouseSynchronise) {
  EditingWindow w;
  w.showActive();
  w.load({{"abc", fmt({"Times New Roman", 14, fsBold})}});
  w.editor->setSelStart(3);
  QTest::keyClicks(w.editor, "d");
  EXPECT_FALSE(w.c.sbBold->Down());
  EXPECT_EQ(w.c.cbFontName->Text(), "Sans Serif");
  QTest::keyClick(w.editor, Qt::Key_Left);
  EXPECT_TRUE(w.c.sbBold->Down());
  EXPECT_EQ(w.c.cbFontName->Text(), "Serif");
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 4");

  // A mouse click synchronises too, and refreshes the status bar.
  w.load({{"plain", fmt({"Arial", 10})}});
  w.editor->setSelStart(5);
  QTest::mouseClick(w.editor->viewport(), Qt::LeftButton, {}, w.editor->cursorRect().center());
  EXPECT_FALSE(w.c.sbBold->Down());
  EXPECT_EQ(w.c.cbFontName->Text(), "Sans Serif");
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 6");
  EXPECT_TRUE(w.editor->hasFocus());
}

}  // namespace
