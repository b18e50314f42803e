// Reading HTML: the export read back to the bytes it was written as, HTML
// from elsewhere through the browser-like mapping, and hostile input.
#include "formats/html/HtmlReader.h"

#include <gtest/gtest.h>

#include <random>

#include "formats/html/ExportReader.h"
#include "formats/html/HtmlWriter.h"
#include "support/CharFormats.h"
#include "support/RtfTestDump.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

Document read(std::string_view html, ImportReport* report = nullptr) {
  StringSource source(html);
  DocumentBuilder b;
  html::readHtml(source, "t.html", b, report);
  return std::move(b.document());
}

Paragraph para(std::vector<Run> runs, ParaFormat f = {}, CharFormat mark = {}) {
  Paragraph p;
  p.format = f;
  p.runs = std::move(runs);
  p.mark = mark;
  return p;
}

ParaFormat at(TAlignment a, int level) {
  return ParaFormat{a, level * 48 * 20, 0, 0};
}

TEST(HtmlExport, WrittenReadAndWrittenAgainIsTheSameBytes) {
  // Documents whose export hides differences the writer still marks: faces
  // outside its three families, sizes outside its nine names, black and the
  // automatic colour, a div that closes inside open blockquotes, levels
  // beyond the writer's deepest.
  const CharFormat arial = fmt({.face = "Arial", .points = 12, .color = clWindowText}),
                   calibri = fmt({.face = "Calibri", .points = 11, .color = clWindowText}),
                   cambria = fmt({.face = "Cambria", .points = 11, .color = clWindowText});
  const CharFormat black = fmt({.face = "Arial", .points = 12}),
                   red8 = fmt({.face = "Arial", .points = 12, .color = 0x000008});
  const CharFormat bold = fmt({.face = "Times New Roman",
                               .points = 26,
                               .style = fsBold | fsItalic | fsUnderline | fsStrikeOut,
                               .color = 0x0000FF});
  const struct {
    const char* name;
    std::vector<Paragraph> paragraphs;
  } docs[] = {
      {"empty", {Paragraph{}}},
      {"faces the export cannot name",
       {para({{"one", calibri}, {"two", cambria}, {"three", calibri}}, {}, cambria)}},
      {"sizes of one name",
       {para({{"a", fmt({.face = "Arial", .points = 11, .color = clWindowText})},
              {"b", fmt({.face = "Arial", .points = 13, .color = clWindowText})},
              {"c", arial}})}},
      {"black, automatic and a red of 8",
       {para({{"a", black}, {"b", arial}, {"c", red8}, {"d", black}})}},
      {"a change of attributes and alignment at once",
       {para({{"left", arial}}, at(taLeftJustify, 0), black),
        para({{"centre", calibri}}, at(taCenter, 0))}},
      {"alignment changing inside blockquotes",
       {para({{"deep", arial}}, at(taLeftJustify, 2)), para({{"centred", arial}}, at(taCenter, 2)),
        para({{"right", bold}}, at(taRightJustify, 1)),
        para({{"justified", arial}}, at(taJustify, 0)),
        para({{"back", arial}}, at(taLeftJustify, 3))}},
      {"empty paragraphs and marks",
       {para({}, at(taCenter, 1), bold), para({}, {}, calibri), para({{"x", arial}}),
        para({}, at(taRightJustify, 2))}},
      {"beyond the deepest level and below zero",
       {para({{"far", arial}}, at(taLeftJustify, 70)),
        para({{"neg", arial}}, at(taLeftJustify, -3))}},
      {"characters",
       {para({{"& < > \t caf\u00e9 \u20ac \u2122 \u0141 \U0001F600 \u00a0|", arial}})}},
      // 1252 stores neither: both come out as references of their own.
      {"C1 controls beside the euro sign", {para({{"\u0080\u20ac\u0081\u0099\u2122", arial}})}},
      {"mark differs from the text",
       {para({{"t", arial}}, {}, calibri), para({{"u", calibri}}, {}, arial)}},
  };
  for (const auto& d : docs) {
    SCOPED_TRACE(d.name);
    Document doc;
    doc.paragraphs = d.paragraphs;
    const std::string title = "T\u00eftle & <more>";
    const std::string first = writeHtml(doc, title);
    const std::string second = writeHtml(read(first), title);
    EXPECT_EQ(second, first);
  }
}

TEST(HtmlExport, ReadBackGivesTheDocumentsFormats) {
  Document doc;
  doc.paragraphs = {
      para({{"Chapter",
             fmt({.face = "Times New Roman", .points = 26, .style = fsBold, .color = 0x0000FF})}},
           at(taCenter, 0)),
      para({{"quoted", fmt({.face = "Courier New", .points = 10, .color = clWindowText})}},
           at(taLeftJustify, 2))};
  EXPECT_EQ(test::dump(read(writeHtml(doc, "x"))),
            "<q2 0 0 0>Chapter{b,f=Times New Roman,fs=52,c=0000FF} | <q0 1920 0 0>quoted{f=Courier "
            "New,fs=20}");
}

TEST(HtmlExport, AnEditedExportIsReadAsHtmlFromElsewhere) {
  Document doc;
  doc.paragraphs = {para({{"kept", fmt({.face = "Arial", .points = 12, .color = clWindowText})}})};
  std::string html = writeHtml(doc, "x");
  // A tag the writer never puts: the whole file takes the general way.
  html.insert(html.find("kept"), "<b>");
  EXPECT_EQ(test::dump(read(html)), "kept{b,c=000000}");
  // Cut short: read as far as it goes.
  std::string cut = writeHtml(doc, "x");
  cut.resize(cut.find("kept") + 2);
  EXPECT_EQ(test::dump(read(cut)), "ke{c=000000}");
}

TEST(HtmlFromElsewhere, IsReadAsABrowserShowsIt) {
  const struct {
    const char* html;
    const char* dump;
  } rows[] = {
      {"", ""},
      {"<p>Hello  \n world</p>", "Hello world{f=Times New Roman}"},
      {"<h1>Title</h1><h2>Part</h2><h3>Small</h3><p>Body</p>",
       "Title{b,f=Times New Roman,fs=52} | Part{b,f=Times New Roman,fs=48} | Small{b,f=Times New "
       "Roman,fs=40} | Body{f=Times New Roman}"},
      {"<p><b>b</b><strong>s</strong> <i>i</i><em>e</em> <u>u</u> "
       "<s>x</s><del>d</del><strike>k</strike></p>",
       "bs{b,f=Times New Roman} {f=Times New Roman}ie{i,f=Times New Roman} {f=Times New "
       "Roman}u{u,f=Times New Roman} {f=Times New Roman}xdk{s,f=Times New Roman}"},
      {"<p>one<br>two<br/><br>four</p>",
       "one{f=Times New Roman} | two{f=Times New Roman} |  | four{f=Times New Roman}"},
      {"<blockquote><p>in</p><blockquote>deeper</blockquote></blockquote><p>out</p>",
       "<q0 960 0 0>in{f=Times New Roman} | <q0 1920 0 0>deeper{f=Times New Roman} | out{f=Times "
       "New Roman}"},
      {"<ul><li>a</li><li>b<ol start=3><li>c</li><li value=9>d</li></ol></li></ul><ol "
       "type=i><li>r</li><li>s</li></ol>",
       "\u2022\ta{f=Times New Roman} | \u2022\tb{f=Times New Roman} | 3.\tc{f=Times New Roman} | "
       "9.\td{f=Times New Roman} | i.\tr{f=Times New Roman} | ii.\ts{f=Times New Roman}"},
      {"<table><tr><td>a</td><td>b</td></tr><tr><th>c</th></tr></table>",
       "a{f=Times New Roman} | b{f=Times New Roman} | c{b,f=Times New Roman}"},
      {"<p style=\"text-align:center;color:#f00;font-family:'Liberation "
       "Sans',sans-serif;font-size:18pt\">c</p>"
       "<div align=right><span "
       "style='font-weight:700;font-style:italic;text-decoration:underline'>r</span></div>",
       "<q2 0 0 0>c{f=Liberation Sans,fs=36,c=0000FF} | <q1 0 0 0>r{b,i,u,f=Times New Roman}"},
      {"<p style='text-align:justify'><font face=monospace size=5 color=navy>f</font></p>",
       "<q3 0 0 0>f{f=Courier New,fs=36,c=800000}"},
      {"<pre>a  b\n\tc</pre>", "a  b{f=Courier New} | \tc{f=Courier New}"},
      {"<html><head><title>never shown</title><style>p{}</style><script>alert(1)</script></head>"
       "<body><!-- a comment --><p>shown</p><noscript>no</noscript></body></html>",
       "shown{f=Times New Roman}"},
      {"<p>caf&eacute; &amp; &#x141;&#8364;&nbsp;x</p>",
       "caf\u00e9 & \u0141\u20ac\u00a0x{f=Times New Roman}"},
      {"<p style='display:none'>hidden</p><p>seen</p>", "seen{f=Times New Roman}"},
  };
  for (const auto& r : rows) EXPECT_EQ(test::dump(read(r.html)), r.dump) << r.html;
}

TEST(HtmlFromElsewhere, TextInOtherEncodingsAndImagesCounted) {
  // Bytes that are not UTF-8 follow the page's own charset.
  for (const char* page :
       {"<meta charset=windows-1252><p>caf\xe9 \x80</p>",
        "<meta charset=\"ISO-8859-1\"><p>caf\xe9 \x80</p>", "<p>caf\xe9 \x80</p>",
        "<meta charset=iso-8859-1><p>caf\xc3\xa9 \xe2\x82\xac</p>"})
    EXPECT_EQ(test::dump(read(page)), "caf\u00e9 \u20ac{f=Times New Roman}") << page;
  EXPECT_EQ(test::dump(read("<meta charset=koi8-r><p>\xf0\xd2\xc9</p>")),
            "\u041f\u0440\u0438{f=Times New Roman}");
  ImportReport report;
  read("<p>a<img src=x.png>b<img src='y.png'></p>", &report);
  ASSERT_EQ(report.leftOut.size(), 1u);
  EXPECT_EQ(report.leftOut[0], std::make_pair(std::string("images"), 2));
}

TEST(HtmlHostile, BadInputIsReadAndLoadsNothingFromOutside) {
  std::string deep;
  for (int i = 0; i < 1000000; ++i) deep += "<div><b>";
  deep += "deep";
  std::string entities =
      "<!DOCTYPE html [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
      "<p>&c;&ext;</p>";
  std::mt19937 random(7);
  std::string binary(1 << 20, '\0');
  for (char& c : binary) c = static_cast<char>(random());
  std::string unclosed(1 << 20, '<');
  const struct {
    const char* name;
    std::string html;
  } rows[] = {
      {"a million elements deep", deep},
      {"entities declared and external", entities},
      {"binary", binary},
      {"a megabyte of '<'", unclosed},
      {"truncated tag", "<p>text<span style=\"color:"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Document doc;
    EXPECT_NO_THROW(doc = read(r.html));
    const std::string text = doc.plainText();
    EXPECT_EQ(text.find("aaaaaaaaaa"), std::string::npos);
    EXPECT_EQ(text.find("root:"), std::string::npos);
    for (const Paragraph& p : doc.paragraphs)
      for (const quillet::Run& run : p.runs) {
        EXPECT_FALSE(run.text.empty());
        EXPECT_EQ(run.text.find_first_of(std::string("\r\n\0", 3)), std::string::npos);
      }
  }
  EXPECT_NE(read(deep).plainText().find("deep"), std::string::npos);
}

TEST(HtmlHostile, AFailingSinkStopsTheReadWithItsError) {
  struct Failing : ParagraphSink {
    void paragraph(Paragraph&) override { throw FileError("disk full"); }
    void finish(Paragraph&) override {}
  } sink;
  StringSource source("<p>a</p><p>b</p><p>c</p>");
  try {
    html::readHtml(source, "t.html", sink);
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "disk full");
  }
}

}  // namespace
