// The model <-> editor bridge: every attribute and mark survives the trip
// both ways, and rich text from elsewhere arrives with our attributes.
#include "richedit/qt/DocumentBridge.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "formats/rtf/RtfWriter.h"
#include "richedit/qt/TRichEdit.h"
#include "support/CharFormats.h"

using namespace quillet;

namespace {

ParaFormat para(TAlignment a, int first, int offset, int right) {
  ParaFormat p;
  p.alignment = a;
  p.firstIndent = first;
  p.offset = offset;
  p.rightIndent = right;
  return p;
}

Paragraph paragraph(ParaFormat f, std::vector<Run> runs, CharFormat mark) {
  Paragraph p;
  p.format = f;
  p.runs = std::move(runs);
  p.mark = mark;
  return p;
}

const CharFormat kAuto = fmt({.face = "Arial", .color = clWindowText, .halfPoints = 20});
const CharFormat kBlack = fmt({.face = "Arial", .halfPoints = 20});
const CharFormat kHalf = fmt(
    {.face = "Times New Roman", .style = fsBold | fsItalic, .color = 0x00112233, .halfPoints = 21});
const CharFormat kOdd = fmt({.face = "Caf\xC3\xA9 Face",
                             .style = fsUnderline | fsStrikeOut,
                             .color = 0x000000FF,
                             .halfPoints = 7});

// One paragraph per interesting case; marks differ from the text on purpose.
Document sample() {
  Document d{std::vector<Paragraph>{}};
  d.paragraphs.push_back(
      paragraph(para(taJustify, 960, -240, 120), {{"auto ", kAuto}, {"black", kBlack}}, kHalf));
  d.paragraphs.push_back(paragraph(para(taCenter, 0, 0, 0), {}, kOdd));  // empty
  d.paragraphs.push_back(paragraph(para(taRightJustify, -300, 45, 0),
                                   {{"10.5 points \xC2\xA0 \xF0\x9D\x84\x9E", kHalf}}, kAuto));
  d.paragraphs.push_back(paragraph(para(taLeftJustify, 5, 0, 7), {{"odd\tend", kOdd}}, kBlack));
  return d;
}

}  // namespace

TEST(DocumentBridge, ModelRoundTripsThroughTheEditor) {
  TRichEdit re;
  const Document doc = sample();
  re.loadDocument(doc);
  EXPECT_EQ(re.toDocument(), doc);
  EXPECT_FALSE(re.CanUndo());
  EXPECT_EQ(re.SelStart(), 0);
  EXPECT_EQ(size_t(re.TextLength()), doc.textLength());

  // What the control reports of it.
  re.setSelStart(0);
  re.setSelLength(1);
  EXPECT_EQ(re.SelAttributes().Color(), clWindowText);  // not black
  EXPECT_EQ(re.Paragraph().Alignment(), taJustify);
  EXPECT_EQ(re.Paragraph().FirstIndent(), 48);
  EXPECT_EQ(re.Paragraph().LeftIndent(), -12);
  EXPECT_EQ(re.Paragraph().RightIndent(), 6);
  re.setSelStart(5);
  re.setSelLength(1);
  EXPECT_EQ(re.SelAttributes().Color(), clBlack);
  re.setSelStart(15);  // into "10.5 points"
  EXPECT_EQ(re.SelAttributes().Size(), 10);
  EXPECT_EQ(re.SelAttributes().format().halfPoints, 21);
  EXPECT_EQ(re.Paragraph().FirstIndent(), -15);
  re.setSelStart(10);  // the first paragraph's break
  re.setSelLength(2);
  EXPECT_EQ(re.SelAttributes().format(), kHalf);
}

TEST(DocumentBridge, EmptyDocumentKeepsItsEndFormat) {
  TRichEdit re;
  Document doc;
  doc.paragraphs[0].mark = kHalf;
  doc.paragraphs[0].format = para(taCenter, 0, 0, 0);
  re.loadDocument(doc);
  EXPECT_EQ(re.toDocument(), doc);
  EXPECT_EQ(re.SelAttributes().format(), kHalf);  // the insertion format
}

TEST(DocumentBridge, FormattingOverABreakChangesThatParagraphsMarkOnly) {
  TRichEdit re;
  Document doc = sample();
  re.loadDocument(doc);
  re.setSelStart(8);
  re.setSelLength(4);  // "ck" and the first break
  re.SelAttributes().setColor(0x00ABCDEF);
  const Document after = re.toDocument();
  CharFormat want = kHalf;
  want.color = 0x00ABCDEF;
  EXPECT_EQ(after.paragraphs[0].mark, want);
  EXPECT_EQ(after.paragraphs[1].mark, kOdd);
  EXPECT_EQ(after.paragraphs[0].runs.back().text, "ck");
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.toDocument().paragraphs[1], doc.paragraphs[1]);
}

TEST(DocumentBridge, ForeignRichTextDerivesOurAttributesFromItsLooks) {
  QTextDocument html;
  html.setHtml(
      "<p align=center><span style='font-family:Courier New; font-size:12pt; color:#ff0000; "
      "font-weight:bold; text-decoration:underline'>red</span> plain</p>");
  const CharFormat fallback = fmt({.face = "Arial", .style = fsItalic, .halfPoints = 22});
  const Document doc = readDocument(html, 0, -1, fallback);
  ASSERT_EQ(doc.paragraphs.size(), 1u);
  EXPECT_EQ(doc.paragraphs[0].format.alignment, taCenter);
  ASSERT_EQ(doc.paragraphs[0].runs.size(), 2u);
  EXPECT_EQ(doc.paragraphs[0].runs[0].format, fmt({.face = "Courier New",
                                                   .style = fsBold | fsUnderline,
                                                   .color = 0x000000FF,
                                                   .halfPoints = 24}));
  // No colour, face or size said: those of the fallback; no style said: plain.
  EXPECT_EQ(doc.paragraphs[0].runs[1].format, fmt({.face = "Arial", .halfPoints = 22}));
}

TEST(DocumentBridge, LineSeparatorsBecomeParagraphs) {
  Document doc{std::vector<Paragraph>{}};
  doc.paragraphs.push_back(paragraph(para(taCenter, 0, 0, 0),
                                     {{"a\xE2\x80\xA8"
                                       "b",
                                       kBlack},
                                      {"\xE2\x80\xA8", kHalf}},
                                     kOdd));
  splitLineSeparators(doc);
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  EXPECT_EQ(doc.paragraphs[0].runs.at(0).text, "a");
  EXPECT_EQ(doc.paragraphs[1].runs.at(0).text, "b");
  EXPECT_TRUE(doc.paragraphs[2].runs.empty());
  EXPECT_EQ(doc.paragraphs[1].format.alignment, taCenter);
  EXPECT_EQ(doc.paragraphs[2].mark, kOdd);
}

TEST(Clipboard, CopyAndPasteKeepAttributes) {
  TRichEdit re;
  re.loadDocument(sample());
  re.setSelStart(5);
  re.setSelLength(7);  // "black", the break and the empty paragraph
  re.CopyToClipboard();
  const QMimeData* md = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(md->hasFormat("text/rtf"));
  EXPECT_TRUE(md->hasHtml());
  EXPECT_TRUE(md->formats().contains("text/html"));
  EXPECT_TRUE(md->html().contains("black"));  // built when asked for
  EXPECT_EQ(md->text(), "black\n");

  re.setSelStart(re.TextLength());
  re.PasteFromClipboard();
  const Document doc = re.toDocument();
  ASSERT_EQ(doc.paragraphs.size(), 5u);
  EXPECT_EQ(doc.paragraphs[3].runs.back().text, "black");
  EXPECT_EQ(doc.paragraphs[3].runs.back().format, kBlack);
  EXPECT_EQ(doc.paragraphs[3].mark, kHalf);
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.toDocument(), sample());

  // The same selection, unchanged, is not copied again; after a change it is.
  re.setSelStart(5);
  re.setSelLength(5);
  re.CopyToClipboard();
  md = QApplication::clipboard()->mimeData();
  re.CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->mimeData(), md);
  re.SelAttributes().setStyle(fsUnderline);
  re.CopyToClipboard();
  EXPECT_NE(QApplication::clipboard()->mimeData(), md);
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->data("text/rtf").contains("\\ul"));
}

TEST(Clipboard, PastePrefersRtfThenHtmlThenText) {
  Document rtfDoc{std::vector<Paragraph>{}};
  rtfDoc.paragraphs.push_back(paragraph(ParaFormat{}, {{"from rtf", kHalf}}, kHalf));
  const std::string rtf = writeRtf(rtfDoc);
  struct Row {
    const char* name;
    bool rtf, html, text;
    QString want;
    CharFormat wantFormat;
  } rows[] = {
      {"rtf first", true, true, true, "from rtf", kHalf},
      {"html next", false, true, true, "from html",
       fmt({.face = "Arial", .style = fsItalic, .color = 0x00FF0000, .halfPoints = 20})},
      {"text takes the insertion format", false, false, true, "from text", kOdd},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    TRichEdit re;
    re.DefAttributes().setFormat(kOdd);
    re.Clear();
    auto* md = new QMimeData;
    if (r.rtf) md->setData("text/rtf", QByteArray(rtf.data(), qsizetype(rtf.size())));
    if (r.html)
      md->setHtml(
          "<span style='color:#0000ff; font-family:Arial; font-size:10pt'><i>from html</i></span>");
    if (r.text) md->setText("from text");
    QApplication::clipboard()->setMimeData(md);
    re.PasteFromClipboard();
    EXPECT_EQ(re.Text(), r.want);
    re.setSelStart(1);
    EXPECT_EQ(re.SelAttributes().format(), r.wantFormat);
  }
}

TEST(Clipboard, PastedParagraphsKeepTheirHeadingsAndAlignments) {
  const auto paste = [](TRichEdit& re, const char* mime, const QByteArray& bytes) {
    auto* md = new QMimeData;
    if (QString(mime) == "text/html")
      md->setHtml(QString::fromUtf8(bytes));
    else
      md->setData(mime, bytes);
    QApplication::clipboard()->setMimeData(md);
    re.PasteFromClipboard();
    return re.toDocument();
  };
  {
    // Headings come in the sizes H1 and H2, not as bold body text.
    TRichEdit re;
    const Document d = paste(re, "text/html", "<h1>Chapter</h1><h2>Part</h2><p>Body</p>");
    ASSERT_EQ(d.paragraphs.size(), 3u);
    EXPECT_EQ(d.paragraphs[0].runs.at(0).format.points(), 26);
    EXPECT_EQ(d.paragraphs[1].runs.at(0).format.points(), 24);
    EXPECT_EQ(d.paragraphs[2].runs.at(0).format.points(), re.DefAttributes().format().points());
  }
  // Whole paragraphs as LibreOffice copies them, each with its \par: the
  // last keeps its centring where it ends a paragraph of the editor...
  const QByteArray rtf =
      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\plain\\ql first\\par"
      "\\pard\\plain\\qc second\\par}";
  {
    TRichEdit re;
    const Document d = paste(re, "text/rtf", rtf);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    EXPECT_EQ(d.paragraphs[0].format.alignment, taLeftJustify);
    EXPECT_EQ(d.paragraphs[1].format.alignment, taCenter);
  }
  {
    // ...and mid-paragraph the rest of the host paragraph keeps the host's.
    TRichEdit re;
    re.setSelText("hostrest");
    re.SelectAll();
    re.Paragraph().setAlignment(taRightJustify);
    re.setSelStart(4);
    re.setSelLength(0);
    const Document d = paste(re, "text/rtf", rtf);
    ASSERT_EQ(d.paragraphs.size(), 2u);
    EXPECT_EQ(d.paragraphs[1].format.alignment, taRightJustify);
    EXPECT_EQ(d.plainText(), "hostfirst\r\nsecondrest");
  }
}

TEST(Clipboard, CutIsUndoableAndReadOnlyRefusesEdits) {
  TRichEdit re;
  re.setText("cut me");
  re.setSelStart(0);
  re.setSelLength(4);
  re.CutToClipboard();
  EXPECT_EQ(re.Text(), "me");
  EXPECT_EQ(QApplication::clipboard()->text(), "cut ");
  EXPECT_TRUE(re.Undo());
  EXPECT_EQ(re.Text(), "cut me");
  re.setReadOnly(true);
  re.setSelStart(0);
  re.setSelLength(4);
  re.CutToClipboard();
  re.PasteFromClipboard();
  EXPECT_EQ(re.Text(), "cut me");
}
