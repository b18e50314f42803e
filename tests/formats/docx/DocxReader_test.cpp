// What the Word reader makes of the markup a twin document in RTF cannot
// show: fields, hidden text, symbols, content controls, alternate content,
// list numbering, Word's bold and italic toggles, notes with their own
// marks, the document's details and what is left out.
#include <gtest/gtest.h>

#include "../office/OfficeFiles.h"
#include "formats/docx/DocxReader.h"
#include "formats/office/OfficeText.h"
#include "util/Errors.h"

namespace quillet {
namespace {

using test::DocxParts;

struct Read {
  Document doc;
  ImportReport report;
};

Read readParts(const DocxParts& parts) {
  test::TempFolder dir;
  const auto path = dir / "t.docx";
  test::writeZip(path, test::docxParts(parts));
  DocumentBuilder b;
  Read r;
  docx::readDocx(path.string(), b, &r.report);
  r.doc = std::move(b.document());
  return r;
}

/// The text with paragraphs joined by "|".
std::string textOf(const Document& d) {
  std::string out;
  for (const Paragraph& p : d.paragraphs) {
    if (&p != &d.paragraphs.front()) out += '|';
    for (const Run& r : p.runs) out += r.text;
  }
  return out;
}

std::string r(const std::string& text, const std::string& props = "") {
  return "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string p(const std::string& content, const std::string& pPr = "") {
  return "<w:p><w:pPr>" + pPr + "</w:pPr>" + content + "</w:p>";
}
std::string listItem(int num, int lvl, const std::string& text) {
  return p(r(text), "<w:numPr><w:ilvl w:val=\"" + std::to_string(lvl) + "\"/><w:numId w:val=\"" +
                        std::to_string(num) + "\"/></w:numPr>");
}
std::string level(int ilvl, const std::string& fmt, const std::string& text,
                  const std::string& extra = "") {
  return "<w:lvl w:ilvl=\"" + std::to_string(ilvl) + "\"><w:start w:val=\"1\"/><w:numFmt w:val=\"" +
         fmt + "\"/><w:lvlText w:val=\"" + text + "\"/>" + extra + "</w:lvl>";
}

struct TextCase {
  const char* what;
  std::string body;
  std::string expected;
  std::string numbering = {};
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.what;
}

class DocxText : public ::testing::TestWithParam<TextCase> {};

TEST_P(DocxText, ReadsAsWordShowsIt) {
  DocxParts parts;
  parts.body = GetParam().body;
  parts.numbering = GetParam().numbering;
  EXPECT_EQ(textOf(readParts(parts).doc), GetParam().expected);
}

const std::string kTwoLevels = "<w:abstractNum w:abstractNumId=\"0\">" +
                               level(0, "upperRoman", "%1.") + level(1, "lowerLetter", "%1.%2)") +
                               "</w:abstractNum>";

INSTANTIATE_TEST_SUITE_P(
    , DocxText,
    ::testing::Values(
        TextCase{"a field shows its result, not its instruction",
                 p(r("Page ") +
                   "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
                   "</w:instrText></w:r>"
                   "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
                   r("7") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + r(" of ") +
                   "<w:fldSimple w:instr=\"NUMPAGES\">" + r("9") + "</w:fldSimple>"),
                 "Page 7 of 9"},
        TextCase{
            "a field without a result shows nothing; nested fields their outer result",
            p("<w:r><w:fldChar w:fldCharType=\"begin\"/><w:instrText>DATE</w:instrText><w:fldChar "
              "w:fldCharType=\"end\"/></w:r>" +
              r("a") +
              "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>IF "
              "</w:instrText></w:r>"
              "<w:r><w:fldChar "
              "w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>X</w:instrText></w:r>"
              "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" +
              r("inner") +
              "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r><w:r><w:fldChar "
              "w:fldCharType=\"separate\"/></w:r>" +
              r("b") + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"),
            "ab"},
        TextCase{"spaces at the ends of text are kept only where it says so",
                 p("<w:r><w:t> a </w:t></w:r><w:r><w:t xml:space=\"preserve\"> b </w:t><w:t>c "
                   "</w:t></w:r>"),
                 "a b c"},
        TextCase{"hidden text is left out", p(r("seen") + r(" unseen", "<w:vanish/>") + r("!")),
                 "seen!"},
        TextCase{"symbols, no-break and soft hyphens",
                 p("<w:r><w:sym w:font=\"Symbol\" w:char=\"F061\"/><w:sym w:font=\"Symbol\" "
                   "w:char=\"F0AE\"/>"
                   "<w:t>x</w:t><w:noBreakHyphen/><w:t>y</w:t><w:softHyphen/><w:t>z</w:t></w:r>"),
                 "\xCE\xB1\xE2\x86\x92x-yz"},
        TextCase{"hyperlinks, content controls and smart tags by their text",
                 p("<w:hyperlink r:id=\"x\">" + r("link") +
                   "</w:hyperlink><w:sdt><w:sdtPr><w:placeholder>" + r("PLACEHOLDER") +
                   "</w:placeholder></w:sdtPr><w:sdtContent>" + r(" control") +
                   "</w:sdtContent></w:sdt><w:smartTag w:element=\"place\">" + r(" tag") +
                   "</w:smartTag>"),
                 "link control tag"},
        TextCase{"alternate content: the choice, not the fallback; ruby: its base",
                 p(r("a") + "<mc:AlternateContent><mc:Choice Requires=\"w14\">" + r("b") +
                   "</mc:Choice><mc:Fallback>" + r("B") +
                   "</mc:Fallback></mc:AlternateContent>"
                   "<w:r><w:ruby><w:rt>" +
                   r("kana") + "</w:rt><w:rubyBase>" + r("kanji") + "</w:rubyBase></w:ruby></w:r>"),
                 "abkanji"},
        TextCase{
            "a text box's words are the drawing's, left out",
            p(r("before ") +
              "<w:r><w:drawing><wp:inline><a:graphic><a:graphicData uri=\"x\"><w:txbxContent>" +
              p(r("boxed")) +
              "</w:txbxContent></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>" +
              r("after")),
            "before after"},
        TextCase{"numbering: levels in their own formats, lower levels restart",
                 listItem(1, 0, "A") + listItem(1, 1, "a") + listItem(1, 1, "b") +
                     listItem(1, 0, "B") + listItem(1, 1, "c"),
                 "I.\tA|I.a)\ta|I.b)\tb|II.\tB|II.a)\tc",
                 kTwoLevels + "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"},
        TextCase{
            "a list sharing its definition goes on; one that overrides its start begins again",
            listItem(1, 0, "a") + listItem(2, 0, "b") + listItem(3, 0, "c") + listItem(3, 0, "d"),
            "I.\ta|II.\tb|V.\tc|VI.\td",
            kTwoLevels +
                "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"
                "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"0\"/></w:num>"
                "<w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\">"
                "<w:startOverride w:val=\"5\"/></w:lvlOverride></w:num>"},
        TextCase{"a level shown below one not yet shown counts that one from its start",
                 listItem(1, 0, "A") + listItem(1, 2, "x") + listItem(1, 1, "y") +
                     listItem(1, 0, "B") + listItem(1, 0, "C"),
                 "1st\tA|1st.a.I\tx|1st.b\ty|2nd\tB|3rd\tC",
                 "<w:abstractNum w:abstractNumId=\"0\">" + level(0, "ordinal", "%1") +
                     level(1, "lowerLetter", "%1.%2") +
                     level(2, "upperRoman", "%1.%2.%3", "<w:lvlRestart w:val=\"1\"/>") +
                     "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"},
        TextCase{"custom number formats, chosen over the fallback for older programs",
                 listItem(1, 0, "a") + listItem(1, 1, "b") + listItem(1, 0, "c"),
                 "\xCE\xB1.\ta|\xCE\xB1.001\tb|\xCE\xB2.\tc",
                 "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/>"
                 "<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:numFmt w:val=\"custom\" "
                 "w:format=\"\xCE\xB1, \xCE\xB2, \xCE\xB3, ...\"/></mc:Choice><mc:Fallback>"
                 "<w:numFmt w:val=\"decimal\"/></mc:Fallback></mc:AlternateContent>"
                 "<w:lvlText w:val=\"%1.\"/></w:lvl>" +
                     level(1, "custom\" w:format=\"001, 002, 003, ...", "%1.%2") +
                     "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"},
        TextCase{
            "label text, suffixes, legal numbering and unnumbered paragraphs",
            listItem(1, 0, "x") + listItem(1, 1, "y") + p(r("plain")) + listItem(1, 0, "z"),
            "Chapter 01 x|1.1y|plain|Chapter 02 z",
            "<w:abstractNum w:abstractNumId=\"0\">" +
                level(0, "decimalZero", "Chapter %1", "<w:suff w:val=\"space\"/>") +
                level(1, "upperLetter", "%1.%2", "<w:isLgl/><w:suff w:val=\"nothing\"/>") +
                "</w:abstractNum><w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num>"}));

TEST(OfficeNumbers, OrdinalsTakeTheSuffixOfTheirLastDigitsAsSpoken) {
  const std::pair<int, const char*> cases[] = {
      {1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},     {11, "11th"}, {12, "12th"},
      {13, "13th"}, {21, "21st"}, {102, "102nd"}, {111, "111th"}, {0, "0th"}};
  for (const auto& [n, text] : cases)
    EXPECT_EQ(office::formatNumber(n, office::NumberStyle::Ordinal), text) << n;
}

TEST(OfficeNumbers, CustomFormatsNamedByTheirFirstItems) {
  const struct {
    int n;
    const char* format;
    const char* text;
  } cases[] = {
      {7, "001, 002, 003, ...", "007"},
      {1234, "001, 002, 003, ...", "1234"},
      {3, "0001, 0002, 0003, ...", "0003"},
      {17, "\xCE\xB1, \xCE\xB2, \xCE\xB3, ...", "\xCF\x81"},  // ρ
      {18, "\xCE\xB1, \xCE\xB2, \xCE\xB3, ...", "\xCF\x83"},  // σ, past the final sigma
      {24, "\xCE\xB1, \xCE\xB2, \xCE\xB3, ...", "\xCF\x89"},  // ω
      {25, "\xCE\xB1, \xCE\xB2, \xCE\xB3, ...", "25"},        // past the alphabet
      {18, "\xCE\x91, \xCE\x92, \xCE\x93, ...", "\xCE\xA3"},  // Σ
      {2, "\xD0\xB0, \xD0\xB1, \xD0\xB2, ...", "\xD0\xB1"},   // б
      {5, "something else", "5"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(office::formatCustomNumber(c.n, c.format), c.text) << c.n << " in " << c.format;
}

TEST(DocxToggles, BoldAndItalicOfTwoStylesTurnEachOtherOver) {
  DocxParts parts;
  parts.styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Loud\"><w:rPr><w:b/><w:i/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Louder\"><w:basedOn "
      "w:val=\"Loud\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:rPr><w:b/></w:rPr></w:style>";
  parts.body = p(r("a") + r("b", "<w:rStyle w:val=\"Strong\"/>") + r("c", "<w:b w:val=\"0\"/>") +
                     r("d", "<w:rStyle w:val=\"Strong\"/><w:b/>"),
                 "<w:pStyle w:val=\"Louder\"/>");
  const Read read = readParts(parts);
  const Paragraph& para = read.doc.paragraphs.front();
  // A chain's nearest style gives bold; the character style turns it off;
  // direct formatting is what it says.
  ASSERT_EQ(para.runs.size(), 3u);
  EXPECT_EQ(para.runs[0].text, "a");
  EXPECT_EQ(para.runs[0].format.style, fsBold | fsItalic);
  EXPECT_EQ(para.runs[1].text, "bc");
  EXPECT_EQ(para.runs[1].format.style, fsItalic);
  EXPECT_EQ(para.runs[2].text, "d");
  EXPECT_EQ(para.runs[2].format.style, fsBold | fsItalic);
}

TEST(DocxStyles, DefaultsThemeFontsAndTitleHeading) {
  DocxParts parts;
  parts.defaults =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:asciiTheme=\"minorHAnsi\" "
      "w:hAnsiTheme=\"minorHAnsi\"/>"
      "<w:sz w:val=\"22\"/><w:lang w:val=\"pt-BR\"/></w:rPr></w:rPrDefault>"
      "<w:pPrDefault><w:pPr><w:jc w:val=\"both\"/></w:pPr></w:pPrDefault></w:docDefaults>";
  parts.styles =
      "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
      "<w:rPr><w:rFonts w:asciiTheme=\"majorHAnsi\"/><w:sz w:val=\"56\"/></w:rPr></w:style>";
  parts.body = p(r("Book"), "<w:pStyle w:val=\"Title\"/>") + p(r("text"));
  parts.extra = {
      {"word/theme/theme1.xml",
       "<a:theme "
       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:themeElements>"
       "<a:fontScheme><a:majorFont><a:latin typeface=\"Calibri Light\"/></a:majorFont>"
       "<a:minorFont><a:latin "
       "typeface=\"Calibri\"/></a:minorFont></a:fontScheme></a:themeElements></a:theme>"}};
  // The theme is found through the document's relationships.
  auto files = test::docxParts(parts);
  for (auto& [name, bytes] : files)
    if (name == "word/_rels/document.xml.rels")
      bytes.insert(
          bytes.find("</Relationships>"),
          "<Relationship Id=\"t\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
          "relationships/theme\" Target=\"theme/theme1.xml\"/>");
  test::TempFolder dir;
  test::writeZip(dir / "t.docx", files);
  DocumentBuilder b;
  docx::readDocx((dir / "t.docx").string(), b);
  const Document& d = b.document();
  ASSERT_EQ(d.paragraphs.size(), 2u);
  EXPECT_EQ(d.paragraphs[0].runs[0].format.name, "Calibri Light");
  EXPECT_EQ(d.paragraphs[0].runs[0].format.halfPoints, 52);  // a title is a chapter: H1
  EXPECT_EQ(d.paragraphs[1].runs[0].format.name, "Calibri");
  EXPECT_EQ(d.paragraphs[1].runs[0].format.halfPoints, 22);
  EXPECT_EQ(d.paragraphs[1].format.alignment, taJustify);
  EXPECT_EQ(d.info.language, "pt-BR");
}

TEST(DocxNotes, CustomMarksAndNotesOnlyWhereReferred) {
  DocxParts parts;
  parts.body =
      p(r("See") +
        "<w:r><w:footnoteReference w:customMarkFollows=\"1\" w:id=\"3\"/><w:t>*</w:t></w:r>" +
        r(" and") + "<w:r><w:footnoteReference w:id=\"4\"/></w:r>");
  parts.footnotes = "<w:footnote w:id=\"2\">" + p(r("Never referred to.")) +
                    "</w:footnote><w:footnote w:id=\"3\">" + p(r("Starred.")) +
                    "</w:footnote><w:footnote w:id=\"4\">" +
                    p("<w:r><w:footnoteRef/></w:r>" + r(" Numbered.")) + "</w:footnote>";
  EXPECT_EQ(textOf(readParts(parts).doc), "See* and1|Notes|* Starred.|1 Numbered.");
}

TEST(DocxDetails, TheCorePropertiesAndWhatIsLeftOut) {
  DocxParts parts;
  parts.core =
      "<dc:title>The Book</dc:title><dc:creator>Ann Example; Bob Other</dc:creator>"
      "<dc:subject>Fiction</dc:subject><cp:keywords>sea, ships; storms</cp:keywords>"
      "<dc:description>A tale.</dc:description><dc:language>en-GB</dc:language>";
  parts.body = p(r("x") +
                 "<w:r><w:drawing><a:graphic><a:graphicData "
                 "uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"/>"
                 "</a:graphic></w:drawing></w:r><w:r><w:drawing><a:graphic><a:graphicData "
                 "uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\"/></a:graphic></"
                 "w:drawing></w:r>"
                 "<m:oMathPara><m:oMath><m:r><m:t>E</m:t></m:r></m:oMath></m:oMathPara>"
                 "<w:r><w:commentReference w:id=\"0\"/></w:r>") +
               "<w:sectPr><w:headerReference w:type=\"default\" r:id=\"h\"/><w:footerReference "
               "w:type=\"default\" r:id=\"f\"/></w:sectPr>";
  const Read read = readParts(parts);
  EXPECT_EQ(textOf(read.doc), "x");
  const DocumentInfo& i = read.doc.info;
  EXPECT_EQ(i.title, "The Book");
  ASSERT_EQ(i.authors.size(), 2u);
  EXPECT_EQ(i.authors[1].name, "Bob Other");
  EXPECT_EQ(i.subject, "Fiction");
  EXPECT_EQ(i.subjects, (std::vector<std::string>{"sea", "ships", "storms"}));
  EXPECT_EQ(i.description, "A tale.");
  EXPECT_EQ(i.language, "en-GB");
  EXPECT_EQ(read.report.leftOut, (std::vector<std::pair<std::string, int>>{{"images", 1},
                                                                           {"charts", 1},
                                                                           {"equations", 1},
                                                                           {"comments", 1},
                                                                           {"headers", 1},
                                                                           {"footers", 1}}));
}

TEST(DocxErrors, OtherKindsOfFileAreNamed) {
  test::TempFolder dir;
  const auto odt = dir / "letter.docx";
  test::writeZip(
      odt, {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}});
  const auto plainZip = dir / "photos.docx";
  test::writeZip(plainZip, {{"a.jpg", "xx"}});
  const auto noBody = dir / "broken.docx";
  test::writeZip(noBody, {{"word/document.xml", "<w:document xmlns:w=\"x\"><w:body><w:p>"}});
  const struct {
    std::filesystem::path file;
    const char* message;
  } cases[] = {
      {odt, "Cannot open letter.docx: it is an OpenDocument file, not a Word document"},
      {plainZip, "Cannot open photos.docx: it is a ZIP archive, not a Word document"},
      {noBody,
       "Cannot open broken.docx: it is damaged (word/document.xml: line 1: no element found)"},
  };
  for (const auto& c : cases) {
    DocumentBuilder b;
    try {
      docx::readDocx(c.file.string(), b);
      ADD_FAILURE() << c.file << " read";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
}  // namespace quillet
