// What the OpenDocument reader makes of markup a twin document in RTF cannot
// show: white space as ODF collapses it, list and heading numbering, hidden
// text, annotations and frames, the document's details.
#include <gtest/gtest.h>

#include "../office/OfficeFiles.h"
#include "formats/odt/OdtReader.h"
#include "util/Errors.h"

namespace quillet {
namespace {

using test::OdtParts;

struct Read {
  Document doc;
  ImportReport report;
};

Read readParts(const OdtParts& parts) {
  test::TempFolder dir;
  const auto path = dir / "t.odt";
  test::writeZip(path, test::odtParts(parts));
  DocumentBuilder b;
  Read r;
  odt::readOdt(path.string(), b, &r.report);
  r.doc = std::move(b.document());
  return r;
}

std::string textOf(const Document& d) {
  std::string out;
  for (const Paragraph& p : d.paragraphs) {
    if (&p != &d.paragraphs.front()) out += '|';
    for (const Run& r : p.runs) out += r.text;
  }
  return out;
}

std::string p(const std::string& content) {
  return "<text:p>" + content + "</text:p>";
}
std::string item(const std::string& content) {
  return "<text:list-item>" + p(content) + "</text:list-item>";
}

struct TextCase {
  const char* what;
  std::string body;
  std::string expected;
  std::string automatic = {};
  std::string styles = {};
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.what;
}

class OdtText : public ::testing::TestWithParam<TextCase> {};

TEST_P(OdtText, ReadsAsLibreOfficeShowsIt) {
  OdtParts parts;
  parts.body = GetParam().body;
  parts.automatic = GetParam().automatic;
  parts.styles = GetParam().styles;
  EXPECT_EQ(textOf(readParts(parts).doc), GetParam().expected);
}

const std::string kNumbered =
    "<text:list-style style:name=\"N\"><text:list-level-style-number text:level=\"1\" "
    "style:num-format=\"i\" "
    "style:num-suffix=\")\" text:start-value=\"2\"/><text:list-level-style-number text:level=\"2\" "
    "style:num-format=\"a\" style:num-prefix=\"(\" style:num-suffix=\")\"/></text:list-style>";

INSTANTIATE_TEST_SUITE_P(
    , OdtText,
    ::testing::Values(
        TextCase{"white space collapses, but not text:s, tabs or breaks",
                 p("  one \n  two<text:span> </text:span> three<text:s text:c=\"3\"/> "
                   "four<text:tab/> five"),
                 "one two three    four\t five"},
        TextCase{"hidden text, annotations, frames and tracked deletions are left out",
                 "<text:tracked-changes><text:changed-region><text:deletion>" + p("deleted") +
                     "</text:deletion></text:changed-region></text:tracked-changes>" +
                     p("a<text:span "
                       "text:style-name=\"H\">hidden</text:span>b<office:annotation><text:p>note</"
                       "text:p>"
                       "</office:annotation>c<draw:frame><draw:text-box>" +
                       p("boxed") + "</draw:text-box><svg:title>title</svg:title></draw:frame>d"),
                 "abcd",
                 "<style:style style:name=\"H\" style:family=\"text\"><style:text-properties "
                 "text:display=\"none\"/></style:style>"},
        TextCase{"list numbers: start values, levels, continued lists",
                 "<text:list text:style-name=\"N\">" + item("a") + "<text:list-item>" + p("b") +
                     p("b2") + "<text:list>" + item("c") + item("d") +
                     "</text:list></text:list-item></text:list>"
                     "<text:list text:style-name=\"N\" text:continue-numbering=\"true\">" +
                     item("e") +
                     "</text:list><text:list text:style-name=\"N\"><text:list-item "
                     "text:start-value=\"9\">" +
                     p("f") + "</text:list-item></text:list>",
                 "ii)\ta|iii)\tb|b2|(a)\tc|(b)\td|iv)\te|ix)\tf", kNumbered},
        TextCase{"a note: its citation in the text, its body after it",
                 p("a<text:note text:note-class=\"footnote\">\n "
                   "<text:note-citation>1</text:note-citation>\n "
                   "<text:note-body><text:p>x</text:p></text:note-body>\n</text:note>. b"),
                 "a1. b|Notes|1 x"},
        TextCase{"the label the file gives (text:number) is the one shown",
                 "<text:list "
                 "text:style-name=\"N\"><text:list-item><text:p><text:number>7.</"
                 "text:number>given</text:p>"
                 "</text:list-item></text:list>",
                 "7.given", kNumbered},
        TextCase{"a paragraph inside a paragraph is passed over; the outer one goes on",
                 "<text:p>1<text:p>2<text:p>3</text:p>2</text:p>1</text:p>" + p("next"), "11|next"},
        TextCase{"a cell repeated across columns shows its content in each; rows once",
                 "<table:table><table:table-row table:number-rows-repeated=\"3\">"
                 "<table:table-cell table:number-columns-repeated=\"3\">" +
                     p("a<text:span text:style-name=\"H\">hidden</text:span><text:span>b</"
                       "text:span>") +
                     "</table:table-cell><table:table-cell>" + p("c") +
                     "</table:table-cell></table:table-row></table:table>",
                 "ab|ab|ab|c",
                 "<style:style style:name=\"H\" style:family=\"text\"><style:text-properties "
                 "text:display=\"none\"/></style:style>"},
        TextCase{"a sub-table divides its cell into rows of the grid, read row by row",
                 "<table:table><table:table-row><table:table-cell>" + p("before") +
                     "</table:table-cell><table:table-cell><table:table "
                     "table:is-sub-table=\"true\"><table:table-row><table:table-cell>" +
                     p("a1") + "</table:table-cell><table:table-cell>" + p("a2") +
                     "</table:table-cell></table:table-row><table:table-rows><table:table-row>"
                     "<table:table-cell>" +
                     p("b1") + "</table:table-cell><table:table-cell>" + p("b2") +
                     "</table:table-cell></table:table-row></table:table-rows></table:table>"
                     "</table:table-cell><table:table-cell>" +
                     p("c") +
                     "</table:table-cell><table:table-cell><table:table "
                     "table:is-sub-table=\"true\"><table:table-row><table:table-cell>" +
                     p("x") +
                     "</table:table-cell></table:table-row><table:table-row>"
                     "<table:table-cell>" +
                     p("y") +
                     "</table:table-cell></table:table-row>"
                     "<table:table-row><table:table-cell>" +
                     p("z") + "</table:table-cell></table:table-row></table:table>" + p("beside") +
                     "</table:table-cell></table:table-row></table:table>" + p("after"),
                 "before|a1|a2|c|x|beside|b1|b2|y|z|after"},
        TextCase{
            "headings numbered by the outline style",
            "<text:h text:outline-level=\"1\">One</text:h><text:h "
            "text:outline-level=\"2\">Sub</text:h>"
            "<text:h text:outline-level=\"1\" text:is-list-header=\"true\">Unnumbered</text:h>"
            "<text:h text:outline-level=\"1\">Two</text:h>",
            "Chapter 1:\tOne|1.1 Sub|Unnumbered|Chapter 2:\tTwo", "",
            "<text:outline-style style:name=\"Outline\"><text:outline-level-style text:level=\"1\" "
            "style:num-format=\"1\" style:num-prefix=\"Chapter \" style:num-suffix=\":\"/>"
            "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" "
            "text:display-levels=\"2\">"
            "<style:list-level-properties><style:list-level-label-alignment "
            "text:label-followed-by=\"space\"/>"
            "</style:list-level-properties></text:outline-level-style></text:outline-style>"}));

TEST(OdtTables, ARowTooLargeToKeepIsReadAsItComes) {
  // Two megabytes of paragraphs in the cell beside a sub-table: the row is
  // read in the file's order, every paragraph of it.
  std::string cell, expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string text = std::to_string(i) + std::string(100, 'x');
    cell += p(text);
    expected += "|" + text;
  }
  OdtParts parts;
  parts.body =
      "<table:table><table:table-row><table:table-cell><table:table "
      "table:is-sub-table=\"true\"><table:table-row><table:table-cell>" +
      p("sub1") + "</table:table-cell></table:table-row><table:table-row><table:table-cell>" +
      p("sub2") + "</table:table-cell></table:table-row></table:table></table:table-cell>" +
      "<table:table-cell>" + cell + "</table:table-cell><table:table-cell>" + p("next") +
      "</table:table-cell></table:table-row></table:table>" + p("after");
  EXPECT_EQ(textOf(readParts(parts).doc), "sub1|sub2" + expected + "|next|after");
}

TEST(OdtDetails, MetaAndTheDefaultLanguage) {
  OdtParts parts;
  parts.meta =
      "<dc:title>The Book</dc:title><meta:initial-creator>Ann Example</meta:initial-creator>"
      "<dc:creator>Last Editor</dc:creator><dc:subject>Fiction</dc:subject>"
      "<meta:keyword>sea</meta:keyword><meta:keyword>ships</meta:keyword><dc:description>A "
      "tale.</dc:description>";
  parts.defaults =
      "<style:default-style style:family=\"paragraph\"><style:text-properties fo:language=\"de\" "
      "fo:country=\"CH\"/></style:default-style>";
  parts.body =
      p("x<draw:frame><draw:image/></draw:frame><office:annotation><text:p>c</text:p></"
        "office:annotation>");
  parts.styles = "";
  auto files = test::odtParts(parts);
  for (auto& [name, bytes] : files)
    if (name == "styles.xml")
      bytes.insert(
          bytes.find("</office:document-styles>"),
          "<office:master-styles><style:master-page style:name=\"Standard\"><style:header>" +
              p("h") + "</style:header></style:master-page></office:master-styles>");
  test::TempFolder dir;
  test::writeZip(dir / "t.odt", files);
  DocumentBuilder b;
  ImportReport report;
  odt::readOdt((dir / "t.odt").string(), b, &report);
  const Document& d = b.document();
  EXPECT_EQ(textOf(d), "x");
  EXPECT_EQ(d.info.title, "The Book");
  ASSERT_EQ(d.info.authors.size(), 1u);
  EXPECT_EQ(d.info.authors[0].name, "Ann Example");
  EXPECT_EQ(d.info.subject, "Fiction");
  EXPECT_EQ(d.info.subjects, (std::vector<std::string>{"sea", "ships"}));
  EXPECT_EQ(d.info.description, "A tale.");
  EXPECT_EQ(d.info.language, "de-CH");
  EXPECT_EQ(report.leftOut, (std::vector<std::pair<std::string, int>>{
                                {"headers", 1}, {"images", 1}, {"comments", 1}}));
}

TEST(OdtErrors, OtherPackagesAndFlatFilesAreNamed) {
  test::TempFolder dir;
  test::writeZip(dir / "sheet.odt", {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"content.xml", "<x/>"}});
  test::writeZip(dir / "locked.odt",
                 {{"mimetype", "application/vnd.oasis.opendocument.text"},
                  {"META-INF/manifest.xml", "<manifest><manifest:encryption-data/></manifest>"},
                  {"content.xml", "garbage"}});
  const struct {
    const char* file;
    const char* message;
  } cases[] = {
      {"sheet.odt",
       "Cannot open sheet.odt: it is not an OpenDocument text (it is "
       "application/vnd.oasis.opendocument.spreadsheet)"},
      {"locked.odt",
       "Cannot open locked.odt: it is protected by a password; save it without one from the "
       "program that protected it"},
  };
  for (const auto& c : cases) {
    DocumentBuilder b;
    try {
      odt::readOdt((dir / c.file).string(), b);
      ADD_FAILURE() << c.file << " read";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  StringSource html("<html><body><p>x</p></body></html>");
  DocumentBuilder b;
  EXPECT_THROW(odt::readFlatOdt(html, "page.fodt", b), FileError);
}

}  // namespace
}  // namespace quillet
