// The RTF reader on small inline documents, one behaviour per row.
#include "formats/rtf/RtfReader.h"

#include <gtest/gtest.h>

#include "support/RtfTestDump.h"
#include "util/Errors.h"

using namespace quillet;
using quillet::test::dump;

namespace {

Document read(std::string_view rtf) {
  DocumentBuilder b;
  readRtf(rtf, b);
  return std::move(b.document());
}

struct Case {
  const char* name;
  const char* rtf;
  const char* expected;
};

const Case kCases[] = {
    // Paragraphs and the document's last \par
    {"nominal: text without par", R"({\rtf1 Hello})", "Hello"},
    {"nominal: final par ends the last paragraph", R"({\rtf1 a\par b\par})", "a | b"},
    {"nominal: two final pars leave one empty paragraph", R"({\rtf1 a\par\par})", "a | "},
    {"nominal: only a par is an empty document", R"({\rtf1\par})", ""},
    {"nominal: line is a paragraph break", R"({\rtf1\qc a\line b})", "<q2 0 0 0>a | <q2 0 0 0>b"},
    {"nominal: backslash before a line break is par", "{\\rtf1 a\\\r\nb}", "a | b"},
    {"nominal: line breaks in the file are not text", "{\\rtf1 a\r\nb\nc}", "abc"},
    // Character formatting
    {"char: toggles", R"({\rtf1 a\b b\i c\b0 d\i0\ul e\ulnone\strike f\strike0 g})",
     "ab{b}c{b,i}d{i}e{u}f{s}g"},
    {"char: underline kinds", R"({\rtf1 \uldb a\ul0 b\ulwave c})", "a{u}bc{u}"},
    {"char: groups restore", R"({\rtf1 a{\b b{\i c}d}e})", "ab{b}c{b,i}d{b}e"},
    {"char: plain resets", R"({\rtf1\b\fs40 a\plain b})", "a{b,fs=40}b"},
    {"char: half points kept", R"({\rtf1\fs21 a})", "a{fs=21}"},
    {"char: zero and huge sizes ignored", R"({\rtf1\fs30\fs0 a\fs99999999999 b})", "ab{fs=30}"},
    {"char: font table and deff",
     R"({\rtf1\deff1{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Helvetica;}}a\f0 b\f7 c})",
     "a{f=Helvetica}b{f=Times New Roman}c{f=Helvetica}"},
    {"char: font table without groups", R"({\rtf1{\fonttbl\f0 Courier New;\f1 Helvetica;}\f1 a})",
     "a{f=Helvetica}"},
    {"char: colour table, cf0 automatic",
     R"({\rtf1{\colortbl;\red255\green0\blue0;\red0\green0\blue0;}\cf1 r\cf2 k\cf0 a\cf9 x})",
     "r{c=0000FF}k{c=000000}ax"},
    {"char: cf0 automatic even when entry 0 has a colour",
     R"({\rtf1{\colortbl\red255\green0\blue0;}\cf0 a})", "a"},
    {"char: hidden text left out", R"({\rtf1 a{\v hidden}b\v c\v0 d})", "abd"},
    // Paragraph formatting
    {"para: alignments", R"({\rtf1\ql l\par\qr r\par\qc c\par\qj j})",
     "l | <q1 0 0 0>r | <q2 0 0 0>c | <q3 0 0 0>j"},
    {"para: indents in twips", R"({\rtf1\fi-360\li720\ri240 a})", "<q0 360 360 240>a"},
    {"para: pard resets", R"({\rtf1\qc\li100 a\par\pard b})", "<q2 100 0 0>a | b"},
    {"para: format at the par counts", R"({\rtf1 a\qc\par\pard b})", "<q2 0 0 0>a | b"},
    // Characters
    {"chars: escapes", R"({\rtf1 \\ \{ \}})", "\\ { }"},
    {"chars: specials",
     R"({\rtf1 \emdash\endash\lquote\rquote\ldblquote\rdblquote\bullet\~\-\_\tab x})",
     "\u2014\u2013\u2018\u2019\u201C\u201D\u2022\u00A0-\tx"},
    {"chars: hex in 1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'80})", "caf\u00e9 \u20AC"},
    {"chars: hex in ansicpg 1251", R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})",
     "\u041F\u0440\u0438"},
    {"chars: hex in the font's charset",
     R"({\rtf1\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset238 Arial CE;}{\f2\fcharset161 Arial Greek;}}\f1\'b3\f2\'e1\f0\'e9})",
     "\u0142{f=Arial CE}\u03B1{f=Arial Greek}\u00E9"},
    {"chars: shift-jis pairs", R"({\rtf1{\fonttbl{\f0\fcharset128 MS Gothic;}}\f0\'82\'a0\'83e})",
     "\u3042\u30C6{f=MS Gothic}"},
    {"chars: double-byte face name",
     R"({\rtf1{\fonttbl{\f0\fcharset128 \'82\'6c\'82\'72 Gothic;}}\f0 a})",
     "a{f=\uFF2D\uFF33 Gothic}"},
    {"chars: utf-8 code page", R"({\rtf1\ansicpg65001 \'c3\'a9t\'c3\'a9})", "\u00E9t\u00E9"},
    {"chars: bad hex dropped", R"({\rtf1 a\'zzb\'4})", "azzb"},
    {"chars: hex line breaks and NUL dropped", R"({\rtf1 a\'0d\'0a\'00b})", "ab"},
    {"chars: mac japanese, by page and by charset",
     R"({\rtf1\mac\ansicpg10001 \'82\'a0\'80{\fonttbl{\f1\fcharset78 Osaka;}}\f1\'83\'65\'fd})",
     "\u3042\\\u30C6\u00A9{f=Osaka}"},
    {"chars: mac single-byte pages",
     R"({\rtf1{\fonttbl{\f1\fcharset89 A;}{\f2\fcharset88 B;}{\f3\fcharset86 C;}}\f1\'80\f2\'81\f3\'da})",
     "\u0410{f=A}\u0100{f=B}\u011E{f=C}"},
    {"chars: mac icelandic page", R"({\rtf1\ansicpg10079 \'a0})", "\u00DD"},
    {"chars: undefined double-byte pair is one replacement", R"({\rtf1\ansicpg950 a\'84\'68b})",
     "a\uFFFDb"},
    // Symbol fonts
    {"symbol: glyphs of a symbol-charset font, the rest as they are",
     R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f1\'b7 a\'ae\'80\f0\'b7})",
     "\u2022 \u03B1\u2192\u20AC{f=Symbol}\u00B7"},
    {"symbol: wingdings and the private-use form, symbol faces declared with another charset",
     R"({\rtf1{\fonttbl{\f1\fcharset2 Wingdings;}{\f2\fcharset0 Symbol;}}\f1\'fc\'d8\u61623?\f2\u61623?\'b7\u945?})",
     "\u2714\u27A2\uF0B7{f=Wingdings}\u2022\u2022\u03B1{f=Symbol}"},
    {"symbol: a symbol-charset face of another name reads as Symbol, unless known otherwise",
     R"({\rtf1{\fonttbl{\f1\fcharset2 Qwfpgj;}{\f2\fcharset2 Marlett;}}\f1\'b7\u61623?a\f2\'b7})",
     "\u2022\u2022\u03B1{f=Qwfpgj}\u00B7{f=Marlett}"},
    {"symbol: private-use form with a symbol font associated",
     R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Symbol;}}\dbch\af1\loch\f0\u61623?{\plain\u61623?}})",
     "\u2022\uF0B7"},
    {"symbol: SYMBOL fields with an empty result",
     R"({\rtf1{\field{\*\fldinst SYMBOL 183 \\f "Symbol" \\s 10}{\fldrslt }}{\field{\*\fldinst {SYMBOL 74 \\f Wingdings}}{\fldrslt}}{\field{\*\fldinst SYMBOL 8364 \\u}}{\field{\*\fldinst SYMBOL 97 \\f "Symbol"}{\fldrslt a}}{\field{\*\fldinst SYMBOLS 97}}})",
     "\u2022\u263A\u20ACa"},
    // The style sheet
    {"style: paragraph styles and their bases, plain keeping the style's paragraph",
     R"({\rtf1{\stylesheet{\ql\fs20 Normal;}{\s1\qc\li720{\*\keycode \shift}\b\sbasedon0 Head;}{\ts3\qr Table;}{\s2\ri100\sbasedon1 Sub;}}\pard\s2 a\par\pard\plain\s1 b\par\pard c})",
     "<q2 720 0 100>a{b,fs=20} | <q2 720 0 0>b | c"},
    {"style: based-on loop",
     R"({\rtf1{\stylesheet{\s1\qc\sbasedon2 A;}{\s2\b\sbasedon1 B;}}\s1 a})", "<q2 0 0 0>a{b}"},
    {"style: character style",
     R"({\rtf1{\colortbl;\red255\green0\blue0;}{\stylesheet{\*\cs5 \i\cf1 Emph;}}a{\cs5 b}c})",
     "ab{i,c=0000FF}c"},
    // Unicode
    {"unicode: fallback skipped", R"({\rtf1 \u233?\u8364\'80x})", "\u00E9\u20ACx"},
    {"unicode: uc2 skips two", R"({\rtf1\uc2 \u233??x\uc0\u233 y})", "\u00E9x\u00E9y"},
    {"unicode: uc restored by group", R"({\rtf1{\uc2 \u233??}\u233?x})", "\u00E9\u00E9x"},
    {"unicode: skip stops at group end", R"({\rtf1\uc5{\u233}x})", "\u00E9x"},
    {"unicode: negative values", R"({\rtf1 \u-3913?})", "\uF0B7"},
    {"unicode: surrogate pair", R"({\rtf1 \u-10179?\u-8694?})", "\U0001F60A"},
    {"unicode: lone surrogates", R"({\rtf1 \u55357?x\u56842?})", "\uFFFDx\uFFFD"},
    // Destinations
    {"dest: skipped",
     R"({\rtf1{\info{\title T}}{\stylesheet{\s1 Heading;}}{\header H}{\footnote F}{\pict\pngblip 89504e47}a})",
     "a"},
    {"dest: unknown starred group skipped", R"({\rtf1{\*\unknownthing x{y}}a{\*\generator g;}})",
     "a"},
    {"dest: unknown words ignored", R"({\rtf1 \foo a\bar42 b})", "ab"},
    {"dest: field result read, instruction skipped",
     R"({\rtf1{\field{\*\fldinst HYPERLINK "http://x"}{\fldrslt link}}})", "link"},
    {"dest: bin data skipped by length", "{\\rtf1{\\pict\\bin4 }}{\x01}a}", "a"},
    {"dest: bin outside a picture", "{\\rtf1 a\\bin3 {}\\b b}", "ab b"},
    {"dest: object parts skipped, text left in a broken object read",
     R"({\rtf1 a{\object\objemb{\*\objclass Equation.3}{\*\objdata 0102}{\result{\pict 89}}}b{\object\objw9 c\par d})",
     "abc | d"},
    {"dest: upr reads the unicode half", R"({\rtf1{\upr{x}{\*\ud{\u233?}}}})", "\u00E9"},
    {"dest: table cells and rows", R"({\rtf1\trowd a\cell b\cell\row c\cell\cell d\cell\row})",
     "a\tb | c\t\td"},
    // Malformed input
    {"malformed: truncated", R"({\rtf1 a\par b{\b c)", "a | bc{b}"},
    {"malformed: stray close ends the document", R"({\rtf1 a}b})", "a"},
    {"malformed: huge numbers saturate", R"({\rtf1\li99999999999999999999 a\fi-99999999999 b})",
     "<q0 0 1000000000 0>ab"},
    {"malformed: minus without digits", R"({\rtf1\b- a})", "- a{b}"},
    {"malformed: backslash at the end", "{\\rtf1 a\\", "a"},
};

class RtfReaderCase : public testing::TestWithParam<Case> {};

TEST_P(RtfReaderCase, Reads) {
  EXPECT_EQ(dump(read(GetParam().rtf)), GetParam().expected);
}

std::string rowName(const testing::TestParamInfo<Case>& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c)
    n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return n;
}

INSTANTIATE_TEST_SUITE_P(Rows, RtfReaderCase, testing::ValuesIn(kCases), rowName);

TEST(RtfReader, ParagraphMarkKeepsFormatAtThePar) {
  const Document d = read(R"({\rtf1 a\b\par b})");
  ASSERT_EQ(d.paragraphs.size(), 2u);
  EXPECT_EQ(d.paragraphs[0].mark.style, fsBold);
  EXPECT_EQ(d.paragraphs[0].runs[0].format.style, 0);
  // The last paragraph's mark is the format at the document's end.
  EXPECT_EQ(d.paragraphs[1].mark.style, fsBold);
}

TEST(RtfReader, DefaultsWithoutAnyFormatting) {
  const Document d = read(R"({\rtf1 a})");
  const CharFormat& f = d.paragraphs[0].runs[0].format;
  EXPECT_EQ(f.color, clWindowText);
  EXPECT_EQ(f.halfPoints, 24);
  EXPECT_EQ(f.name, "Arial");
}

TEST(RtfReader, DeepNestingFailsCleanly) {
  std::string deep = "{\\rtf1 ";
  deep.append(static_cast<std::size_t>(kMaxRtfDepth) + 10, '{');
  DocumentBuilder b;
  try {
    readRtf(deep, b);
    FAIL() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Failed to Load Stream");
  }
}

TEST(RtfReader, DeepSkippedGroupsCostNothing) {
  // Skipped groups are counted, not stacked: any depth reads.
  std::string s = "{\\rtf1{\\pict";
  s.append(1'000'000, '{');
  s.append(1'000'000, '}');
  s += "}a}";
  EXPECT_EQ(dump(read(s)), "a");
}

TEST(RtfReader, LooksLikeRtf) {
  EXPECT_TRUE(looksLikeRtf("{\\rtf1\\ansi"));
  EXPECT_TRUE(looksLikeRtf("{\\rtf"));
  EXPECT_FALSE(looksLikeRtf("{\\rt"));
  EXPECT_FALSE(looksLikeRtf(" {\\rtf1"));
  EXPECT_FALSE(looksLikeRtf(""));
}

TEST(RtfReader, TablesReportedBeforeTheFirstParagraph) {
  struct Sink : DocumentBuilder {
    bool sawTables = false;
    bool early = true;
    void paragraph(Paragraph& p) override {
      early = early && sawTables;
      DocumentBuilder::paragraph(p);
    }
  } sink;
  RtfTables got;
  StringSource src(
      R"({\rtf1\deff1{\fonttbl{\f0 Courier New;}{\f1 Georgia;}}{\colortbl;\red1\green2\blue3;}a\par b})");
  readRtf(src, sink, [&](const RtfTables& t) {
    sink.sawTables = true;
    got = t;
  });
  EXPECT_TRUE(sink.early);
  EXPECT_EQ(got.fonts, (std::vector<std::string>{"Georgia", "Courier New"}));
  EXPECT_EQ(got.colors, (std::vector<TColor>{clWindowText, 0x030201}));
}

TEST(RtfReader, SinksThatKeepNothingGetTheSameParagraphs) {
  // The converter's writers read each paragraph and leave it; the reader then
  // reuses its buffers. What they see must be what a Document gets.
  struct Copying : ParagraphSink {
    Document doc{std::vector<Paragraph>{}};
    void paragraph(Paragraph& p) override { doc.paragraphs.push_back(p); }
    void finish(Paragraph& last) override { doc.paragraphs.push_back(last); }
  };
  std::vector<std::string> docs;
  for (const Case& c : kCases) docs.push_back(c.rtf);
  // Runs too long to be stored inside a string, so their buffers are reused.
  std::string prose = "{\\rtf1 ";
  for (int k = 0; k < 12; ++k) {
    const std::string n = std::to_string(k);
    prose += "paragraph " + n + " starts plainly, \\b then bold " + n + " for a while\\b0 , " +
             (k % 3 ? "\\i and italic at the end\\i0 " : "") + "\\par ";
  }
  docs.push_back(prose + "}");
  for (const std::string& rtf : docs) {
    Copying sink;
    readRtf(rtf, sink);
    EXPECT_EQ(sink.doc.paragraphs, read(rtf).paragraphs) << rtf;
  }
}

TEST(RtfReader, LongTextEndsExactlyAtEachStop) {
  // Text is scanned many bytes at a time: whatever ends a run, at whatever
  // offset in it, ends it there.
  struct Stop {
    std::string rtf;
    std::string text;
  };
  const Stop stops[] = {{"\\\\", "\\"},
                        {"\\{", "{"},
                        {"\\}", "}"},
                        {"{x}", "x"},
                        {"\r\n", ""},
                        {"\n", ""},
                        {std::string(1, '\0'), ""},
                        {"\\'e9", "\u00e9"},
                        {"\xe9", "\u00e9"},
                        {"\xe9\xe8", "\u00e9\u00e8"},
                        {"\\tab ", "\t"}};
  for (const Stop& s : stops) {
    for (std::size_t k = 0; k <= 40; ++k) {
      const std::string before(k, 'a'), after(40 - k, 'b');
      const std::string rtf = "{\\rtf1 " + before + s.rtf + after + "}";
      EXPECT_EQ(dump(read(rtf)), before + s.text + after) << s.text << " after " << k;
    }
  }
}

TEST(RtfReader, BlocksSplitAnywhereReadTheSame) {
  // Tokens cut across the blocks of a stream read as if whole.
  const std::string rtf =
      R"({\rtf1{\fonttbl{\f0\fcharset128 MS Gothic;}}\fi-360\li720 caf\'e9 \u8364?\b1 x\b0\bin2 zz{\*\x y}\f0\'82\'a0 end\par})";
  const std::string whole = dump(read(rtf));
  struct Bytewise : ByteSource {
    std::string_view rest;
    std::string_view read() override {
      if (rest.empty()) return {};
      auto b = rest.substr(0, 1);
      rest.remove_prefix(1);
      return b;
    }
  } src;
  src.rest = rtf;
  DocumentBuilder b;
  readRtf(src, b);
  EXPECT_EQ(dump(b.document()), whole);
}

}  // namespace
