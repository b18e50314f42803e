// One document three times: as a Word document, as an OpenDocument text and
// as RTF. The readers give the same paragraphs and runs for all three.
#include <gtest/gtest.h>

#include "OfficeFiles.h"
#include "formats/DocumentDump.h"
#include "formats/docx/DocxReader.h"
#include "formats/odt/OdtReader.h"
#include "formats/rtf/RtfReader.h"

namespace quillet {
namespace {

using test::DocxParts;
using test::OdtParts;

struct Twin {
  const char* name;
  DocxParts docx;
  OdtParts odt;
  const char* rtf;  ///< the document body, after the tables and \pard
};

const char* const kRtfHead =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
    "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\plain\\f0\\fs24 ";

std::string run(const std::string& props, const std::string& text) {
  return "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string p(const std::string& content, const std::string& pPr = "") {
  return "<w:p>" + (pPr.empty() ? "" : "<w:pPr>" + pPr + "</w:pPr>") + content + "</w:p>";
}
std::string t(const std::string& text) {
  return run("", text);
}
std::string op(const std::string& content, const std::string& style = "") {
  return "<text:p" + (style.empty() ? "" : " text:style-name=\"" + style + "\"") + ">" + content +
         "</text:p>";
}
std::string span(const std::string& style, const std::string& text) {
  return "<text:span text:style-name=\"" + style + "\">" + text + "</text:span>";
}
std::string textStyle(const std::string& name, const std::string& props) {
  return "<style:style style:name=\"" + name + "\" style:family=\"text\"><style:text-properties " +
         props + "/></style:style>";
}
std::string paraStyle(const std::string& name, const std::string& props,
                      const std::string& parent = "Standard") {
  return "<style:style style:name=\"" + name +
         "\" style:family=\"paragraph\" style:parent-style-name=\"" + parent +
         "\"><style:paragraph-properties " + props + "/></style:style>";
}

std::vector<Twin> twins() {
  std::vector<Twin> v;
  {
    Twin tw{"styles", {}, {}, nullptr};
    tw.docx.styles =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
        "w:val=\"Normal\"/></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Quote\"><w:name w:val=\"Quote\"/><w:basedOn "
        "w:val=\"Normal\"/>"
        "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:i/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name "
        "w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>";
    tw.docx.body =
        p(t("plain ") + run("<w:b/>", "bold") + run("<w:i/>", "italic") +
          run("<w:u w:val=\"wave\"/>", "under") + run("<w:strike/>", "struck") +
          run("<w:dstrike/>", "twice") + run("<w:color w:val=\"FF0000\"/>", "red") +
          run("<w:color w:val=\"auto\"/>", "auto") +
          run("<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/><w:sz w:val=\"20\"/>",
              "mono") +
          run("<w:rStyle w:val=\"Strong\"/>", "strong")) +
        p(t("centred ") + run("<w:i w:val=\"0\"/>", "upright"), "<w:pStyle w:val=\"Quote\"/>");
    tw.odt.styles = paraStyle("Standard", "", "") +
                    "<style:style style:name=\"Quote\" style:family=\"paragraph\" "
                    "style:parent-style-name=\"Standard\">"
                    "<style:paragraph-properties fo:text-align=\"center\"/><style:text-properties "
                    "fo:font-style=\"italic\"/></style:style>" +
                    textStyle("Strong", "fo:font-weight=\"bold\"");
    tw.odt.automatic =
        textStyle("T1", "fo:font-weight=\"bold\"") + textStyle("T2", "fo:font-style=\"italic\"") +
        textStyle("T3", "style:text-underline-style=\"wave\"") +
        textStyle("T4", "style:text-line-through-style=\"solid\"") +
        textStyle(
            "T5",
            "style:text-line-through-style=\"solid\" style:text-line-through-type=\"double\"") +
        textStyle("T6", "fo:color=\"#ff0000\"") +
        textStyle("T7", "style:use-window-font-color=\"true\"") +
        textStyle("T8", "style:font-name=\"Courier New\" fo:font-size=\"10pt\"") +
        textStyle("T9", "fo:font-style=\"normal\"");
    tw.odt.body = op("plain " + span("T1", "bold") + span("T2", "italic") + span("T3", "under") +
                     span("T4", "struck") + span("T5", "twice") + span("T6", "red") +
                     span("T7", "auto") + span("T8", "mono") + span("Strong", "strong")) +
                  op("centred " + span("T9", "upright"), "Quote");
    tw.rtf =
        "plain {\\b bold}{\\i italic}{\\ulwave under}{\\strike struck}{\\striked1 twice}{\\cf1 "
        "red}{\\cf0 auto}"
        "{\\f1\\fs20 mono}{\\b strong}\\par\\pard\\qc\\i centred {\\i0 upright}\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"paragraphs", {}, {}, nullptr};
    tw.docx.body =
        p(t("left"), "<w:jc w:val=\"start\"/>") + p(t("centre"), "<w:jc w:val=\"center\"/>") +
        p(t("right"), "<w:jc w:val=\"end\"/>") + p(t("justified"), "<w:jc w:val=\"both\"/>") +
        p(t("first line"), "<w:ind w:left=\"720\" w:firstLine=\"360\"/>") +
        p(t("hanging"), "<w:ind w:left=\"1440\" w:hanging=\"720\" w:right=\"360\"/>") + p("");
    tw.odt.automatic =
        paraStyle("P1", "fo:text-align=\"start\"") + paraStyle("P2", "fo:text-align=\"center\"") +
        paraStyle("P3", "fo:text-align=\"end\"") + paraStyle("P4", "fo:text-align=\"justify\"") +
        paraStyle("P5", "fo:margin-left=\"0.5in\" fo:text-indent=\"0.25in\"") +
        paraStyle("P6",
                  "fo:margin-left=\"1in\" fo:text-indent=\"-0.5in\" fo:margin-right=\"0.25in\"");
    tw.odt.body = op("left", "P1") + op("centre", "P2") + op("right", "P3") +
                  op("justified", "P4") + op("first line", "P5") + op("hanging", "P6") + op("");
    tw.rtf =
        "left\\par\\pard\\qc centre\\par\\pard\\qr right\\par\\pard\\qj justified\\par"
        "\\pard\\li720\\fi360 first line\\par\\pard\\li1440\\fi-720\\ri360 "
        "hanging\\par\\pard\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"breaks and tabs", {}, {}, nullptr};
    tw.docx.body = p(t("a") +
                         "<w:r><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t><w:br "
                         "w:type=\"page\"/><w:t>d</w:t></w:r>",
                     "<w:jc w:val=\"right\"/>") +
                   p(t("  two  spaces"));
    tw.odt.automatic = paraStyle("P1", "fo:text-align=\"end\"");
    tw.odt.body = op("a<text:tab/>b<text:line-break/>c<text:soft-page-break/>d", "P1") +
                  op("<text:s text:c=\"2\"/>two <text:s/>spaces");
    tw.rtf = "\\qr a\\tab b\\line c\\page d\\par\\pard   two  spaces\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"headings", {}, {}, nullptr};
    tw.docx.styles =
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
        "<w:pPr><w:outlineLvl w:val=\"0\"/><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:b/><w:sz "
        "w:val=\"32\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/>"
        "<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr><w:rPr><w:i/><w:color "
        "w:val=\"FF0000\"/></w:rPr></w:style>"
        "<w:style w:type=\"paragraph\" w:styleId=\"Heading3\"><w:name w:val=\"heading 3\"/>"
        "<w:pPr><w:outlineLvl w:val=\"2\"/></w:pPr><w:rPr><w:sz w:val=\"28\"/></w:rPr></w:style>";
    tw.docx.body = p(t("Chapter One"), "<w:pStyle w:val=\"Heading1\"/>") +
                   p(run("<w:sz w:val=\"72\"/>", "Part"), "<w:pStyle w:val=\"Heading2\"/>") +
                   p(t("Small"), "<w:pStyle w:val=\"Heading3\"/>") + p(t("Text"));
    tw.odt.styles =
        "<style:style style:name=\"Heading_20_1\" "
        "style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/>"
        "<style:text-properties fo:font-weight=\"bold\" fo:font-size=\"16pt\"/></style:style>"
        "<style:style style:name=\"Heading_20_2\" style:family=\"paragraph\">"
        "<style:text-properties fo:font-style=\"italic\" fo:color=\"#FF0000\"/></style:style>"
        "<style:style style:name=\"Heading_20_3\" style:family=\"paragraph\">"
        "<style:text-properties fo:font-size=\"14pt\"/></style:style>";
    tw.odt.automatic = textStyle("T1", "fo:font-size=\"36pt\"");
    tw.odt.body =
        "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Chapter One</text:h>"
        "<text:h text:style-name=\"Heading_20_2\" text:outline-level=\"2\">" +
        span("T1", "Part") +
        "</text:h>"
        "<text:h text:style-name=\"Heading_20_3\" text:outline-level=\"3\">Small</text:h>" +
        op("Text");
    tw.rtf =
        "\\qc\\b\\fs52 Chapter One\\par\\pard\\plain\\f0\\i\\cf1\\fs48 Part\\par"
        "\\pard\\plain\\f0\\fs28 Small\\par\\pard\\plain\\f0\\fs24 Text\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"characters beyond Windows-1252 and the BMP", {}, {}, nullptr};
    tw.docx.body =
        p(t("caf\xC3\xA9 \xE2\x82\xAC \xC4\x89 \xCE\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 &amp; "
            "&lt;x&gt;"));
    tw.odt.body = op(
        "caf\xC3\xA9 \xE2\x82\xAC \xC4\x89 \xCE\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80 &amp; &lt;x&gt;");
    tw.rtf = "caf\\'e9 \\'80 \\u265? \\u937? \\u20013? \\u-10179?\\u-8704? & <x>\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"tracked changes", {}, {}, nullptr};
    tw.docx.body = p("<w:ins w:id=\"1\" w:author=\"A\">" + t("kept ") +
                     "</w:ins><w:del w:id=\"2\" w:author=\"A\"><w:r><w:delText>gone "
                     "</w:delText></w:r></w:del>" +
                     "<w:moveFrom w:id=\"3\">" + t("away ") + "</w:moveFrom>" +
                     "<w:r><w:rPr><w:b/><w:rPrChange "
                     "w:id=\"4\"><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr><w:t>now</w:t></w:r>") +
                   p(t("first "), "<w:rPr><w:del w:id=\"5\" w:author=\"A\"/></w:rPr>") +
                   p("<w:moveTo w:id=\"6\">" + t("second") + "</w:moveTo>");
    tw.odt.automatic = textStyle("T1", "fo:font-weight=\"bold\"");
    tw.odt.body =
        "<text:tracked-changes><text:changed-region text:id=\"c2\"><text:deletion>"
        "<office:change-info><dc:creator>A</dc:creator></office:change-info>"
        "<text:p>gone </text:p></text:deletion></text:changed-region></text:tracked-changes>" +
        op("<text:change-start text:change-id=\"c1\"/>kept <text:change-end text:change-id=\"c1\"/>"
           "<text:change text:change-id=\"c2\"/>" +
           span("T1", "now")) +
        op("first second");
    tw.rtf = "kept {\\b now}\\par first second\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"lists", {}, {}, nullptr};
    tw.docx.numbering =
        "<w:abstractNum w:abstractNumId=\"0\">"
        "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText "
        "w:val=\"%1.\"/>"
        "<w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
        "<w:lvl w:ilvl=\"1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/><w:lvlText "
        "w:val=\"%1.%2.\"/>"
        "<w:pPr><w:ind w:left=\"1440\" w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum>"
        "<w:abstractNum w:abstractNumId=\"1\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"\xEF\x82\xB7\"/><w:pPr><w:ind w:left=\"720\" "
        "w:hanging=\"360\"/></w:pPr>"
        "<w:rPr><w:rFonts w:ascii=\"Symbol\" w:hAnsi=\"Symbol\" "
        "w:hint=\"default\"/></w:rPr></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
        "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"1\"/></w:num>";
    auto item = [](const char* text, int num, int lvl) {
      return p(t(text), "<w:numPr><w:ilvl w:val=\"" + std::to_string(lvl) +
                            "\"/><w:numId w:val=\"" + std::to_string(num) + "\"/></w:numPr>");
    };
    tw.docx.body = item("One", 1, 0) + item("Two", 1, 0) + item("Two one", 1, 1) +
                   item("Two two", 1, 1) + item("Three", 1, 0) + item("Dot", 2, 0);
    tw.odt.automatic =
        "<text:list-style style:name=\"L1\">"
        "<text:list-level-style-number text:level=\"1\" style:num-suffix=\".\" "
        "style:num-format=\"1\">"
        "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\" "
        "fo:text-indent=\"-0.25in\" fo:margin-left=\"0.5in\"/>"
        "</style:list-level-properties></text:list-level-style-number>"
        "<text:list-level-style-number text:level=\"2\" style:num-suffix=\".\" "
        "style:num-format=\"1\" text:display-levels=\"2\">"
        "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\" "
        "fo:text-indent=\"-0.25in\" fo:margin-left=\"1in\"/>"
        "</style:list-level-properties></text:list-level-style-number></text:list-style>"
        "<text:list-style style:name=\"L2\"><text:list-level-style-bullet text:level=\"1\" "
        "text:bullet-char=\"\xE2\x80\xA2\">"
        "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
        "<style:list-level-label-alignment text:label-followed-by=\"listtab\" "
        "fo:text-indent=\"-0.25in\" fo:margin-left=\"0.5in\"/>"
        "</style:list-level-properties></text:list-level-style-bullet></text:list-style>";
    tw.odt.body =
        "<text:list text:style-name=\"L1\"><text:list-item>" + op("One") +
        "</text:list-item><text:list-item>" + op("Two") + "<text:list><text:list-item>" +
        op("Two one") + "</text:list-item><text:list-item>" + op("Two two") +
        "</text:list-item></text:list></text:list-item><text:list-item>" + op("Three") +
        "</text:list-item></text:list><text:list text:style-name=\"L2\"><text:list-item>" +
        op("Dot") + "</text:list-item></text:list>";
    tw.rtf =
        "\\li720\\fi-360 1.\\tab One\\par 2.\\tab Two\\par\\pard\\li1440\\fi-360 2.1.\\tab Two "
        "one\\par"
        " 2.2.\\tab Two two\\par\\pard\\li720\\fi-360 3.\\tab Three\\par\\u8226?\\tab Dot\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"tables", {}, {}, nullptr};
    auto cell = [](const char* s) {
      return "<w:tc><w:tcPr><w:tcW w:w=\"2000\"/></w:tcPr>" + p(t(s)) + "</w:tc>";
    };
    tw.docx.body =
        p(t("Above")) +
        "<w:tbl><w:tblPr><w:tblW w:w=\"0\"/></w:tblPr><w:tblGrid><w:gridCol/></w:tblGrid><w:tr>" +
        cell("A1") + cell("A2") + "</w:tr><w:tr>" + cell("B1") + cell("B2") + "</w:tr></w:tbl>" +
        p(t("Below"));
    auto ocell = [](const char* s) { return "<table:table-cell>" + op(s) + "</table:table-cell>"; };
    tw.odt.body = op("Above") +
                  "<table:table table:name=\"T\"><table:table-column "
                  "table:number-columns-repeated=\"2\"/><table:table-row>" +
                  ocell("A1") + ocell("A2") + "</table:table-row><table:table-row>" + ocell("B1") +
                  ocell("B2") + "</table:table-row></table:table>" + op("Below");
    tw.rtf = "Above\\par A1\\par A2\\par B1\\par B2\\par Below\\par}";
    v.push_back(tw);
  }
  {
    Twin tw{"notes", {}, {}, nullptr};
    tw.docx.body = p(t("Text") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>" + t(" more") +
                     "<w:r><w:endnoteReference w:id=\"1\"/></w:r>" + t(" and") +
                     "<w:r><w:footnoteReference w:id=\"2\"/></w:r>");
    const std::string sep = "<w:footnote w:type=\"separator\" w:id=\"-1\">" +
                            p("<w:r><w:separator/></w:r>") + "</w:footnote>";
    tw.docx.footnotes = sep + "<w:footnote w:id=\"2\">" +
                        p("<w:r><w:footnoteRef/></w:r>" + t(" Second.")) + "</w:footnote>" +
                        "<w:footnote w:id=\"1\">" + p("<w:r><w:footnoteRef/></w:r>" + t(" Foot.")) +
                        p(t("More foot.")) + "</w:footnote>";
    tw.docx.endnotes =
        "<w:endnote w:id=\"1\">" + p("<w:r><w:endnoteRef/></w:r>" + t(" End.")) + "</w:endnote>";
    auto note = [](const char* cls, const char* mark, const std::string& body) {
      return std::string("<text:note text:id=\"n\" text:note-class=\"") + cls +
             "\"><text:note-citation>" + mark + "</text:note-citation><text:note-body>" + body +
             "</text:note-body></text:note>";
    };
    tw.odt.body =
        op("Text" + note("footnote", "1", op("Foot.") + op("More foot.")) + " more" +
           note("endnote", "i", op("End.")) + " and" + note("footnote", "2", op("Second.")));
    tw.rtf =
        "Text1 morei and2\\par Notes\\par 1 Foot.\\par More foot.\\par 2 Second.\\par i End.\\par}";
    v.push_back(tw);
  }
  return v;
}

void PrintTo(const Twin& t, std::ostream* os) {
  *os << t.name;
}

class TwinsTest : public ::testing::TestWithParam<Twin> {};

TEST_P(TwinsTest, WordOpenDocumentAndRtfReadAlike) {
  const Twin& tw = GetParam();
  test::TempFolder dir;
  const auto docxPath = dir / "twin.docx";
  const auto odtPath = dir / "twin.odt";
  test::writeZip(docxPath, test::docxParts(tw.docx));
  test::writeZip(odtPath, test::odtParts(tw.odt));

  DocumentBuilder fromRtf, fromDocx, fromOdt, fromFlat;
  readRtf(std::string(kRtfHead) + tw.rtf, fromRtf);
  docx::readDocx(docxPath.string(), fromDocx);
  odt::readOdt(odtPath.string(), fromOdt);
  const std::string flat = test::flatOdt(tw.odt);
  StringSource flatSource(flat);
  odt::readFlatOdt(flatSource, "twin.fodt", fromFlat);

  const std::string expected = dumpDocument(fromRtf.document());
  EXPECT_EQ(dumpDocument(fromDocx.document()), expected) << "Word document";
  EXPECT_EQ(dumpDocument(fromOdt.document()), expected) << "OpenDocument package";
  EXPECT_EQ(dumpDocument(fromFlat.document()), expected) << "flat OpenDocument";
}

INSTANTIATE_TEST_SUITE_P(, TwinsTest, ::testing::ValuesIn(twins()), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c)
    n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
});

}  // namespace
}  // namespace quillet
