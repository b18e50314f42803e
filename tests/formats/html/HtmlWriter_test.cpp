// The HTML writer: exact bytes of the export, its tie-breaks, the last
// format it reports, and equality with a character-by-character walk.
#include "formats/html/HtmlWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "support/CharFormats.h"
#include "util/Codepage.h"

namespace quillet {
namespace {

const CharFormat kSans = fmt({});
const CharFormat kBold = fmt({"Arial", 10, fsBold});

/// Builds documents a paragraph at a time; a break carries the format of the
/// text before it unless told otherwise.
struct Doc {
  Document d{std::vector<Paragraph>{}};

  Doc& para(TAlignment a = taLeftJustify, int indentPoints = 0) {
    Paragraph p;
    p.format.alignment = a;
    p.format.firstIndent = indentPoints * kTwipsPerPoint;
    p.mark = kSans;
    d.paragraphs.push_back(p);
    return *this;
  }
  Doc& run(std::string_view text, const CharFormat& f = kSans) {
    appendText(d.paragraphs.back(), text, f);
    d.paragraphs.back().mark = f;
    return *this;
  }
  Doc& mark(const CharFormat& f) {
    d.paragraphs.back().mark = f;
    return *this;
  }
};

std::string joinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

/// The frame around the body lines of a document written with `title`.
std::string framed(const std::string& title, std::vector<std::string> body) {
  std::vector<std::string> lines = {"<html>", "<head>", "<title>" + title + "</title>", "</head>",
                                    "<body>"};
  lines.insert(lines.end(), body.begin(), body.end());
  for (const char* l : {"</span>", "</div>", "", "</body>", "</html>"}) lines.push_back(l);
  return joinLines(lines);
}

const std::string kDivLeft = "<div style=\"text-align:left;\">";
const std::string kDivCenter = "<div style=\"text-align:center;\">";
const std::string kS = "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;\">";
const std::string kSB =
    "<span style=\"color:#000000;font-family:'sans-serif';font-size:small;font-weight:bold;\">";

// ---- Reference: the character-by-character walk, written plainly. ----
// A second HTML writer, kept on purpose: it walks the document one character
// at a time, as the format was first described, where HtmlWriter works in
// runs and stretches of bytes for speed. The tests compare the two on many
// documents, so that an optimisation cannot change a byte of the output.
// It shares no code with the writer on purpose; leave it plain.

struct Char {
  char32_t cp;
  const CharFormat* f;
  const ParaFormat* p;
};

void appendRef(std::string& out, std::uint32_t n) {
  out += "&#" + std::to_string(n) + ";";
}

// The tags of the formats and alignments the documents below use, spelt
// out here rather than taken from the style vocabulary, so that a fault
// there shows instead of appearing on both sides.

std::string referenceDiv(TAlignment a) {
  switch (a) {
    case taLeftJustify:
      return "<div style=\"text-align:left;\">\r\n";
    case taCenter:
      return "<div style=\"text-align:center;\">\r\n";
    case taRightJustify:
      return "<div style=\"text-align:right;\">\r\n";
    default:
      return "<div style=\"\">\r\n";
  }
}

std::string referenceSpan(const CharFormat& f) {
  static const std::map<TColor, std::string> colors = {
      {clBlack, "000000"}, {clWindowText, "000000"}, {0x0000FF, "FF0000"}, {0x000008, "000000"}};
  static const std::map<std::string, std::string> families = {
      {"Arial", "font-family:'sans-serif';"},
      {"Times New Roman", "font-family:'serif';"},
      {"Courier New", "font-family:'monospace';"},
      {"Verdana", ""},
      {"Tahoma", ""},
      {"arial", ""}};
  static const std::map<int, std::string> sizes = {{7, "xx-small"}, {9, "medium"}, {10, "small"},
                                                   {11, "medium"},  {24, "H2"},    {26, "H1"}};
  std::string tag = "<span style=\"color:#" + colors.at(f.color) + ";" + families.at(f.name) +
                    "font-size:" + sizes.at(f.points()) + ";";
  if (f.style & fsBold) tag += "font-weight:bold;";
  if (f.style & fsItalic) tag += "font-style:italic;";
  if (f.style & fsUnderline) tag += "text-decoration:underline;";
  if (f.style & fsStrikeOut) tag += "text-decoration:line-through;";
  return tag + "\">\r\n";
}

std::string referenceHtml(const Document& doc, const std::string& title, HtmlLastFormat* last) {
  std::vector<Char> chars;
  for (std::size_t k = 0; k < doc.paragraphs.size(); ++k) {
    const Paragraph& para = doc.paragraphs[k];
    for (const Run& r : para.runs)
      for (std::size_t i = 0; i < r.text.size();)
        chars.push_back({nextUtf8(r.text, i), &r.format, &para.format});
    if (k + 1 < doc.paragraphs.size()) {
      chars.push_back({'\r', &para.mark, &para.format});
      chars.push_back({'\n', &para.mark, &para.format});
    }
  }
  CharFormat cur = chars.empty() ? doc.paragraphs[0].mark : *chars[0].f;
  TAlignment curAlign = chars.empty() ? doc.paragraphs[0].format.alignment : chars[0].p->alignment;
  auto span = [&](const CharFormat& f) {
    cur = f;
    return referenceSpan(f);
  };
  auto spaces = [](int b) { return std::string(2 * b, ' '); };

  std::string o = "<html>\r\n<head>\r\n<title>";
  for (std::size_t i = 0; i < title.size();) {
    const char32_t cp = nextUtf8(title, i);
    const int b = encodeCp1252(cp);
    if (cp == '\r' || cp == '\n')
      o.push_back(static_cast<char>(cp));
    else if (cp >= 0x80 || cp == '&' || cp == '<' || cp == '>')
      appendRef(o, b < 0 ? cp : static_cast<std::uint32_t>(b));
    else
      o.push_back(static_cast<char>(cp));
  }
  o += "</title>\r\n</head>\r\n<body>\r\n" + referenceDiv(curAlign) + span(cur);
  int open = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const Char& c = chars[i];
    if (c.f->color != cur.color || c.f->name != cur.name || c.f->points() != cur.points() ||
        c.f->style != cur.style)
      o += "</span>\r\n" + span(*c.f);
    if (c.p->alignment != curAlign) {
      curAlign = c.p->alignment;
      o += "</span></div>\r\n" + referenceDiv(curAlign) + span(*c.f);
    }
    // A blockquote for every 48 points of first-line indent.
    const int level = std::clamp(c.p->firstIndent / kTwipsPerPoint / 48, 0, HtmlWriter::kMaxLevel);
    if (level > open) {
      o += "</span>";
      for (int b = open; b <= level - 1; ++b) o += "\r\n" + spaces(b) + "<blockquote>";
      o += "\r\n" + span(*c.f);
      open = level;
    } else if (level < open) {
      o += "</span>";
      for (int b = open - 1; b >= level; --b) o += "\r\n" + spaces(b) + "</blockquote>";
      o += "\r\n" + span(*c.f);
      open = level;
    }
    if (i > 0 && chars[i - 1].cp == '\r') o += "<br />\r\n";
    const int b = encodeCp1252(c.cp);
    if (b < 0)
      appendRef(o, c.cp);
    else if (b == '&' || b == '<' || b == '>' || b > 128)
      appendRef(o, b);
    else
      o.push_back(static_cast<char>(b));
  }
  if (open > 0) {
    o += "</span>";
    for (int b = open; b >= 1; --b) o += "\r\n" + spaces(b) + "</blockquote>";
    o += "\r\n" + span(*chars.back().f);
  }
  o += "\r\n</span>\r\n</div>\r\n\r\n</body>\r\n</html>";
  if (last) *last = {cur, curAlign};

  // Every line, however it ended, is written with CR LF.
  std::string file;
  std::size_t start = 0;
  for (std::size_t i = 0; i < o.size(); ++i) {
    if (o[i] != '\r' && o[i] != '\n') continue;
    file.append(o, start, i - start);
    file += "\r\n";
    if (o[i] == '\r' && i + 1 < o.size() && o[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < o.size()) file.append(o, start, std::string::npos) += "\r\n";
  return file;
}

// ---- Exact bytes ----

TEST(HtmlWriter, WorkedExample) {
  Doc doc;
  const CharFormat heading = fmt({"Times New Roman", 24, fsBold});
  doc.para(taCenter).run("Title", heading);
  doc.para(taLeftJustify).run("A<B");
  doc.para(taLeftJustify, 48).run("Q");
  const std::string spanH2 =
      "<span style=\"color:#000000;font-family:'serif';font-size:H2;font-weight:bold;\">";
  const std::string expected = joinLines({
      "<html>",
      "<head>",
      "<title>My Book</title>",
      "</head>",
      "<body>",
      kDivCenter,
      spanH2,
      "Title",
      "<br />",
      "",
      "</span>",
      kS,
      "</span></div>",
      kDivLeft,
      kS,
      "A&#60;B",
      "<br />",
      "",
      "</span>",
      "<blockquote>",
      kS,
      "Q</span>",
      "  </blockquote>",
      kS,
      "",
      "</span>",
      "</div>",
      "",
      "</body>",
      "</html>",
  });
  EXPECT_EQ(writeHtml(doc.d, "My Book"), expected);
}

TEST(HtmlWriter, EmptyDocumentUsesTheInsertionFormat) {
  Document empty;
  empty.paragraphs[0].mark = kBold;
  empty.paragraphs[0].format.alignment = taRightJustify;
  empty.paragraphs[0].format.firstIndent = 96 * kTwipsPerPoint;  // no character, so no blockquote
  HtmlLastFormat last;
  const std::string html = writeHtml(empty, "", &last);
  EXPECT_EQ(html, joinLines({"<html>", "<head>", "<title></title>", "</head>", "<body>",
                             "<div style=\"text-align:right;\">", kSB, "", "</span>", "</div>", "",
                             "</body>", "</html>"}));
  EXPECT_EQ(last.format, kBold);
  EXPECT_EQ(last.alignment, taRightJustify);
}

TEST(HtmlWriter, Bodies) {
  struct Row {
    const char* name;
    Doc doc;
    std::vector<std::string> body;
  };
  const std::string sVerdana = "<span style=\"color:#000000;font-size:medium;\">";
  const std::string sRed =
      "<span style=\"color:#FF0000;font-family:'sans-serif';font-size:small;\">";
  std::vector<Row> rows;
  rows.push_back({"starts and ends at level 2",
                  Doc().para(taLeftJustify, 96).run("a").para(taLeftJustify, 100).run("b"),
                  {kDivLeft, kS, "</span>", "<blockquote>", "  <blockquote>", kS, "a", "<br />", "",
                   "b</span>", "    </blockquote>", "  </blockquote>", kS, ""}});
  rows.push_back({"level 2 back to 0",
                  Doc().para(taLeftJustify, 96).run("a").para().run("b"),
                  {kDivLeft, kS, "</span>", "<blockquote>", "  <blockquote>", kS, "a", "<br />", "",
                   "</span>", "  </blockquote>", "</blockquote>", kS, "b"}});
  rows.push_back({"negative indent is level 0",
                  Doc()
                      .para(taLeftJustify, -100)
                      .run("a")
                      .para(taLeftJustify, 48)
                      .run("b")
                      .para(taLeftJustify, -48)
                      .run("c"),
                  {kDivLeft, kS, "a", "<br />", "", "</span>", "<blockquote>", kS, "b", "<br />",
                   "", "</span>", "</blockquote>", kS, "c"}});
  rows.push_back({"justified, then left again",
                  Doc().para().run("a").para(taJustify).run("b").para().run("c"),
                  {kDivLeft, kS, "a", "<br />", "", "</span></div>", "<div style=\"\">", kS, "b",
                   "<br />", "", "</span></div>", kDivLeft, kS, "c"}});
  rows.push_back(
      {"attributes and alignment change together: empty span",
       Doc().para().run("a").para(taCenter).run("b", kBold),
       {kDivLeft, kS, "a", "<br />", "", "</span>", kSB, "</span></div>", kDivCenter, kSB, "b"}});
  rows.push_back({"break inside equal formatting; an empty paragraph",
                  Doc().para().run("one").para().para().run("two"),
                  {kDivLeft, kS, "one", "<br />", "", "", "<br />", "", "two"}});
  rows.push_back({"faces and sizes outside the tables still open spans",
                  Doc().para().run("x", fmt({"Verdana", 9})).run("y", fmt({"Tahoma", 11})),
                  {kDivLeft, sVerdana, "x</span>", sVerdana, "y"}});
  rows.push_back({"automatic colour and black differ",
                  Doc().para().run("a", fmt({"Arial", 10, 0, clWindowText})).run("b"),
                  {kDivLeft, kS, "a</span>", kS, "b"}});
  CharFormat half = kSans;
  half.halfPoints = 21;
  rows.push_back({"sizes compare as whole points",
                  Doc().para().run("a").run("b", half),
                  {kDivLeft, kS, "ab"}});
  rows.push_back({"break carrying other attributes",
                  Doc().para().run("a").mark(fmt({"Arial", 10, 0, 0xFF})).para().run("b"),
                  {kDivLeft, kS, "a</span>", sRed, "", "<br />", "", "</span>", kS, "b"}});
  rows.push_back({"special characters",
                  Doc().para().run("a&").run("<", kBold).run("b>\"\t  c"),
                  {kDivLeft, kS, "a&#38;</span>", kSB, "&#60;</span>", kS, "b&#62;\"\t  c"}});
  rows.push_back({"ends with &", Doc().para().run("x&"), {kDivLeft, kS, "x&#38;"}});
  rows.push_back({"code page bytes",
                  Doc().para().run("\xE2\x82\xAC|\xC2\x81|\xC3\xA9|\xE2\x80\x99|\xC2\xA0|\x7F"),
                  {kDivLeft, kS, "\x80|&#129;|&#233;|&#146;|&#160;|\x7F"}});
  rows.push_back({"characters 1252 cannot store",
                  Doc().para().run("\xD0\x96 \xF0\x9F\x98\x80 \xE2\x80\x8B"),
                  {kDivLeft, kS, "&#1046; &#128512; &#8203;"}});
  for (const Row& r : rows) {
    EXPECT_EQ(writeHtml(r.doc.d, "T"), framed("T", r.body)) << r.name;
    EXPECT_EQ(writeHtml(r.doc.d, "T"), referenceHtml(r.doc.d, "T", nullptr)) << r.name;
  }
}

TEST(HtmlWriter, AbsurdIndentStopsAtTheDeepestLevel) {
  // 100 million points would be two million levels, written on every change.
  const Document d = Doc().para(taLeftJustify, 100000000).run("a").para().run("b").d;
  const std::string html = writeHtml(d, "");
  std::size_t opened = 0;
  for (std::size_t at = 0; (at = html.find("<blockquote>", at)) != std::string::npos; ++at)
    ++opened;
  EXPECT_EQ(opened, static_cast<std::size_t>(HtmlWriter::kMaxLevel));
  EXPECT_NE(html.find("\r\n" + std::string(2 * (HtmlWriter::kMaxLevel - 1), ' ') + "<blockquote>"),
            std::string::npos);
  EXPECT_LT(html.size(), 20000u);
}

TEST(HtmlWriter, TitleIsEscapedAsTheText) {
  // Used to be written as typed: "Tom & Jerry <1>" made malformed HTML and
  // "café" a raw 1252 byte.
  struct Row {
    const char* typed;
    const char* written;
  };
  const Row rows[] = {
      {"", ""},
      {"Tom & Jerry <1>", "Tom &#38; Jerry &#60;1&#62;"},
      {"\"quoted\" 'and' \ttabbed  ", "\"quoted\" 'and' \ttabbed  "},
      {"caf\xC3\xA9 \xC2\x81", "caf&#233; &#129;"},
      {"euro \xE2\x82\xAC, quotes \xE2\x80\x9Cq\xE2\x80\x9D: their 1252 bytes",
       "euro &#128;, quotes &#147;q&#148;: their 1252 bytes"},
      {"beyond 1252: \xD0\x96 \xF0\x9F\x93\x96", "beyond 1252: &#1046; &#128214;"},
  };
  const Document doc = Doc().para().run("a").d;
  for (const Row& r : rows)
    EXPECT_EQ(writeHtml(doc, r.typed), framed(r.written, {kDivLeft, kS, "a"})) << r.typed;
}

TEST(HtmlWriter, LastFormat) {
  struct Row {
    const char* name;
    Doc doc;
    CharFormat format;
    TAlignment alignment;
  };
  CharFormat red21 = fmt({"Arial", 10, 0, 0xFF});
  red21.halfPoints = 21;
  CharFormat sans21 = kSans;
  sans21.halfPoints = 21;
  std::vector<Row> rows;
  rows.push_back({"last run", Doc().para(taCenter).run("a").run("b", kBold), kBold, taCenter});
  rows.push_back({"empty last paragraph: the break before it",
                  Doc().para(taCenter).run("a", kBold).mark(red21).para(taRightJustify), red21,
                  taCenter});
  // The span stays open from "a": "b" differs only in half points.
  rows.push_back({"span opened by an equal run", Doc().para().run("a").run("b", sans21), kSans,
                  taLeftJustify});
  // Closing the blockquotes reopens the span for the last character itself.
  rows.push_back({"after closing blockquotes",
                  Doc().para(taLeftJustify, 48).run("a").run("b", sans21), sans21, taLeftJustify});
  for (const Row& r : rows) {
    HtmlLastFormat last;
    writeHtml(r.doc.d, "", &last);
    EXPECT_EQ(last.format, r.format) << r.name;
    EXPECT_EQ(last.alignment, r.alignment) << r.name;
  }
}

// ---- Equality with the character walk ----

Document randomDocument(std::mt19937& rng) {
  static const TColor colors[] = {clBlack, clWindowText, 0x0000FF, 0x000008};
  static const char* faces[] = {"Arial", "Times New Roman", "Courier New", "Verdana", "arial"};
  static const int halfPoints[] = {20, 21, 14, 48, 52, 18, 19};
  static const int indents[] = {0,    940,  959,  960,   1920,  2000,
                                5760, -959, -960, -2000, 19200, 2000000000};
  static const char* pieces[] = {"a",
                                 "bc ",
                                 "plain text, ",
                                 " ",
                                 "&",
                                 "<",
                                 ">",
                                 "\t",
                                 "\"",
                                 "\xC3\xA9",
                                 "\xE2\x82\xAC",
                                 "\xC2\x81",
                                 "\xD0\x96",
                                 "\xF0\x9F\x98\x80",
                                 "\xFF",
                                 "\xE2\x80\x9C"};
  auto pick = [&](auto& arr) -> decltype(arr[0]) {
    return arr[std::uniform_int_distribution<std::size_t>(0, std::size(arr) - 1)(rng)];
  };
  auto randomFormat = [&] {
    CharFormat f;
    f.color = pick(colors);
    f.name = pick(faces);
    f.halfPoints = pick(halfPoints);
    f.style = static_cast<TFontStyles>(rng() % 16);
    return f;
  };
  Document d{std::vector<Paragraph>{}};
  const int paras = 1 + rng() % 8;
  for (int k = 0; k < paras; ++k) {
    Paragraph p;
    p.format.alignment = static_cast<TAlignment>(rng() % 4);
    p.format.firstIndent = pick(indents);
    const int runs = rng() % 4;
    for (int r = 0; r < runs; ++r) {
      std::string text;
      // Some long runs, so whole blocks of plain text are skipped at once; 0
      // makes an empty run, which holds no character.
      const int n = rng() % 8 == 0 ? rng() % 40 : rng() % 4;
      for (int c = 0; c < n; ++c) text += pick(pieces);
      p.runs.push_back(
          Run{text, rng() % 3 ? randomFormat() : (p.runs.empty() ? kSans : p.runs.back().format)});
    }
    p.mark = (rng() % 2 || p.runs.empty()) ? randomFormat() : p.runs.back().format;
    d.paragraphs.push_back(p);
  }
  return d;
}

TEST(HtmlWriter, SameBytesAsTheCharacterWalk) {
  static const char* titles[] = {
      "",         "My Book", "A & B <c>", "\xD0\x96 \xC3\xA9 \xE2\x82\xAC", "two\r\nlines",
      "lone\rCR", "lone\nLF"};
  std::mt19937 rng(7);
  for (int n = 0; n < 3000; ++n) {
    const Document d = randomDocument(rng);
    const std::string title = titles[n % std::size(titles)];
    HtmlLastFormat got, want;
    const std::string html = writeHtml(d, title, &got);
    ASSERT_EQ(html, referenceHtml(d, title, &want)) << "document " << n;
    ASSERT_EQ(got.format, want.format) << "document " << n;
    ASSERT_EQ(got.alignment, want.alignment) << "document " << n;
  }
}

/// Remembers how the writer handed its bytes over.
class BlockSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    data.append(bytes);
    largest = std::max(largest, bytes.size());
    ++writes;
  }
  std::string data;
  std::size_t largest = 0;
  int writes = 0;
};

TEST(HtmlWriter, StreamsInBlocks) {
  // About 5 MB in paragraphs of 5 KB, each with a few runs.
  Document d{std::vector<Paragraph>{}};
  const std::string word = "word <&> \xC3\xA9 ";
  for (int k = 0; k < 1000; ++k) {
    Paragraph p;
    p.format.alignment = static_cast<TAlignment>(k % 3);
    p.format.firstIndent = (k % 5) * 960;
    for (int r = 0; r < 4; ++r) {
      std::string text;
      while (text.size() < 1300) text += word;
      p.runs.push_back(quillet::Run{text, r % 2 ? kBold : kSans});
    }
    p.mark = kSans;
    d.paragraphs.push_back(p);
  }
  BlockSink sink;
  HtmlWriter w("Stream", sink);
  for (std::size_t k = 0; k + 1 < d.paragraphs.size(); ++k) {
    Paragraph copy = d.paragraphs[k];
    w.paragraph(copy);
  }
  Paragraph lastPara = d.paragraphs.back();
  w.finish(lastPara);
  HtmlLastFormat last;
  EXPECT_EQ(sink.data, writeHtml(d, "Stream", &last));
  EXPECT_GE(sink.writes, 5);
  EXPECT_LT(sink.largest, HtmlWriter::kBlockBytes + 16 * 1024);  // a block plus one run's output
  EXPECT_EQ(w.last().format, last.format);
  EXPECT_EQ(w.last().alignment, last.alignment);

  BlockSink direct;  // a whole document straight into a sink
  HtmlLastFormat directLast;
  writeHtml(d, "Stream", direct, &directLast);
  EXPECT_EQ(direct.data, sink.data);
  EXPECT_LT(direct.largest, HtmlWriter::kBlockBytes + 16 * 1024);
  EXPECT_EQ(directLast.format, last.format);
}

}  // namespace
}  // namespace quillet
