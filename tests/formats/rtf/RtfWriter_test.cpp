// The RTF writer: the words it writes for each attribute, and write-then-read
// giving back the same document.
#include "formats/rtf/RtfWriter.h"

#include <gtest/gtest.h>

#include "formats/rtf/RtfReader.h"
#include "support/RtfTestDump.h"

using namespace quillet;
using quillet::test::dump;

namespace {

const CharFormat kPlain{clWindowText, "Arial", 24, 0};

Document read(std::string_view rtf) {
  DocumentBuilder b;
  readRtf(rtf, b);
  return std::move(b.document());
}

// The body of a one-paragraph file: what follows the header's "\pard\plain".
std::string body(const Document& d) {
  const std::string rtf = writeRtf(d);
  const std::size_t at = rtf.find("\\pard\\plain");
  return at == std::string::npos ? rtf : rtf.substr(at + 11);
}

Document frame(const CharFormat& word, const std::string& text = "word") {
  Document d;
  Paragraph& p = d.paragraphs[0];
  appendText(p, "before ", kPlain);
  appendText(p, text, word);
  appendText(p, " after", kPlain);
  p.mark = kPlain;
  return d;
}

CharFormat with(void (*change)(CharFormat&)) {
  CharFormat f = kPlain;
  change(f);
  return f;
}

struct WriterRow {
  const char* name;
  CharFormat format;
  const char* text;
  const char* expected;
};

const WriterRow kRows[] = {
    {"bold", with([](CharFormat& f) { f.style = fsBold; }), "word",
     "\\fs24 before \\b word\\b0  after"},
    {"italic", with([](CharFormat& f) { f.style = fsItalic; }), "word",
     "\\fs24 before \\i word\\i0  after"},
    {"underline", with([](CharFormat& f) { f.style = fsUnderline; }), "word",
     "\\fs24 before \\ul word\\ulnone  after"},
    {"strike", with([](CharFormat& f) { f.style = fsStrikeOut; }), "word",
     "\\fs24 before \\strike word\\strike0  after"},
    {"half points", with([](CharFormat& f) { f.halfPoints = 21; }), "word",
     "\\fs24 before \\fs21 word\\fs24  after"},
    {"colour", with([](CharFormat& f) { f.color = 0x0000FF; }), "word",
     "\\fs24 before \\cf1 word\\cf0  after"},
    {"face", with([](CharFormat& f) { f.name = "Times New Roman"; }), "word",
     "\\fs24 before \\f1 word\\f0  after"},
    {"escapes", kPlain, "a\\b{c}", "\\fs24 before a\\\\b\\{c\\} after"},
    {"1252 above 127", kPlain, "caf\u00e9\u20ac", "\\fs24 before caf\\'e9\\'80 after"},
    {"beyond 1252", kPlain, "\u0142\uF0B7", "\\fs24 before \\u322?\\u-3913? after"},
    {"surrogate pair", kPlain, "\U0001F60A", "\\fs24 before \\u-10179?\\u-8694? after"},
    {"tab", kPlain, "a\tb", "\\fs24 before a\\tab b after"},
    {"control character", kPlain, "a\x0b", "\\fs24 before a\\'0b after"},
    // Other scripts take the face (and size and style) as associated properties.
    {"east asian text", with([](CharFormat& f) { f.name = "MS Mincho"; }), "\u65E5\u672C",
     "\\fs24 before \\hich\\af1\\dbch\\af1\\loch\\f1\\u26085?\\u26412?"
     "\\hich\\af0\\dbch\\af0\\loch\\f0  after"},
    {"complex script text", with([](CharFormat& f) {
       f.name = "Tahoma";
       f.halfPoints = 30;
       f.style = fsBold;
     }),
     "\u0627\u0644",
     "\\fs24 before \\rtlch\\af1\\afs30\\ab\\ai0\\ltrch\\f1\\fs30\\b\\u1575?\\u1604?"
     "\\rtlch\\af0\\afs24\\ab0\\ai0\\ltrch\\f0\\fs24\\b0  after\r\n"},
};

class RtfWriterRow : public testing::TestWithParam<WriterRow> {};

TEST_P(RtfWriterRow, WritesTheWord) {
  const WriterRow& row = GetParam();
  const Document d = frame(row.format, row.text);
  EXPECT_EQ(body(d), std::string(row.expected) + "\\par\r\n}\r\n");
  EXPECT_EQ(read(writeRtf(d)), d);
}

INSTANTIATE_TEST_SUITE_P(Rows, RtfWriterRow, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<WriterRow>& i) {
                           std::string n = i.param.name;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(RtfWriter, AssociatedPropertiesWrittenWhereTheyChange) {
  // They last until written again, Latin text between them included.
  Document d;
  Paragraph& p = d.paragraphs[0];
  const CharFormat gothic = with([](CharFormat& f) { f.name = "MS Gothic"; });
  appendText(p, "\u65E5", gothic);
  appendText(p, "a", kPlain);
  appendText(p, "\u672C", kPlain);  // joins "a": one run, East Asian
  appendText(p, "\u672C", gothic);
  p.runs.back().text += "\u05D0";  // Hebrew in the same run
  p.mark = kPlain;
  // MS Gothic is the first face (\\f0, the writer's starting face), Arial the second.
  EXPECT_EQ(
      body(d),
      "\\hich\\af0\\dbch\\af0\\loch\\fs24\\u26085?"
      "\\hich\\af1\\dbch\\af1\\loch\\f1 a\\u26412?"
      "\\hich\\af0\\dbch\\af0\\loch\\rtlch\\af0\\afs24\r\n\\ab0\\ai0\\ltrch\\f0\\u26412?\\u1488?"
      "\\f1\\par\r\n}\r\n");
  EXPECT_EQ(read(writeRtf(d)), d);
}

TEST(RtfWriter, RunsStartingWithoutScriptTakeTheScriptBefore) {
  // "1." after Japanese shows in the East Asian face in LibreOffice, ", "
  // after Hebrew in the complex-script face and size: both get the run's
  // own; after Latin text, or once a run starts with a letter, nothing.
  Document d;
  Paragraph& p = d.paragraphs[0];
  const CharFormat mincho = with([](CharFormat& f) { f.name = "MS Mincho"; });
  appendText(p, "\u65E5", mincho);
  appendText(p, "1.", kPlain);
  appendText(p, "\u05D0", mincho);
  appendText(p, ", ", with([](CharFormat& f) { f.halfPoints = 20; }));
  appendText(p, "a", mincho);
  appendText(p, "2", kPlain);
  p.mark = kPlain;
  EXPECT_EQ(body(d),
            "\\hich\\af0\\dbch\\af0\\loch\\fs24\\u26085?"
            "\\hich\\af1\\dbch\\af1\\loch\\f1 1."
            "\\rtlch\\af0\\afs24\\ab0\\ai0\\ltrch\\f0\\u1488?"
            "\\rtlch\r\n\\af1\\afs20\\ab0\\ai0\\ltrch\\f1\\fs20 , "
            "\\f0\\fs24 a\\f1 2\\par\r\n}\r\n");
  EXPECT_EQ(read(writeRtf(d)), d);
}

TEST(RtfWriter, ScriptsOfText) {
  EXPECT_EQ(scriptsIn("plain caf\u00e9 \u0142 \u03B1\u0416"), 0);
  EXPECT_EQ(scriptsIn("a\u3042"), kEastAsianScript);
  EXPECT_EQ(scriptsIn("\uD55C\uAE00 \uFF21"), kEastAsianScript);
  EXPECT_EQ(scriptsIn("\u05D0 \u0E01 \u0915"), kComplexScript);
  EXPECT_EQ(scriptsIn(std::string(40, 'a') + "\u0627" + "\U00020000"),
            kEastAsianScript | kComplexScript);
  EXPECT_EQ(scriptsIn("\uF0FC\u0627"), kGlyphForm | kComplexScript);
}

TEST(RtfWriter, HeaderDeclaresWhatIsUsed) {
  Document d = frame(with([](CharFormat& f) {
    f.name = "Courier New";
    f.color = 0x00FF00;
  }));
  const std::string rtf = writeRtf(d);
  EXPECT_EQ(rtf.substr(0, rtf.find("\\pard")),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}"
            "{\\f1\\fnil\\fcharset0 Courier New;}}\r\n{\\colortbl ;\\red0\\green255\\blue0;}\r\n");
}

TEST(RtfWriter, ParagraphFormatWrittenWhenItChanges) {
  Document d;
  d.paragraphs.resize(3);
  for (auto& p : d.paragraphs) {
    appendText(p, "x", kPlain);
    p.mark = kPlain;
  }
  d.paragraphs[0].format = {taCenter, 720, -360, 240};
  d.paragraphs[1].format = d.paragraphs[0].format;
  EXPECT_EQ(body(d),
            "\\pard\\qc\\fi360\\li360\\ri240\\fs24 x\\par\r\nx\\par\r\n\\pard x\\par\r\n}\r\n");
}

// Every attribute and edge of the model, read back exactly.
Document everything() {
  Document d;
  d.paragraphs.clear();
  const TAlignment aligns[] = {taLeftJustify, taRightJustify, taCenter, taJustify};
  for (int k = 0; k < 8; ++k) {
    Paragraph p;
    p.format = {aligns[k % 4], 48 * 20 * k, k % 2 ? -360 : 360, 20 * k};
    CharFormat f = kPlain;
    f.style = static_cast<TFontStyles>(k * 2 + 1) & 15;
    f.halfPoints = 16 + k * 3;
    f.color = k == 0 ? clWindowText : k == 1 ? clBlack : 0x102030u * k;
    f.name = k % 3 == 0 ? "Arial" : k % 3 == 1 ? "Times New Roman" : "Font;With{Odd}\\Name\u00e9";
    appendText(p, "Text \u00e9\u20ac\u0142\U0001F600 {x}\\ \t end", f);
    CharFormat g = f;
    g.style ^= fsUnderline;
    appendText(p, " more", g);
    p.mark = k % 2 ? f : g;
    d.paragraphs.push_back(p);
  }
  d.paragraphs.push_back(Paragraph{});  // an empty paragraph in the middle
  d.paragraphs.back().mark = kPlain;
  d.paragraphs.push_back(d.paragraphs[2]);
  d.paragraphs.push_back(Paragraph{});  // and an empty last one
  d.paragraphs.back().mark.halfPoints = 33;
  return d;
}

TEST(RtfRoundTrip, EveryAttributeTwice) {
  const Document d = everything();
  const Document once = read(writeRtf(d));
  EXPECT_EQ(once, d);
  EXPECT_EQ(read(writeRtf(once)), d);
  EXPECT_EQ(writeRtf(once), writeRtf(d));  // saving again changes no byte
}

TEST(RtfRoundTrip, EmptyDocumentsKeepTheirFormat) {
  Document d;
  d.paragraphs[0].mark = with([](CharFormat& f) { f.style = fsBold; });
  d.paragraphs[0].format.alignment = taCenter;
  EXPECT_EQ(read(writeRtf(d)), d);
  Document two;
  two.paragraphs.resize(2);  // the text "\r\n"
  for (auto& p : two.paragraphs) p.mark = kPlain;
  EXPECT_EQ(read(writeRtf(two)), two) << "a final empty paragraph was lost or doubled";
}

TEST(RtfWriter, LinesStayShort) {
  Document d;
  std::string prose;
  for (int k = 0; k < 400; ++k) prose += "word\u00e9 ";
  appendText(d.paragraphs[0], prose, kPlain);
  d.paragraphs[0].mark = kPlain;
  const std::string rtf = writeRtf(d);
  std::size_t longest = 0, start = 0;
  for (std::size_t nl = rtf.find('\n'); nl != std::string::npos; nl = rtf.find('\n', start)) {
    longest = std::max(longest, nl - start);
    start = nl + 1;
  }
  EXPECT_LE(longest, 200u);
  EXPECT_EQ(read(rtf), d);
}

TEST(RtfWriter, EscapesFoundAtEveryOffset) {
  // Plain text is scanned many bytes at a time: each byte that needs an
  // escape gets it wherever it falls.
  struct Escape {
    const char* text;
    const char* rtf;
  };
  const Escape escapes[] = {{"\\", "\\\\"},      {"{", "\\{"},         {"}", "\\}"},
                            {"\x01", "\\'01"},   {"\x7f", "\\'7f"},    {"\u00e9", "\\'e9"},
                            {"\u20ac", "\\'80"}, {"\u0142", "\\u322?"}};
  for (const Escape& e : escapes) {
    for (std::size_t k = 0; k <= 40; ++k) {
      const std::string before(k, 'a'), after(40 - k, 'b');
      const Document d = frame(kPlain, before + e.text + after);
      EXPECT_EQ(body(d), "\\fs24 before " + before + e.rtf + after + " after\\par\r\n}\r\n")
          << e.rtf << " after " << k;
      EXPECT_EQ(read(writeRtf(d)), d) << e.rtf << " after " << k;
    }
  }
}

TEST(RtfWriter, StreamingWriterWritesWhatTheWholeWriterWrites) {
  const Document d = everything();
  StringSink sink;
  RtfWriter w(sink, rtfTablesOf(d));
  replay(d, w);
  EXPECT_EQ(sink.data, writeRtf(d));
}

TEST(RtfRoundTrip, TextInASymbolFaceKeepsItsCharacters) {
  // Readers take bytes in a symbol face for glyph numbers ("a" is alpha in
  // Symbol): the writer gives such text as \uN.
  Document d;
  const CharFormat symbol = with([](CharFormat& f) { f.name = "Symbol"; });
  appendText(d.paragraphs[0], "abc \u00AE\t{\\}", symbol);
  appendText(d.paragraphs[0], "abc", kPlain);
  d.paragraphs[0].mark = symbol;
  EXPECT_EQ(read(writeRtf(d)), d);
}

TEST(RtfWriter, UndeclaredFaceAndColourFallBack) {
  StringSink sink;
  RtfWriter w(sink, RtfTables{{"Arial"}, {clWindowText}, {}});
  Document d = frame(with([](CharFormat& f) {
    f.name = "Georgia";
    f.color = 0xFF;
  }));
  replay(d, w);
  EXPECT_EQ(dump(read(sink.data)), "before word after");
}

}  // namespace
