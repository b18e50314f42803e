// Paragraph breaks keep the format they were typed or pasted in: Enter,
// Backspace, Delete and typing across breaks, undo and redo of each, and
// paste, all through real key presses.
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <functional>

#include "formats/rtf/RtfWriter.h"
#include "richedit/qt/TRichEdit.h"
#include "support/CharFormats.h"

using namespace quillet;

namespace {

// The formats of the cases, each with its letter in describe().
const CharFormat kPlain = fmt({"Arial", 10});
const CharFormat kBold = fmt({"Arial", 10, fsBold});
const CharFormat kHead = fmt({"Times New Roman", 26});
const CharFormat kHeadBold = fmt({"Times New Roman", 26, fsBold});

char letter(const CharFormat& f) {
  if (f == kPlain) return 'p';
  if (f == kBold) return 'b';
  if (f == kHead) return 'h';
  if (f == kHeadBold) return 'H';
  return '?';
}

/// A document in short: each run as text/format, each paragraph's mark as
/// |format, paragraphs apart by a space and led by "C:" when centred.
std::string describe(const Document& doc) {
  std::string out;
  for (const Paragraph& p : doc.paragraphs) {
    if (!out.empty()) out += ' ';
    if (p.format.alignment == taCenter) out += "C:";
    for (const Run& r : p.runs) out += r.text + '/' + letter(r.format);
    out += '|';
    out += letter(p.mark);
  }
  return out;
}

Paragraph para(std::vector<Run> runs, const CharFormat& mark, TAlignment align = taLeftJustify) {
  Paragraph p;
  p.runs = std::move(runs);
  p.mark = mark;
  p.format.alignment = align;
  return p;
}

/// "abCDef" with a bold run in the middle, centred, ended by a break in the
/// heading format (which no text has, so it shows where it goes), then "gh".
Document sample() {
  return Document{{para({{"ab", kPlain}, {"CD", kBold}, {"ef", kPlain}}, kHead, taCenter),
                   para({{"gh", kPlain}}, kPlain)}};
}

void press(TRichEdit& re, Qt::Key key, Qt::KeyboardModifiers m = Qt::NoModifier) {
  QTest::keyClick(&re, key, m);
}

}  // namespace

TEST(TRichEditBreaks, EachBreakKeepsItsFormatThroughEditsUndoAndRedo) {
  struct Row {
    const char* name;
    Document start;
    int selStart, selLength;
    std::function<void(TRichEdit&)> keys;
    const char* want;
  };
  const Document emptyFirst{{para({}, kHead, taCenter), para({{"gh", kPlain}}, kPlain)}};
  const auto enter = [](TRichEdit& re) { press(re, Qt::Key_Return); };
  const Row rows[] = {
      // The typed break takes the insertion format, the format of the
      // character before the caret; the paragraph after it keeps the break
      // it had.
      {"Enter at the start of the bold run", sample(), 2, 0, enter, "C:ab/p|p C:CD/bef/p|h gh/p|p"},
      {"Enter in the middle of the bold run", sample(), 3, 0, enter,
       "C:ab/pC/b|b C:D/bef/p|h gh/p|p"},
      {"Enter at the end of the bold run", sample(), 4, 0, enter, "C:ab/pCD/b|b C:ef/p|h gh/p|p"},
      {"Enter at the end of a paragraph", sample(), 6, 0, enter, "C:ab/pCD/bef/p|p C:|h gh/p|p"},
      {"Enter at the end of the document, in bold", sample(), 10, 0,
       [](TRichEdit& re) {
         re.SelAttributes().setStyle(fsBold);
         press(re, Qt::Key_Return);
       },
       "C:ab/pCD/bef/p|h gh/p|b |b"},
      {"Shift+Enter ends a paragraph too", sample(), 3, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Return, Qt::ShiftModifier); },
       "C:ab/pC/b|b C:D/bef/p|h gh/p|p"},
      {"Enter over a selection that holds a break", sample(), 5, 4, enter,
       "C:ab/pCD/be/p|p C:h/p|p"},
      // Joined paragraphs end with the last one's break and keep the
      // paragraph format of the one their text starts in.
      {"Backspace at a paragraph's start", sample(), 8, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Backspace); }, "C:ab/pCD/befgh/p|p"},
      {"Delete at a paragraph's end", sample(), 6, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Delete); }, "C:ab/pCD/befgh/p|p"},
      {"Backspace after an empty paragraph", emptyFirst, 2, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Backspace); }, "gh/p|p"},
      {"Delete in an empty paragraph", emptyFirst, 0, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Delete); }, "gh/p|p"},
      {"Ctrl+Backspace at a paragraph's start", sample(), 8, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Backspace, Qt::ControlModifier); },
       "C:ab/pCD/befgh/p|p"},
      {"Ctrl+Delete at a paragraph's end", sample(), 6, 0,
       [](TRichEdit& re) { press(re, Qt::Key_Delete, Qt::ControlModifier); }, "C:ab/pCD/befgh/p|p"},
      {"Delete of a selection from inside to inside", sample(), 3, 6,
       [](TRichEdit& re) { press(re, Qt::Key_Delete); }, "C:ab/pC/bh/p|p"},
      {"Backspace of whole paragraphs", sample(), 0, 8,
       [](TRichEdit& re) { press(re, Qt::Key_Backspace); }, "gh/p|p"},
      {"typing over a selection that holds a break", sample(), 5, 4,
       [](TRichEdit& re) { press(re, Qt::Key_X); }, "C:ab/pCD/bexh/p|p"},
      {"Shift+Delete cuts with the same rule", sample(), 3, 6,
       [](TRichEdit& re) { press(re, Qt::Key_Delete, Qt::ShiftModifier); }, "C:ab/pC/bh/p|p"},
      // The first paragraph's break used to stay as it was changed; the
      // selection reaches the end, so the last paragraph's mark changes too.
      {"bold over both paragraphs", sample(), 0, 10,
       [](TRichEdit& re) { re.SelAttributes().setStyle(fsBold); }, "C:abCDef/b|H gh/b|b"},
      {"bold short of the end", sample(), 0, 9,
       [](TRichEdit& re) { re.SelAttributes().setStyle(fsBold); }, "C:abCDef/b|H g/bh/p|p"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRichEdit re;
    re.loadDocument(r.start);
    const std::string before = describe(re.toDocument());
    re.Select(r.selStart, r.selLength);
    r.keys(re);
    EXPECT_EQ(describe(re.toDocument()), r.want);
    re.Undo();
    EXPECT_EQ(describe(re.toDocument()), before) << "undo";
    re.document()->redo();
    EXPECT_EQ(describe(re.toDocument()), r.want) << "redo";
  }
}

TEST(TRichEditBreaks, TypingAroundABreakLeavesItsFormat) {
  TRichEdit re;
  re.loadDocument(sample());
  re.setSelStart(6);  // before the break
  QTest::keyClicks(&re, "x");
  re.setSelStart(9);  // after it
  QTest::keyClicks(&re, "y");
  EXPECT_EQ(describe(re.toDocument()), "C:ab/pCD/befx/p|h ygh/p|p");
}

TEST(TRichEditBreaks, TypingGoesOnInTheFormatOfTheTypedBreak) {
  // Moving into an empty paragraph would give its own break's format; the
  // caret that Enter leaves there keeps the typed one.
  TRichEdit re;
  re.loadDocument(sample());
  re.setSelStart(4);
  QTest::keyClick(&re, Qt::Key_Return);
  QTest::keyClicks(&re, "z");
  EXPECT_EQ(describe(re.toDocument()), "C:ab/pCD/b|b C:z/bef/p|h gh/p|p");
  re.setSelStart(9);  // the end of "zef"
  QTest::keyClick(&re, Qt::Key_Return);
  QTest::keyClick(&re, Qt::Key_Return);
  QTest::keyClicks(&re, "w");
  EXPECT_EQ(describe(re.toDocument()), "C:ab/pCD/b|b C:z/bef/p|p C:|p C:w/p|h gh/p|p");
}

TEST(TRichEditBreaks, AFormatUpToTheEndReachesTheLastParagraphsMark) {
  // An empty last paragraph in the heading format: a format given to a
  // selection that reaches the end gives it to that mark too, so that the
  // last line is typed in it (it used to keep the old format); undo takes
  // it back with the rest, and a selection short of the end leaves it.
  TRichEdit re;
  re.loadDocument(Document{{para({{"ab", kPlain}}, kPlain), para({}, kHead)}});
  re.SelectAll();
  re.SelAttributes().setStyle(fsBold);
  EXPECT_EQ(describe(re.toDocument()), "ab/b|b |H");
  ASSERT_TRUE(re.Undo());
  EXPECT_EQ(describe(re.toDocument()), "ab/p|p |h");
  re.Select(0, 2);
  re.SelAttributes().setStyle(fsBold);
  EXPECT_EQ(describe(re.toDocument()), "ab/b|p |h");
  re.SelectAll();
  re.SelAttributes().setStyle(fsBold);
  re.setSelStart(re.TextLength());
  QTest::keyClicks(&re, "x");
  EXPECT_EQ(describe(re.toDocument()), "ab/b|b x/H|H");
}

TEST(TRichEditBreaks, PastedTextBringsOrTakesTheFormatOfItsBreaks) {
  QClipboard* clip = QApplication::clipboard();
  {
    SCOPED_TRACE("plain text: the insertion format, breaks included");
    TRichEdit re;
    re.loadDocument(sample());
    re.setSelStart(3);
    auto* data = new QMimeData;
    data->setText("x\ny");
    clip->setMimeData(data);
    re.PasteFromClipboard();
    EXPECT_EQ(describe(re.toDocument()), "C:ab/pCx/b|b C:yD/bef/p|h gh/p|p");
  }
  {
    SCOPED_TRACE("rich text: the breaks as they came");
    TRichEdit re;
    re.loadDocument(sample());
    const Document pasted{{para({{"x", kHead}}, kPlain), para({{"y", kPlain}}, kBold)}};
    const std::string rtf = writeRtf(pasted);
    auto* data = new QMimeData;
    data->setData("text/rtf", QByteArray(rtf.data(), qsizetype(rtf.size())));
    data->setText("x\r\ny");
    clip->setMimeData(data);
    re.setSelStart(3);
    re.PasteFromClipboard();
    EXPECT_EQ(describe(re.toDocument()), "ab/pC/bx/h|p C:y/pD/bef/p|h gh/p|p");
  }
}

TEST(TRichEditBreaks, AFormatChosenInAnEmptiedDocumentStaysOutOfTheUndoneText) {
  // An empty document's mark is its insertion format, which Qt keeps outside
  // the undo history: undoing the edit that emptied it used to bring the
  // text back with that format as the first paragraph's break.
  struct Row {
    const char* name;
    Document start;
    Qt::Key erase;
    const char* typed;
    std::vector<const char*> steps;  ///< after each edit; undo and redo go back along them
  };
  const Row rows[] = {
      {"breaks joined by our own removal", sample(), Qt::Key_Backspace, "", {"|p", "|b"}},
      {"then typed in", sample(), Qt::Key_Backspace, "x", {"|p", "|b", "x/b|b"}},
      {"one paragraph, removed by Qt",
       Document{{para({{"ab", kPlain}}, kPlain)}},
       Qt::Key_Delete,
       "",
       {"|p", "|b"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRichEdit re;
    re.loadDocument(r.start);
    const std::string start = describe(re.toDocument());
    re.SelectAll();
    press(re, r.erase);
    EXPECT_EQ(describe(re.toDocument()), r.steps[0]);
    re.SelAttributes().setStyle(fsBold);
    EXPECT_EQ(describe(re.toDocument()), r.steps[1]);
    QTest::keyClicks(&re, r.typed);
    EXPECT_EQ(describe(re.toDocument()), r.steps.back());
    while (re.Undo()) {
    }
    EXPECT_EQ(describe(re.toDocument()), start) << "all undone";
    while (re.Redo()) {
    }
    EXPECT_EQ(describe(re.toDocument()), r.steps.back()) << "all redone";
  }
}
