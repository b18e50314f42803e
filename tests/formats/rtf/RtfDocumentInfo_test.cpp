// The book's details in RTF: what the reader takes from the information
// group, the user properties, the cover destination and \deflang, what the
// writer puts there, and a document without details written as before.
#include <gtest/gtest.h>

#include "formats/rtf/RtfDocumentInfo.h"
#include "formats/rtf/RtfLanguages.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"

using namespace quillet;

namespace {

Document read(std::string_view rtf) {
  DocumentBuilder b;
  readRtf(rtf, b);
  return std::move(b.document());
}

/// Every detail, with text that needs escaping and characters beyond the
/// code page.
DocumentInfo everyDetail() {
  DocumentInfo d;
  d.title = "Tides {and} \\Currents\\";
  d.subtitle = "A Tale of the Sea";
  d.authors = {{"Ann Example", "Example, Ann"}, {"Zo\xC3\xAB \xE5\xB0\x8F", ""}};
  d.language = "pt-BR";
  d.publisher = "Harbour Press";
  d.date = "2026-05-01";
  d.isbn = "978-0-306-40615-7";
  d.description = "A book about the sea; its tides.";
  d.subject = "Fiction";
  d.subjects = {"sea", "boats \xE2\x80\x94 small"};
  d.series = "Sea Books";
  d.seriesIndex = "2.5";
  d.rights = "\xC2\xA9 2026 Ann Example";
  d.coverImage = std::string("\x89PNG\r\n\x1a\n\0\x01\xFF", 11);
  d.coverAlt = "A lighthouse";
  d.paragraphs = BookParagraphs::Spaced;
  d.accessibilityExempt = true;
  return d;
}

}  // namespace

TEST(RtfDocumentInfo, ReadFromTheInformationGroupAsWordAndLibreOfficeWriteIt) {
  // As Word writes it: fields among others that mean nothing to a book,
  // \'hh in the document's code page, \u with its fallback, a nested group.
  const Document d = read(
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl{\\f0 Arial;}}"
      "{\\info{\\title Die Gezeiten}{\\subject Meer}{\\author Ann Example;  Bo Other }"
      "{\\operator Someone}{\\keywords See; Boote, Wind}{\\doccomm Ein Buch \\'fcber das Meer}"
      "{\\company K\\u246?nig Verlag}{\\creatim\\yr2026\\mo5\\dy1}{\\version3}{\\nofpages1}}"
      "{\\*\\userprops{\\propname Series}\\proptype30{\\staticval Meer{\\b\\i} B\\'fccher}"
      "{\\propname Other program}\\proptype3{\\staticval 42}}"
      "\\pard Text\\par}");
  EXPECT_EQ(d.paragraphs.size(), 1u);
  EXPECT_EQ(d.paragraphs[0].runs[0].text, "Text") << "details leaked into the text";
  const DocumentInfo& i = d.info;
  EXPECT_EQ(i.title, "Die Gezeiten");
  EXPECT_EQ(i.subject, "Meer");
  EXPECT_EQ(i.authors, (std::vector<Author>{{"Ann Example", ""}, {"Bo Other", ""}}));
  EXPECT_EQ(i.subjects, (std::vector<std::string>{"See", "Boote", "Wind"}));
  EXPECT_EQ(i.description,
            "Ein Buch \xC3\xBC"
            "ber das Meer");
  EXPECT_EQ(i.publisher, "K\xC3\xB6nig Verlag");
  EXPECT_EQ(i.series,
            "Meer B\xC3\xBC"
            "cher");
  EXPECT_EQ(i.language, "de-DE") << "from \\deflang";
}

TEST(RtfDocumentInfo, EveryDetailSurvivesWriteThenRead) {
  Document doc;
  appendText(doc.paragraphs[0], "Once upon a time", CharFormat{});
  doc.info = everyDetail();
  const std::string rtf = writeRtf(doc);
  const Document again = read(rtf);
  EXPECT_EQ(again.info, doc.info);
  EXPECT_EQ(again.paragraphs, doc.paragraphs);
  // Twice: what was read writes the same bytes.
  EXPECT_EQ(writeRtf(again), rtf);
  // Word and LibreOffice read these where they look for them.
  for (const char* field :
       {"{\\info{\\title Tides \\{and\\} \\\\Currents\\\\}", "{\\subject Fiction}",
        "{\\author Ann Example; Zo\\'eb \\u23567?}", "{\\company Harbour Press}",
        "{\\doccomm A book about the sea; its tides.}",
        "{\\propname Subtitle}\\proptype30{\\staticval A Tale of the Sea}",
        "{\\*\\quilletcover{\\pict\\pngblip\r\n89504e470d0a1a0a0001ff}}"})
    EXPECT_NE(rtf.find(field), std::string::npos) << field << "\n" << rtf;
}

TEST(RtfDocumentInfo, LanguageAsDeflangWhenTheTableGivesItBack) {
  const struct {
    const char* tag;
    const char* written;  ///< what the header or the user properties say
  } cases[] = {
      {"en-US", "\\deflang1033{"},
      {"de-DE", "\\deflang1031{"},
      {"pt-BR", "\\deflang1046{"},
      {"de", "{\\propname Language}\\proptype30{\\staticval de}"},  // 1031 gives de-DE back
      {"tlh", "{\\propname Language}\\proptype30{\\staticval tlh}"},
  };
  for (const auto& c : cases) {
    Document doc;
    doc.info.language = c.tag;
    const std::string rtf = writeRtf(doc);
    EXPECT_NE(rtf.find(c.written), std::string::npos) << c.tag << "\n" << rtf;
    EXPECT_EQ(read(rtf).info.language, c.tag);
  }
  EXPECT_EQ(rtfLanguageOf("pt-AO"), 2070) << "the language's own";
  EXPECT_EQ(rtfLanguageOf("xx"), 0);
  EXPECT_EQ(languageTagOfRtf(1024), "") << "no language";
}

TEST(RtfDocumentInfo, ADocumentWithoutDetailsIsWrittenAsBefore) {
  Document doc;
  appendText(doc.paragraphs[0], "plain", CharFormat{});
  EXPECT_EQ(writeRtf(doc),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n"
            "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
            "\\pard\\plain\\fs20\\cf1 plain\\par\r\n}\r\n");
  EXPECT_TRUE(read(writeRtf(doc)).info.empty());
}

TEST(RtfDocumentInfo, BrokenDetailsAreReadAsFarAsTheyGo) {
  // A cover cut short, odd digits, a property without a value, a truncated
  // file: what is there is read, the rest dropped, the text kept.
  const Document d = read(
      "{\\rtf1{\\*\\quilletcover{\\pict\\jpegblip ffd8 ff zz e0 1}}"
      "{\\*\\userprops{\\propname ISBN}\\proptype30}"
      "{\\info{\\title T\\par itle}}Text\\par}");
  EXPECT_EQ(d.info.coverImage, std::string("\xFF\xD8\xFF\xE0", 4));
  EXPECT_EQ(d.info.isbn, "");
  EXPECT_EQ(d.info.title, "Title");
  EXPECT_EQ(d.paragraphs[0].runs[0].text, "Text");
  EXPECT_EQ(read("{\\rtf1{\\info{\\title Cut").info.title, "Cut");
}

TEST(RtfDocumentInfo, ListsSplitAtTheirSeparators) {
  EXPECT_EQ(splitRtfList(" a; b ;;c ", false), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(splitRtfList("a, b; c", true), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(splitRtfList("Smith, Ann", false), (std::vector<std::string>{"Smith, Ann"}));
  EXPECT_TRUE(splitRtfList(" ; ", true).empty());
}
