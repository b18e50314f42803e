// The editing control: positions across breaks, text, selection, attributes,
// paragraphs, search, undo, keys and the layout-based line numbers.
#include "richedit/qt/TRichEdit.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <climits>
#include <functional>
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "support/CharFormats.h"
#include "text/WordRule.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

const QString kNbsp = QString(QChar(0x00A0));
const QString kClef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // U+1D11E, two UTF-16 units

// QTextEdit's own undo, clear and whole-text setters would pass by the undo
// groups, the CR LF positions and the formats of the breaks: callers of
// TRichEdit must not reach them.
// clang-format off
template <class E>
concept ReachesQTextEditShortcuts = requires(E& e) { e.undo(); } || requires(E& e) { e.redo(); } ||
                                    requires(E& e) { e.clear(); } ||
                                    requires(E& e) { e.setPlainText(QString()); } ||
                                    requires(E& e) { e.setHtml(QString()); } ||
                                    requires(E& e) { e.append(QString()); };
// clang-format on
static_assert(!ReachesQTextEditShortcuts<TRichEdit>);
static_assert(ReachesQTextEditShortcuts<QTextEdit>);  // the check itself works

}  // namespace

TEST(TRichEdit, TextCountsBreaksAsCrLfAndKeepsSpecialCharacters) {
  TRichEdit re;
  const QString text = "ab" + kNbsp + "c\r\n\r\nx" + kClef + "y";
  re.setText(text);
  EXPECT_EQ(re.Text(), text);
  EXPECT_EQ(re.TextLength(), text.size());
  re.setText("one\rtwo\nthree\r\n");
  EXPECT_EQ(re.Text(), "one\r\ntwo\r\nthree\r\n");
  re.setText("");
  EXPECT_EQ(re.Text(), "");
  EXPECT_EQ(re.TextLength(), 0);
}

TEST(TRichEdit, CharactersNoDocumentHoldsNeverEnterTheText) {
  // A byte-order mark (U+FEFF) and Qt's object character the readers drop,
  // so typed or pasted they used to be lost only by a save; a typed line
  // separator is a break.
  const QString bom(QChar(0xFEFF)), object(QChar(0xFFFC)), lineSeparator(QChar(0x2028));
  const auto type = [](const QString& text) {
    return [text](TRichEdit& re) {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      QApplication::sendEvent(&re, &e);
    };
  };
  const auto paste = [](std::function<void(QMimeData&)> fill) {
    return [fill](TRichEdit& re) {
      auto* data = new QMimeData;
      fill(*data);
      QApplication::clipboard()->setMimeData(data);
      re.PasteFromClipboard();
    };
  };
  struct Row {
    const char* name;
    std::function<void(TRichEdit&)> edit;
    QString want;
  };
  const Row rows[] = {
      {"typed alone", type(bom), "ab"},
      {"typed among text", type("x" + bom + "y"), "axyb"},
      {"a typed line separator", type(lineSeparator), "a\r\nb"},
      {"pasted text", paste([&](QMimeData& d) { d.setText("x" + bom + object + "y"); }), "axyb"},
      {"pasted HTML", paste([](QMimeData& d) { d.setHtml("x&#65279;y"); }), "axyb"},
      {"a whole text", [&](TRichEdit& re) { re.setText("x" + bom + "y"); }, "xy"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRichEdit re;
    re.setText("ab");
    re.setSelStart(1);
    r.edit(re);
    EXPECT_EQ(re.Text(), r.want);
    EXPECT_EQ(QString::fromStdString(re.toDocument().plainText()), r.want);
  }
}

TEST(TRichEdit, GlyphFormsInASymbolFaceAreHeldAsTheirCharacters) {
  // U+F041 is the private-use form of Symbol's Alpha, and a saved file read
  // back gives U+0391 in that face: typed or pasted there, it used to stay
  // U+F041 on screen until the file was opened again.
  const QString form(QChar(0xF041)), alpha(QChar(0x0391));
  const QString wingdingsForm(QChar(0xF043));  // Wingdings' thumbs up, beyond the BMP
  const auto type = [](const QString& text) {
    return [text](TRichEdit& re) {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
      QApplication::sendEvent(&re, &e);
    };
  };
  const auto pasteText = [](const QString& text) {
    return [text](TRichEdit& re) {
      auto* data = new QMimeData;
      data->setText(text);
      QApplication::clipboard()->setMimeData(data);
      re.PasteFromClipboard();
    };
  };
  struct Row {
    const char* name;
    const char* face;
    std::function<void(TRichEdit&)> edit;
    QString want;
  };
  const Row rows[] = {
      {"typed in Symbol", "Symbol", type(form), "a" + alpha + "b"},
      {"typed among text", "symbol", type("x" + form), "ax" + alpha + "b"},
      {"typed in Wingdings", "Wingdings", type(wingdingsForm),
       "a" + QString::fromUcs4(U"\U0001F44D") + "b"},
      {"a form with no glyph's character", "Symbol", type(QString(QChar(0xF07F))),
       "a" + QString(QChar(0xF07F)) + "b"},
      {"typed in a text face", "Arial", type(form), "a" + form + "b"},
      {"pasted text", "Symbol", pasteText(form + "\r\n" + form),
       "a" + alpha + "\r\n" + alpha + "b"},
      {"pasted HTML in that face", "Arial",
       [](TRichEdit& re) {
         auto* data = new QMimeData;
         data->setHtml("<span style=\"font-family:Symbol\">&#xF041;</span>");
         QApplication::clipboard()->setMimeData(data);
         re.PasteFromClipboard();
       },
       "a" + alpha + "b"},
      {"replaced by Find's Replace", "Symbol",
       [&](TRichEdit& re) {
         re.Select(0, 1);
         re.setSelText(form);
       },
       alpha + "b"},
      {"a whole document", "Arial",
       [&](TRichEdit& re) {
         Document doc;
         doc.paragraphs[0].runs = {quillet::Run{
             "\xEF\x81\x81",
             fmt({.face = "Symbol", .style = {}, .color = clWindowText, .halfPoints = 24})}};
         re.loadDocument(doc);
       },
       alpha},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRichEdit re;
    Document start;
    start.paragraphs[0].runs = {quillet::Run{
        "ab", fmt({.face = r.face, .style = {}, .color = clWindowText, .halfPoints = 24})}};
    re.loadDocument(start);
    re.setSelStart(1);
    r.edit(re);
    EXPECT_EQ(re.Text(), r.want);
    const Document shown = re.toDocument();
    DocumentBuilder back;
    readRtf(writeRtf(shown), back);
    EXPECT_EQ(back.document(), shown);
  }
}

TEST(TRichEdit, ASymbolFaceGivenToTextHoldsItsGlyphFormsAsCharacters) {
  // A glyph form pasted as plain text (Word's bullets come so) and then
  // given a symbol face is held as the glyph, in the same undo step.
  struct Row {
    const char* face;
    QString want;
  };
  const Row rows[] = {
      {"Symbol", "a" + QString(QChar(0x0391)) + "b"},
      {"Wingdings", "a" + QString::fromUcs4(U"\U0001F44D") + "b"},  // two positions
      {"Arial", "a" + QString(QChar(0xF043)) + "b"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.face);
    TRichEdit re;
    const QString start = "a" + QString(QChar(r.face[0] == 'S' ? 0xF041 : 0xF043)) + "b";
    re.setText(start);
    for (const bool backwards : {false, true}) {
      if (backwards) {
        re.setSelStart(3);
        for (int i = 0; i < 3; ++i) QTest::keyClick(&re, Qt::Key_Left, Qt::ShiftModifier);
      } else {
        re.Select(0, 3);
      }
      re.SelAttributes().setFormat(
          fmt({.face = r.face, .style = {}, .color = clWindowText, .halfPoints = 24}));
      EXPECT_EQ(re.Text(), r.want);
      EXPECT_EQ(re.SelStart(), 0);
      EXPECT_EQ(re.SelLength(), r.want.size());  // the selection keeps it all
      const Document shown = re.toDocument();
      DocumentBuilder back;
      readRtf(writeRtf(shown), back);
      EXPECT_EQ(back.document(), shown);
      re.Undo();
      EXPECT_EQ(re.Text(), start);
    }
  }
}

TEST(TRichEdit, CaretKeysNeverHalveACharacterBeyondTheBmp) {
  // After a Devanagari letter that no font here shapes, Qt's caret stopped
  // between the halves of U+10FFFD; typing there split it.
  const QString pair = QString::fromUcs4(U"\U0010FFFD");
  TRichEdit re;
  re.setText("a" + QString(QChar(0x0915)) + pair + "b");  // the pair at 2 and 3
  struct Row {
    const char* name;
    int caret;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int selStart, selLength;
  };
  const Row rows[] = {
      {"Left from after it", 4, Qt::Key_Left, Qt::NoModifier, 2, 0},
      {"Right from before it", 2, Qt::Key_Right, Qt::NoModifier, 4, 0},
      {"Shift+Left selects all of it", 4, Qt::Key_Left, Qt::ShiftModifier, 2, 2},
      {"Shift+Right selects all of it", 2, Qt::Key_Right, Qt::ShiftModifier, 2, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    re.setSelStart(r.caret);
    QTest::keyClick(&re, r.key, r.mods);
    EXPECT_EQ(re.SelStart(), r.selStart);
    EXPECT_EQ(re.SelLength(), r.selLength);
  }
}

TEST(TRichEdit, TextInASymbolFaceIsDrawn) {
  // Held as Greek letters and a bullet, Symbol text was drawn with the font
  // fontconfig gives for Symbol (Standard Symbols PS), whose symbol
  // encoding left the characters blank on screen.
  const auto ink = [](const char* face) {
    TRichEdit re;
    Document doc;
    doc.paragraphs[0].runs = {quillet::Run{
        "\xCE\x91\xCE\xBE\xE2\x80\xA2",
        fmt({.face = face, .style = {}, .color = clWindowText, .halfPoints = 72})}};  // "Αξ•"
    re.loadDocument(doc);
    QImage image(400, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    re.document()->drawContents(&painter);
    painter.end();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  };
  const int text = ink("Arial");
  ASSERT_GT(text, 100);
  for (const char* face : {"Symbol", "Wingdings", "Webdings"}) {
    SCOPED_TRACE(face);
    EXPECT_GT(ink(face), text / 2);
  }
}

TEST(TRichEdit, DeletingKeysTakeAWholeCharacterBeyondTheBmp) {
  // Where Qt misplaces the caret after unshaped Devanagari, its Delete took
  // only the first half of U+10FFFD.
  const QString pair = QString::fromUcs4(U"\U0010FFFD");
  const QString start = "a" + QString(QChar(0x0915)) + pair + "b";  // the pair at 2 and 3
  struct Row {
    const char* name;
    int caret;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QString want;
  };
  const Row rows[] = {
      {"Delete before it", 2, Qt::Key_Delete, Qt::NoModifier, "a" + QString(QChar(0x0915)) + "b"},
      {"Backspace after it", 4, Qt::Key_Backspace, Qt::NoModifier,
       "a" + QString(QChar(0x0915)) + "b"},
      {"Delete before the letter", 1, Qt::Key_Delete, Qt::NoModifier, "a" + pair + "b"},
      {"Backspace after the letter", 2, Qt::Key_Backspace, Qt::NoModifier, "a" + pair + "b"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRichEdit re;
    re.setText(start);
    re.setSelStart(r.caret);
    QTest::keyClick(&re, r.key, r.mods);
    EXPECT_EQ(re.Text(), r.want);
  }
}

TEST(TRichEdit, SelectionPositionsMapAcrossBreaks) {
  // "ab\r\ncd\r\n" + clef + "e": positions 0..10.
  TRichEdit re;
  re.setText("ab\r\ncd\r\n" + kClef + "e");
  struct Row {
    const char* name;
    int start, length;
    int wantStart, wantLength;
    QString wantText;
  } rows[] = {
      {"inside first paragraph", 1, 1, 1, 1, "b"},
      {"over a break", 1, 4, 1, 4, "b\r\nc"},
      {"start of second paragraph", 4, 2, 4, 2, "cd"},
      {"end between CR and LF", 0, 3, 0, 2, "ab"},
      {"start between CR and LF", 3, 3, 2, 3, "\r\nc"},
      {"whole break", 2, 2, 2, 2, "\r\n"},
      {"non-BMP character", 8, 2, 8, 2, kClef},
      {"length clamped", 9, 100, 9, 2, kClef.mid(1) + "e"},
      {"start clamped", 50, 3, 11, 0, ""},
      {"negative start", -5, 2, 0, 2, "ab"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    re.setSelStart(r.start);
    EXPECT_EQ(re.SelLength(), 0);
    re.setSelLength(r.length);
    EXPECT_EQ(re.SelStart(), r.wantStart);
    EXPECT_EQ(re.SelLength(), r.wantLength);
    EXPECT_EQ(re.SelText(), r.wantText);
    re.setSelStart(0);
    re.Select(r.start, r.length);
    EXPECT_EQ(re.SelStart(), r.wantStart);
    EXPECT_EQ(re.SelLength(), r.wantLength);
  }
}

TEST(TRichEdit, PositionsMapInRunsOfEmptyParagraphs) {
  // Every paragraph adds one to the offset between the two ways of counting.
  TRichEdit re;
  QString text;
  for (int i = 0; i < 3000; ++i) text += (i % 7 == 3) ? "ab\r\n" : "\r\n";
  re.setText(text + "end");
  ASSERT_EQ(re.Text(), text + "end");
  for (int pos = 0; pos <= re.TextLength(); pos += 13) {
    re.setSelStart(pos);
    const bool betweenCrAndLf = pos > 0 && text.size() > pos && text[pos - 1] == u'\r';
    ASSERT_EQ(re.SelStart(), betweenCrAndLf ? pos - 1 : pos) << pos;
  }
}

TEST(TRichEdit, PositionsFollowEveryKindOfEdit) {
  // Each edit lands before the place of the previous conversion, adding or
  // removing paragraphs; afterwards every position must still agree with
  // Text().
  TRichEdit re;
  re.resize(400, 300);
  re.show();
  QString lines;
  for (int i = 0; i < 40; ++i) lines += QString("line %1 of the text\r\n").arg(i);
  re.setText(lines + "end");
  auto expectAgreement = [&re](const char* after) {
    SCOPED_TRACE(after);
    const QString text = re.Text();
    ASSERT_EQ(re.TextLength(), text.size());
    for (int pos = 0; pos + 4 <= text.size(); pos += 7) {
      // Ends between CR and LF move to the paragraph's end.
      if ((pos > 0 && text[pos - 1] == u'\r') || text[pos + 3] == u'\r') continue;
      re.Select(pos, 4);
      ASSERT_EQ(re.SelStart(), pos);
      ASSERT_EQ(re.SelText(), text.mid(pos, 4)) << pos;
    }
    EXPECT_EQ(re.FindText("end", 0, -1, 0), text.indexOf("end"));
  };
  const int late = re.TextLength() - 10;
  auto primeLate = [&] {
    re.setSelStart(late);
    (void)re.SelStart();
  };

  primeLate();
  re.BeginUndoGroup();
  re.Select(10, 3);
  re.setSelText("X\r\nY\r\n");  // inside a group: no signal from Qt
  re.Select(60, 30);
  re.setSelText("");  // joins paragraphs
  re.Select(5, 2);
  re.setSelText("wider");  // within one paragraph
  (void)re.SelStart();
  re.EndUndoGroup();
  expectAgreement("edits in a group");

  primeLate();
  re.setSelStart(3);
  QTest::keyClick(&re, Qt::Key_Return);  // typed by the user
  QTest::keyClicks(&re, "ab");
  expectAgreement("typing");

  primeLate();
  re.Select(0, 30);
  re.ClearSelection();
  expectAgreement("deleting the selection");

  primeLate();
  ASSERT_TRUE(re.Undo());
  expectAgreement("undo");
}

TEST(TRichEdit, PositionsFollowParagraphsJoinedFromTheirStartInAnUndoGroup) {
  // Replace All of a text that starts with an empty paragraph's break
  // removes that paragraph's block, which the positions used to keep
  // walking from (found by the editor's fuzz target under ASan).
  TRichEdit re;
  re.setText("ab\r\n\r\ncd\r\nef\r\ngh");
  re.BeginUndoGroup();
  re.Select(4, 6);  // the empty paragraph's break, "cd" and its break
  re.setSelText("x");
  EXPECT_EQ(re.SelStart(), 5);
  re.Select(9, 2);
  EXPECT_EQ(re.SelText(), "gh");
  re.EndUndoGroup();
  EXPECT_EQ(re.Text(), "ab\r\nxef\r\ngh");
}

TEST(TRichEdit, EndsWithParagraphBreakAsTextDoes) {
  TRichEdit re;
  for (const char* text : {"", "abc", "abc\r\n", "\r\n", "a\r\n\r\nb", "a\r\n\r\n", "\r\nb"}) {
    re.setText(text);
    EXPECT_EQ(re.EndsWithParagraphBreak(), re.Text().endsWith("\r\n")) << text;
  }
}

TEST(TRichEdit, SelTextReplacesLeavesCaretAfterAndUndoes) {
  TRichEdit re;
  re.setText("one two\r\nthree");
  EXPECT_FALSE(re.CanUndo());
  re.setSelStart(4);
  re.setSelLength(3);
  re.setSelText("2\r\nzwei");
  EXPECT_EQ(re.Text(), "one 2\r\nzwei\r\nthree");
  EXPECT_EQ(re.SelStart(), 11);
  EXPECT_EQ(re.SelLength(), 0);
  re.setSelStart(0);
  re.setSelLength(4);
  re.setSelText("");
  EXPECT_EQ(re.Text(), "2\r\nzwei\r\nthree");
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.Text(), "one 2\r\nzwei\r\nthree");
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.Text(), "one two\r\nthree");
  EXPECT_FALSE(re.Undo());
}

TEST(TRichEdit, UndoGroupMakesOneStepAndLoadingClearsHistory) {
  TRichEdit re;
  re.setText("a a a a");
  re.BeginUndoGroup();
  for (int pos = re.FindText("a", 0, -1, 0); pos >= 0;
       pos = re.FindText("a", pos + 2, re.TextLength() - pos - 2, 0)) {
    re.setSelStart(pos);
    re.setSelLength(1);
    re.setSelText("bb");
  }
  re.EndUndoGroup();
  EXPECT_EQ(re.Text(), "bb bb bb bb");
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.Text(), "a a a a");
  EXPECT_FALSE(re.CanUndo());

  re.setSelText("x");
  EXPECT_TRUE(re.CanUndo());
  re.setText("new");
  EXPECT_FALSE(re.CanUndo());
  re.setSelText("x");
  re.Clear();
  EXPECT_FALSE(re.CanUndo());
  re.setSelText("x");
  re.loadDocument(Document{});
  EXPECT_FALSE(re.CanUndo());
}

TEST(TRichEdit, AttributesReadBackExactly) {
  TRichEdit re;
  re.setText("plain text here");
  struct Row {
    const char* name;
    CharFormat f;
  } rows[] = {
      {"automatic colour", fmt({.face = "Arial", .color = clWindowText, .halfPoints = 20})},
      {"black", fmt({.face = "Arial", .halfPoints = 20})},
      {"colour and all styles",
       fmt({.face = "Times New Roman", .style = 15, .color = 0x00336699, .halfPoints = 28})},
      {"unknown face", fmt({.face = "Some Face",
                            .style = fsUnderline | fsStrikeOut,
                            .color = 0x000000FF,
                            .halfPoints = 18})},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    re.setSelStart(6);
    re.setSelLength(4);
    re.SelAttributes().setFormat(r.f);
    EXPECT_EQ(re.SelAttributes().format(), r.f);
    re.setSelStart(0);
    re.setSelLength(5);
    re.SelAttributes().setColor(r.f.color);
    re.SelAttributes().setName(QString::fromStdString(r.f.name));
    re.SelAttributes().setSize(r.f.points());
    re.SelAttributes().setStyle(r.f.style);
    EXPECT_EQ(re.SelAttributes().format(), r.f);
  }
  // Attribute changes of a selection are edits like any other.
  EXPECT_TRUE(re.CanUndo());
}

TEST(TRichEdit, EmptySelectionAttributesAreTheInsertionFormat) {
  TRichEdit re;
  EXPECT_EQ(re.SelAttributes().format(), CharFormat{});  // black Arial 10 from the start
  const CharFormat red =
      fmt({.face = "Courier New", .style = fsBold, .color = 0x0000FF, .halfPoints = 24});
  re.setText("ab");
  re.setSelStart(1);
  re.SelAttributes().setFormat(red);
  EXPECT_FALSE(re.CanUndo());
  EXPECT_EQ(re.SelAttributes().format(), red);
  QTest::keyClicks(&re, "X");
  re.setSelStart(1);
  re.setSelLength(1);
  EXPECT_EQ(re.SelText(), "X");
  EXPECT_EQ(re.SelAttributes().format(), red);
  re.setSelStart(0);
  re.setSelLength(1);
  EXPECT_EQ(re.SelAttributes().format(), CharFormat{});
}

TEST(TRichEdit, DefAttributesStartAnEmptyDocument) {
  TRichEdit re;
  const CharFormat def = fmt({.face = "Times New Roman", .style = fsItalic, .halfPoints = 24});
  re.DefAttributes().setFormat(def);
  EXPECT_EQ(re.SelAttributes().format(), def);  // an empty document takes them at once
  re.setText("abc");
  re.Clear();
  EXPECT_EQ(re.SelAttributes().format(), def);
  QTest::keyClicks(&re, "q");
  EXPECT_EQ(re.toDocument().paragraphs[0].runs.at(0).format, def);
  EXPECT_EQ(re.DefAttributes().Size(), 12);
}

TEST(TRichEdit, ParagraphAttributesApplyToEveryTouchedParagraph) {
  TRichEdit re;
  re.setText("one\r\ntwo\r\nthree\r\nfour");
  re.setSelStart(2);
  re.setSelLength(9);  // from "one" into "three"
  re.Paragraph().setAlignment(taCenter);
  re.Paragraph().setFirstIndent(48);
  re.Paragraph().setLeftIndent(-12);
  re.Paragraph().setRightIndent(6);
  const Document doc = re.toDocument();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const ParaFormat& p = doc.paragraphs[i].format;
    EXPECT_EQ(p.alignment, i < 3 ? taCenter : taLeftJustify);
    EXPECT_EQ(p.firstIndent, i < 3 ? 960 : 0);
    EXPECT_EQ(p.offset, i < 3 ? -240 : 0);
    EXPECT_EQ(p.rightIndent, i < 3 ? 120 : 0);
  }
  EXPECT_EQ(re.Paragraph().Alignment(), taCenter);
  EXPECT_EQ(re.Paragraph().FirstIndent(), 48);
  EXPECT_EQ(re.Paragraph().LeftIndent(), -12);
  EXPECT_EQ(re.Paragraph().RightIndent(), 6);
  // A selection ending at the start of a paragraph leaves that one alone.
  re.setSelStart(10);
  re.setSelLength(7);  // "three\r\n"
  re.Paragraph().setAlignment(taRightJustify);
  EXPECT_EQ(re.toDocument().paragraphs[3].format.alignment, taLeftJustify);
  EXPECT_EQ(re.toDocument().paragraphs[2].format.alignment, taRightJustify);
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.toDocument().paragraphs[2].format.alignment, taCenter);
}

TEST(TRichEdit, FindTextOptionsAndRange) {
  TRichEdit re;
  re.setText("One one\r\ngone on one" + kNbsp + "x");
  struct Row {
    const char* name;
    QString text;
    int start, length;
    unsigned options;
    int want;
  } rows[] = {
      {"case ignored", "one", 0, -1, 0, 0},
      {"match case", "one", 0, -1, stMatchCase, 4},
      {"from a start", "one", 1, 100, 0, 4},
      {"inside a word", "one", 5, 100, 0, 10},
      {"whole word skips gone", "one", 5, 100, stWholeWord, 17},
      {"whole word on", "on", 0, -1, stWholeWord, 14},
      {"must end inside the range", "one", 5, 7, 0, -1},
      {"ends exactly at the range end", "one", 5, 8, 0, 10},
      {"across a break", "one\r\ngo", 0, -1, 0, 4},
      // Half a break cannot be selected: Replace All replaced it for ever.
      {"a break's CR alone", "\r", 0, -1, 0, -1},
      {"a break's LF and on", "\ngo", 0, -1, 0, -1},
      {"up to a break's CR", "one\r", 0, -1, 0, -1},
      // Qt's text has U+2029 for a break, which the program's never holds.
      {"a paragraph separator is no break", "one" + QString(QChar(0x2029)) + "go", 0, -1, 0, -1},
      {"non-breaking space is its own character", "one" + kNbsp, 0, -1, 0, 17},
      {"space does not match it", "one x", 0, -1, 0, -1},
      {"no match", "zzz", 0, -1, 0, -1},
      {"empty text", "", 0, -1, 0, -1},
      {"start past the end", "x", 100, 5, 0, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(re.FindText(r.text, r.start, r.length, r.options), r.want);
  }
}

TEST(TRichEdit, FindTextReachesFarMatchesInLongParagraphs) {
  TRichEdit re;
  QString text(200000, u'a');
  text[150000] = u'b';
  re.setText(text + "\r\n" + text);
  EXPECT_EQ(re.FindText("b", 0, -1, 0), 150000);
  EXPECT_EQ(re.FindText("b", 150001, -1, 0), 200002 + 150000);
  EXPECT_EQ(re.FindText("ab", 150001, -1, stWholeWord), -1);
}

TEST(TRichEdit, CtrlLettersOtherThanEditingKeysDoNothingOnPress) {
  TRichEdit re;
  // The editing keys as the window gives them from its command table.
  re.setPressKeys({{Qt::CTRL | Qt::Key_A, [&] { re.SelectAll(); }},
                   {Qt::CTRL | Qt::Key_Z, [&] { re.Undo(); }}});
  re.setText("hello world");
  re.setSelStart(5);
  for (Qt::Key k : {Qt::Key_K, Qt::Key_B, Qt::Key_I, Qt::Key_Y, Qt::Key_D, Qt::Key_H, Qt::Key_U})
    QTest::keyClick(&re, k, Qt::ControlModifier);
  QTest::keyClick(&re, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(re.Text(), "hello world");
  EXPECT_EQ(re.SelAttributes().Style(), 0);

  QTest::keyClicks(&re, "!");
  EXPECT_EQ(re.Text(), "hello! world");
  QTest::keyClick(&re, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(re.Text(), "hello world");
  QTest::keyClick(&re, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // no redo
  EXPECT_EQ(re.Text(), "hello world");

  QTest::keyClick(&re, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(re.SelLength(), 11);
  QTest::keyClick(&re, Qt::Key_End);
  QTest::keyClick(&re, Qt::Key_Left, Qt::ControlModifier);  // Ctrl with other keys as usual
  QTest::keyClick(&re, Qt::Key_Return, Qt::ShiftModifier);  // a paragraph, not a line break
  EXPECT_EQ(re.Text(), "hello \r\nworld");
}

TEST(TRichEdit, KeyReleaseSignalSkipsAutoRepeat) {
  TRichEdit re;
  QSignalSpy spy(&re, &TRichEdit::keyReleased);
  QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier, "", true);
  QKeyEvent real(QEvent::KeyRelease, Qt::Key_B, Qt::ControlModifier, "", false);
  QApplication::sendEvent(&re, &repeat);
  QApplication::sendEvent(&re, &real);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy[0][0].toInt(), int(Qt::Key_B));
  EXPECT_EQ(spy[0][1].value<Qt::KeyboardModifiers>(), Qt::ControlModifier);

  QSignalSpy mouse(&re, &TRichEdit::mouseReleased);
  QTest::mouseClick(re.viewport(), Qt::LeftButton);
  ASSERT_EQ(mouse.count(), 1);
  EXPECT_EQ(mouse[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
}

TEST(TRichEdit, WordCountsFollowEditsInSeveralPlaces) {
  TRichEdit e;
  QString text;
  for (int i = 0; i < 400; ++i) text += "some words in a paragraph\r\n";
  e.setText(text + "the end");
  const auto byRule = [&e] {
    const QString t = e.Text();
    return int(quillet::countWords(
        std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), std::size_t(t.size()))));
  };
  ASSERT_EQ(e.WordCount(), byRule());
  struct Edit {
    const char* what;
    std::function<void()> make;
  };
  const int middle = e.TextLength() / 2;
  const Edit edits[] = {
      {"words at the end, then in the middle and at the top",
       [&] {
         e.setSelStart(e.TextLength());
         e.setSelText(" and more");
         e.setSelStart(middle);
         e.setSelText("new ");
         e.setSelStart(0);
         e.setSelText(QString("first ").repeated(500));  // far more than a paragraph
       }},
      {"a paragraph split, words taken out elsewhere",
       [&] {
         e.setSelStart(middle + 2);
         QTest::keyClick(&e, Qt::Key_Return);
         e.Select(40, 30);
         e.ClearSelection();
       }},
      {"paragraphs joined",
       [&] {
         e.Select(100, 200);
         e.setSelText("x");
       }},
      {"undone", [&] { ASSERT_TRUE(e.Undo()); }},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.what);
    edit.make();
    // Counted in slices, with edits between them, then asked for.
    e.CountWordsFor(0);
    e.setSelStart(e.TextLength());
    e.setSelText(" tail");
    EXPECT_EQ(e.WordCount(), byRule());
  }
}

TEST(TRichEdit, LinesAndCaretFollowTheLayout) {
  TRichEdit re;
  re.resize(300, 200);
  re.show();
  EXPECT_EQ(re.LinesCount(), 1);
  EXPECT_EQ(re.CaretPos(), QPoint(0, 0));
  QString words;
  for (int i = 0; i < 60; ++i) words += "word ";
  re.setText("abc\r\n" + words + "\r\nend");
  const int lines = re.LinesCount();
  EXPECT_GT(lines, 4);  // the long paragraph wraps
  re.setSelStart(re.TextLength());
  EXPECT_EQ(re.CaretPos(), QPoint(3, lines - 1));
  re.setSelStart(7);
  EXPECT_EQ(re.CaretPos(), QPoint(2, 1));
  re.setSelStart(0);
  re.setSelLength(7);  // the selection's end counts
  EXPECT_EQ(re.CaretPos(), QPoint(2, 1));
  re.resize(600, 200);
  QApplication::processEvents();
  EXPECT_LT(re.LinesCount(), lines);
}

// A paragraph of Hebrew or Arabic text runs left to right as it does in the
// exported HTML, whose divs carry no direction: left-aligned, it starts at
// the left edge, and typing into it keeps it there.
TEST(TRichEdit, RightToLeftTextKeepsALeftToRightParagraph) {
  TRichEdit re;
  re.resize(400, 200);
  re.show();
  const QString hebrew = QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
  const auto firstLineLeft = [&re] {
    QApplication::processEvents();
    const QTextBlock b = re.document()->firstBlock();
    EXPECT_EQ(b.textDirection(), Qt::LeftToRight);
    return b.layout()->lineAt(0).naturalTextRect().left();
  };
  re.setText(hebrew);
  EXPECT_LT(firstLineLeft(), 10.0);
  re.SelectAll();
  re.setSelText(QString());
  QTest::sendKeyEvent(QTest::Click, &re, Qt::Key_unknown, hebrew, Qt::NoModifier);
  EXPECT_EQ(re.Text(), hebrew);
  EXPECT_LT(firstLineLeft(), 10.0);
}

// The line numbers are kept from edit to edit, not counted afresh: after
// every kind of change they must agree with a count over the layout.
TEST(TRichEdit, LineNumbersStayRightThroughEdits) {
  TRichEdit re;
  re.resize(300, 200);
  re.show();
  QString words;
  for (int i = 0; i < 30; ++i) words += "word ";
  QString text;
  for (int i = 0; i < 40; ++i) text += (i % 3 ? "short\r\n" : words + "\r\n");
  re.setText(text + "end");
  auto counted = [&re](int to) {
    QTextDocument* doc = re.document();
    doc->documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock b = doc->begin(); b.isValid() && b.position() < to; b = b.next())
      lines += std::max(1, b.layout()->lineCount());
    return lines;
  };
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(re.LinesCount(), counted(INT_MAX));
    const QTextCursor c = re.textCursor();
    const QTextBlock b = c.block();
    const QTextLine line = b.layout()->lineForTextPosition(c.position() - b.position());
    EXPECT_EQ(re.CaretPos().y(), counted(b.position()) + line.lineNumber());
  };
  check("loaded");
  const int middle = re.Text().indexOf("short", re.TextLength() / 2);
  re.setSelStart(middle);
  re.setSelText(words + words);  // a short paragraph wraps
  check("typed in the middle");
  re.setSelText("\r\nnew\r\n");
  check("breaks added");
  re.Select(middle - 20, 200);
  re.ClearSelection();
  check("paragraphs joined");
  ASSERT_TRUE(re.Undo());
  check("undone");
  re.Select(0, 40);
  re.SelAttributes().setSize(30);  // larger letters wrap sooner
  check("format changed");
  re.resize(500, 200);
  QApplication::processEvents();
  check("wider");
  re.setSelStart(re.TextLength());
  QTest::keyClicks(&re, words);
  check("typed at the end");
  re.setText("one\r\ntwo");
  check("replaced");
}

TEST(TRichEdit, LargeEditsAreLaidOutInTheBackgroundThenShowTheCaret) {
  QWidget window;
  auto* re = new TRichEdit(&window);
  re->setGeometry(0, 0, 400, 300);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  re->setFocus();
  QString text;
  for (int i = 0; i < 4000; ++i) text += "some words of a paragraph to replace\r\n";
  re->setText(text + "end");
  re->LinesCount();  // all laid out, as once a file has been opened
  auto replaceAll = [re](const QString& what, const QString& by) {
    re->BeginUndoGroup();
    for (int pos = re->FindText(what, 0, -1, stMatchCase); pos >= 0;
         pos = re->FindText(what, re->SelStart(), -1, stMatchCase)) {
      re->Select(pos, what.size());
      re->setSelText(by);
    }
    re->EndUndoGroup();
  };

  replaceAll("words", "WORDS");
  EXPECT_TRUE(re->LayoutCatchingUp());
  EXPECT_EQ(re->SelStart(), re->Text().lastIndexOf("WORDS") + 5);  // complete at once
  EXPECT_TRUE(QTest::qWaitFor([re] { return !re->LayoutCatchingUp(); }, 10000));
  EXPECT_TRUE(re->viewport()->rect().contains(re->cursorRect().center()));

  // The user's input does not wait for the layout: it goes to the caret.
  ASSERT_TRUE(re->Undo());
  EXPECT_TRUE(re->LayoutCatchingUp());
  const QString undone = re->Text();
  const int caret = re->SelStart();
  QTest::keyClicks(re, "Z");
  EXPECT_FALSE(re->LayoutCatchingUp());
  EXPECT_EQ(re->Text(), QString(undone).insert(caret, "Z"));
  // All of the text is laid out: every paragraph has at least a line.
  EXPECT_GE(re->document()->documentLayout()->documentSize().height(),
            4000 * re->fontMetrics().height());

  re->LinesCount();
  replaceAll("end", "END");  // small: laid out at once
  EXPECT_FALSE(re->LayoutCatchingUp());
}

TEST(TRichEdit, FilesLoadAndSaveRtfAndFailWithoutChange) {
  const QString dir = QDir::tempPath() + "/quillet-richedit-test";
  QDir().mkpath(dir);
  TRichEdit re;
  re.setText("first\r\nsecond");
  re.setSelStart(0);
  re.setSelLength(5);
  re.SelAttributes().setStyle(fsBold);
  re.Paragraph().setAlignment(taCenter);
  const Document saved = re.toDocument();
  re.LinesSaveToFile(dir + "/doc.rtf");

  TRichEdit other;
  other.setText("old text");
  other.LinesLoadFromFile(dir + "/doc.rtf");
  EXPECT_EQ(other.toDocument(), saved);
  EXPECT_FALSE(other.CanUndo());

  QFile plain(dir + "/plain.txt");
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("not rtf\r\nat all");
  plain.close();
  other.LinesLoadFromFile(dir + "/plain.txt");
  EXPECT_EQ(other.Text(), "not rtf\r\nat all");

  try {
    other.LinesLoadFromFile(dir + "/missing.rtf");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + (dir + "/missing.rtf").toStdString());
  }
  EXPECT_EQ(other.Text(), "not rtf\r\nat all");
  EXPECT_THROW(re.LinesSaveToFile(dir + "/no/such/folder/x.rtf"), FileError);
  QDir(dir).removeRecursively();
}

TEST(TRichEdit, SelectionStaysVisibleWithoutFocusUnlessHidden) {
  TRichEdit re;
  const QPalette p = re.palette();
  EXPECT_EQ(p.brush(QPalette::Inactive, QPalette::Highlight),
            p.brush(QPalette::Active, QPalette::Highlight));
  EXPECT_NE(p.color(QPalette::Inactive, QPalette::Highlight).alpha(), 0);
  re.setHideSelection(true);
  EXPECT_EQ(re.palette().color(QPalette::Active, QPalette::Highlight).alpha(), 0);
  EXPECT_EQ(re.palette().color(QPalette::Inactive, QPalette::Highlight).alpha(), 0);
  re.setHideSelection(false);
  EXPECT_EQ(re.palette().brush(QPalette::Inactive, QPalette::Highlight),
            p.brush(QPalette::Active, QPalette::Highlight));
}
