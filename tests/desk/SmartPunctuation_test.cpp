// Typographic punctuation in the editor: what typing gives, each replacement
// its own undo step, what is left alone, and converting a selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "desk/SmartPunctuation.h"
#include "richedit/qt/TRichEdit.h"
#include "support/CharFormats.h"
#include "support/QtPrinters.h"

using namespace quillet;

namespace {

struct Editor {
  TRichEdit editor;
  std::string language = "en_US";
  SmartPunctuation punctuation{&editor, [this] { return language; }};

  void type(const QString& text) {
    for (QChar c : text) {
      if (c == u'\r') {
        QTest::keyClick(&editor, Qt::Key_Return);
        continue;
      }
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
      QApplication::sendEvent(&editor, &press);
    }
  }
  int undoAll() {
    int n = 0;
    while (editor.Undo()) ++n;
    return n;
  }
};

}  // namespace

TEST(SmartPunctuationInTheEditor, TypedTextComesOutTypographic) {
  Editor e;
  e.type("\"Hello,\" she said -- it's done...");
  EXPECT_EQ(e.editor.Text(),
            QString::fromUtf16(u"\u201CHello,\u201D she said \u2014 it\u2019s done\u2026"));
  EXPECT_EQ(e.editor.SelStart(), e.editor.TextLength()) << "the caret stays after the typing";
  e.language = "de_DE";
  e.type("\r\"Ja\"");
  EXPECT_TRUE(e.editor.Text().endsWith(QString::fromUtf16(u"\r\n\u201EJa\u201C")));
}

TEST(SmartPunctuationInTheEditor, UndoGivesBackWhatWasTyped) {
  Editor e;
  e.type("say \"");
  ASSERT_EQ(e.editor.Text(), QString::fromUtf16(u"say \u201C"));
  ASSERT_TRUE(e.editor.Undo());
  EXPECT_EQ(e.editor.Text(), "say \"") << "the first undo takes back the replacement alone";
  ASSERT_TRUE(e.editor.Undo());
  EXPECT_EQ(e.editor.Text(), "") << "the second one the typing";

  // A dash replaced on the space after it: the undo gives "--" and the space.
  e.type("a -- ");
  ASSERT_EQ(e.editor.Text(), QString::fromUtf16(u"a \u2014 "));
  ASSERT_TRUE(e.editor.Undo());
  EXPECT_EQ(e.editor.Text(), "a -- ");
  EXPECT_EQ(e.editor.SelStart(), 5);
  // Typing on after the undo keeps the straight characters.
  e.type("b");
  EXPECT_EQ(e.editor.Text(), "a -- b");
}

TEST(SmartPunctuationInTheEditor, UndoAndRedoWalkTheStepsOfQuotesTypedAsTheyShow) {
  // A quote is typed as the typographic mark at once, and its step back to
  // the straight one follows the typing's.
  Editor e;
  e.editor.SelAttributes().setFormat(fmt({.style = fsItalic}));
  e.type("\"a\"");
  const QString typed = QString::fromUtf16(u"\u201Ca\u201D");
  ASSERT_EQ(e.editor.Text(), typed);
  struct Step {
    bool undo;
    const char16_t* text;
  };
  const Step steps[] = {
      {true, u"\u201Ca\""},
      {true, u"\u201C"},
      {true, u"\""},
      {true, u""},
      // Redoing a typing brings back what it showed: its step back follows.
      {false, u"\u201C"},
      {false, u"\u201Ca\u201D"},
      {true, u"\u201Ca\""},
      {false, u"\u201Ca\u201D"},
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(s.undo ? e.editor.Undo() : e.editor.Redo());
    EXPECT_EQ(e.editor.Text(), QString::fromUtf16(s.text)) << (s.undo ? "undo" : "redo");
  }
  EXPECT_FALSE(e.editor.Redo()) << "nothing left to redo";
  for (const quillet::Run& r : e.editor.toDocument().paragraphs[0].runs)
    EXPECT_EQ(r.format.style, fsItalic) << "the marks keep the typing's format";
  // Typing on after the straight mark came back keeps it, and starts anew.
  ASSERT_TRUE(e.editor.Undo());
  e.type("b");
  EXPECT_EQ(e.editor.Text(), QString::fromUtf16(u"\u201Ca\"b"));
  EXPECT_FALSE(e.editor.Redo()) << "the step back went with the redo history";
}

TEST(SmartPunctuationInTheEditor, LeavesAlonePastedTextSymbolFacesAndWhenOff) {
  Editor e;
  auto* data = new QMimeData;
  data->setText("\"pasted\" -- text...");
  QApplication::clipboard()->setMimeData(data);
  e.editor.PasteFromClipboard();
  EXPECT_EQ(e.editor.Text(), "\"pasted\" -- text...");

  Editor symbol;
  symbol.editor.SelAttributes().setFormat(fmt({.face = "Symbol"}));
  symbol.type("\"a...");
  EXPECT_EQ(symbol.editor.Text(), "\"a...") << "a Symbol quote is the glyph for all";

  Editor off;
  off.punctuation.setEnabled(false);
  off.type("\"it's\"");
  EXPECT_EQ(off.editor.Text(), "\"it's\"");
}

TEST(SmartPunctuationInTheEditor, ASelectionConvertsInOneUndoStepKeepingFormats) {
  Editor e;
  Document doc;
  doc.paragraphs.clear();
  Paragraph p1;
  appendText(p1, "He said \"", fmt({.face = "Arial"}));
  appendText(p1, "no", fmt({.face = "Arial", .style = fsItalic}));
  appendText(p1, "\" -- twice...", fmt({.face = "Arial"}));
  Paragraph p2;
  appendText(p2, "'90s", fmt({.face = "Arial"}));
  doc.paragraphs = {p1, p2};
  e.editor.loadDocument(doc);
  e.editor.Select(3, e.editor.TextLength() - 3);  // from "said" to the end
  ASSERT_TRUE(e.punctuation.convertSelection());
  EXPECT_EQ(e.editor.Text(),
            QString::fromUtf16(u"He said \u201Cno\u201D \u2014 twice\u2026\r\n\u201990s"));
  const Document after = e.editor.toDocument();
  ASSERT_EQ(after.paragraphs[0].runs.size(), 3u);
  EXPECT_EQ(after.paragraphs[0].runs[1].text, "no");
  EXPECT_EQ(after.paragraphs[0].runs[1].format.style, fsItalic) << "the italic word stays italic";
  EXPECT_EQ(e.editor.SelStart(), 3);
  EXPECT_EQ(e.editor.SelLength(), e.editor.TextLength() - 3) << "the converted text stays selected";
  ASSERT_TRUE(e.editor.Undo());
  EXPECT_EQ(e.editor.toDocument(), doc) << "one undo step";
  EXPECT_FALSE(e.editor.CanUndo());

  e.editor.Select(0, 0);
  EXPECT_FALSE(e.punctuation.convertSelection()) << "nothing selected";
}
