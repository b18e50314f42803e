// The book a document becomes: what the container holds, how chapters and
// sections are found and split, what the content documents and their
// stylesheet say, the accessibility metadata and the book check. The whole books
// are checked by EPUBCheck and read back by pandoc in epub-books.sh.
#include <gtest/gtest.h>
#include "support/ZipEntries.h"

#include <cctype>
#include <map>

#include "book/BookDetails.h"
#include "formats/epub/BookCheck.h"
#include "formats/epub/BookInfo.h"
#include "formats/epub/Chapters.h"
#include "formats/epub/EpubWriter.h"
#include "formats/epub/Headings.h"
#include "formats/epub/StyleClasses.h"
#include "formats/epub/XmlText.h"
#include "support/CharFormats.h"

using namespace quillet;
using namespace quillet::epub;

namespace {

Paragraph para(std::initializer_list<std::pair<const char*, CharFormat>> runs) {
  Paragraph p;
  for (const auto& [text, format] : runs) appendText(p, text, format);
  return p;
}

Document doc(std::initializer_list<Paragraph> paragraphs) {
  Document d;
  d.paragraphs = paragraphs;
  return d;
}

const BookInfo kInfo{"A & B", "en", bookIdentifier("file:///tmp/a.epub"), 1767323045, {}, {}};

/// The book's entries in archive order, read with libzip.
struct Book {
  std::vector<std::string> names;
  std::map<std::string, std::string> files;
  std::string raw;
  std::vector<std::uint32_t> modes;  // each entry's Unix mode, as unzip restores it
};

Book writeBook(const Document& d, const BookInfo& info = kInfo) {
  StringSink sink;
  writeEpub(d, info, sink);
  Book book;
  book.raw = sink.data;
  for (testzip::Entry& e : testzip::entries(book.raw)) {
    book.names.push_back(e.name);
    book.modes.push_back(e.unixMode);
    book.files[e.name] = std::move(e.bytes);
  }
  return book;
}

bool contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

}  // namespace

TEST(EpubHeadings, AParagraphAllInOneHeadingSize) {
  const CharFormat h1 = fmt({.points = 26}), h2 = fmt({.points = 24, .style = fsBold}),
                   body = fmt({.points = 10});
  struct Case {
    Paragraph p;
    int level;
  } cases[] = {
      {para({{"Chapter", h1}}), 1},
      {para({{"Chap", h1}, {"ter", fmt({.face = "Courier New", .points = 26, .style = fsItalic})}}),
       1},
      {para({{"Section", h2}}), 2},
      {para({{"Chapter", h1}, {" one", body}}), 0},
      {para({{"Chapter", h1}, {"Section", h2}}), 0},
      {para({{"   ", h1}}), 0},  // nothing to show in the navigation
      {para({{"\x01\xC2\xA0", h1}}), 0},
      {para({}), 0},
      {para({{"Text", body}}), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(headingLevel(c.p), c.level) << paragraphText(c.p);
}

TEST(EpubBook, ContainerPackageAndNavigation) {
  const CharFormat h1 = fmt({.points = 26, .style = fsBold}), h2 = fmt({.points = 24}),
                   body = fmt({.points = 10});
  const Book book =
      writeBook(doc({para({{"Opening words", body}}), para({{"One", h1}}), para({{"Part a", h2}}),
                     para({{"text", body}}), para({{"Two", h1}}), para({{"end", body}})}));
  // mimetype first, stored: its bytes stand right after its local header.
  ASSERT_FALSE(book.names.empty());
  EXPECT_EQ(book.names[0], "mimetype");
  EXPECT_EQ(book.raw.substr(30, 28), "mimetypeapplication/epub+zip");
  EXPECT_TRUE(contains(book.files.at("META-INF/container.xml"), "full-path=\"EPUB/package.opf\""));
  // Unpacked, the book's files are the author's to change, not everyone's.
  for (std::size_t k = 0; k < book.modes.size(); ++k)
    EXPECT_EQ(book.modes[k], 0100644u) << book.names[k];

  const std::string& opf = book.files.at("EPUB/package.opf");
  EXPECT_TRUE(contains(opf, "<dc:title>A &#38; B</dc:title>"));
  EXPECT_TRUE(contains(opf, "<dc:language>en</dc:language>"));
  EXPECT_TRUE(contains(opf, "<meta property=\"dcterms:modified\">2026-01-02T03:04:05Z</meta>"));
  // Named after the title (and authors), not after where the book is written.
  EXPECT_TRUE(contains(opf, ">" + book::bookIdentifier({}, "A & B") + "</dc:identifier>"));
  // The words before the first chapter are a part of their own.
  EXPECT_TRUE(contains(opf,
                       "<itemref idref=\"c0001\"/>\n    <itemref idref=\"c0002\"/>\n"
                       "    <itemref idref=\"c0003\"/>\n  </spine>"));

  const std::string& nav = book.files.at("EPUB/nav.xhtml");
  EXPECT_TRUE(contains(nav,
                       "<ol>\n"
                       "  <li><a href=\"c0001.xhtml\">A &#38; B</a></li>\n"
                       "  <li><a href=\"c0002.xhtml\">One</a>\n"
                       "    <ol>\n"
                       "      <li><a href=\"c0002.xhtml#s1\">Part a</a></li>\n"
                       "    </ol>\n"
                       "  </li>\n"
                       "  <li><a href=\"c0003.xhtml\">Two</a></li>\n"
                       "</ol>\n"))
      << nav;
  EXPECT_TRUE(contains(nav, "<nav epub:type=\"toc\" role=\"doc-toc\" id=\"toc\">")) << nav;
  const std::string& two = book.files.at("EPUB/c0002.xhtml");
  EXPECT_TRUE(contains(two, "<title>One</title>"));
  EXPECT_TRUE(contains(two, " lang=\"en\" xml:lang=\"en\">"));
  EXPECT_TRUE(contains(two,
                       "<body>\n<section epub:type=\"chapter\" role=\"doc-chapter\">\n"
                       "<h1 class=\"p2\"><span class=\"c2\">One</span></h1>\n"
                       "<h2 id=\"s1\" class=\"p2\"><span class=\"c3\">Part a</span></h2>\n"
                       "<p class=\"p1\"><span class=\"c1\">text</span></p>\n</section>\n</body>"))
      << two;
}

TEST(EpubBook, WithoutChapterHeadingsOneChapterNamedAfterTheTitle) {
  for (const Document& d : {Document{}, doc({para({{"just text", fmt({.points = 10})}})}),
                            doc({para({}), para({}), para({{"Late", fmt({.points = 26})}})})}) {
    const Book book = writeBook(d);
    const bool late = d.paragraphs.size() == 3;
    // Blank lines before the first chapter make no part of their own.
    EXPECT_EQ(book.files.count("EPUB/c0002.xhtml"), 0u);
    EXPECT_TRUE(
        contains(book.files.at("EPUB/nav.xhtml"), late ? "<a href=\"c0001.xhtml\">Late</a>"
                                                       : "<a href=\"c0001.xhtml\">A &#38; B</a>"));
    EXPECT_TRUE(contains(book.files.at("EPUB/c0001.xhtml"), "<body>\n<section"));
  }
  // An empty paragraph stays an empty line.
  EXPECT_TRUE(contains(writeBook(Document{}).files.at("EPUB/c0001.xhtml"),
                       "<p class=\"p1\"><span class=\"c1\"><br/></span></p>\n</section>"));
}

TEST(EpubBook, ContentKeepsTheFormattingAsClassesAndRealCharacters) {
  CharFormat red = fmt({.face = "Times New Roman", .points = 14, .style = fsBold | fsItalic});
  red.color = 0x0000FF;
  Paragraph centred = para({{"caf\xC3\xA9 \xE2\x80\x99 <&> \x01\xEF\xBF\xBE"
                             "end",
                             red},
                            {" x", fmt({.points = 10})},
                            {"y", red}});
  centred.format.alignment = taCenter;
  const Book book = writeBook(doc({centred}));
  const std::string& c = book.files.at("EPUB/c0001.xhtml");
  EXPECT_TRUE(
      contains(c,
               "<p class=\"p1\"><span class=\"c1\">caf\xC3\xA9 \xE2\x80\x99 &#60;&#38;&#62; end"
               "</span><span class=\"c2\"> x</span><span class=\"c1\">y</span></p>\n"))
      << c;
  // Most characters are in the red run's face and size: the body's.
  EXPECT_TRUE(contains(book.files.at("EPUB/style.css"),
                       ".p1 { text-align:center; }\n"
                       ".c1 { color:#FF0000;font-weight:bold;font-style:italic; }\n"
                       ".c2 { font-family:sans-serif;font-size:0.714em; }\n"))
      << book.files.at("EPUB/style.css");
}

/// The declarations of a class in a stylesheet; empty when it has none.
static std::string rule(const std::string& css, const std::string& cls) {
  const std::string start = "." + cls + " { ";
  const std::size_t at = css.find(start);
  if (at == std::string::npos) return {};
  return css.substr(at + start.size(), css.find(" }", at) - at - start.size());
}

/// The class of the element holding `text`, and that class's declarations.
static std::string paragraphRule(const Book& book, const std::string& doc,
                                 const std::string& text) {
  const std::string& x = book.files.at(doc);
  const std::size_t at = x.find(">" + text + "<");
  if (at == std::string::npos) return "(no such text)";
  const std::size_t open = x.rfind(" class=\"p", at);
  const std::size_t end = x.find('"', open + 8);
  return rule(book.files.at("EPUB/style.css"), x.substr(open + 8, end - open - 8));
}

TEST(EpubStyle, BodyTextIsTheReadersOwnAndOtherTextRelativeToIt) {
  const BodyText body{"Times New Roman", 24};
  CharFormat black = fmt({.face = "Times New Roman", .points = 12}), automatic = black, red = black;
  automatic.color = clWindowText;
  red.color = 0x0000FF;
  red.style = fsBold | fsItalic;
  CharFormat half = black;
  half.halfPoints = 21;
  struct Case {
    CharFormat f;
    const char* declarations;
  } cases[] = {
      {black, ""},
      {automatic, ""},
      {red, "color:#FF0000;font-weight:bold;font-style:italic;"},
      {fmt({.points = 10}), "font-family:sans-serif;font-size:0.833em;"},
      {fmt({.face = "Georgia", .points = 12}), ""},  // a serif like the body's
      {fmt({.face = "Courier New", .points = 12, .style = fsUnderline | fsStrikeOut}),
       "font-family:monospace;text-decoration:underline line-through;"},
      {fmt({.face = "Consolas", .points = 12}), "font-family:monospace;"},
      {fmt({.face = "Zapfino Ornaments", .points = 12}), ""},  // nothing known of it
      {fmt({.face = "Times New Roman", .points = 26}), "font-size:2.17em;"},
      {half, "font-size:0.875em;"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(spanDeclarations(c.f, body), c.declarations) << c.f.name << " " << c.f.halfPoints;

  // Characters, not bytes: ten Latin letters outweigh five Japanese ones
  // (fifteen bytes), whatever the runs' lengths in bytes.
  BodyCounter counter;
  counter.add({"abcdefghij", fmt({.face = "Times New Roman", .points = 12})});
  counter.add({"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x96\x87",
               fmt({.face = "MS Mincho", .points = 10})});
  EXPECT_EQ(counter.body().face, "Times New Roman");
  EXPECT_EQ(counter.body().halfPoints, 24);

  // A whole book: the body is what most characters have, headings are sized
  // from it, and nothing is an absolute size or black.
  std::vector<Paragraph> ps{
      para({{"Title", fmt({.face = "Times New Roman", .points = 26, .style = fsBold})}})};
  for (int k = 0; k < 5; ++k) ps.push_back(para({{"Words of the body text.", black}}));
  ps.push_back(para({{"small print", fmt({.points = 8})}}));
  Document d;
  d.paragraphs = ps;
  const std::string css = writeBook(d).files.at("EPUB/style.css");
  for (const char* absolute :
       {"small", "medium", "large", "pt;", "px", "rem", "#000000", "font-family:serif"})
    EXPECT_FALSE(contains(css, absolute)) << absolute << "\n" << css;
  EXPECT_TRUE(contains(css, "{ font-size:2.17em;font-weight:bold; }")) << css;
  EXPECT_TRUE(contains(css, "{ font-family:sans-serif;font-size:0.667em; }")) << css;
  EXPECT_TRUE(contains(css, "{ text-align:left; }")) << css;  // the heading's
}

TEST(EpubStyle, ProseIsIndentedButWhereAChapterHeadingOrBreakStartsIt) {
  const CharFormat h1 = fmt({.points = 26}), h2 = fmt({.points = 24}), body = fmt({.points = 10});
  Paragraph star = para({{"* * *", body}});
  star.format.alignment = taCenter;
  Paragraph quoted = para({{"Quoted", body}});
  quoted.format.firstIndent = 48 * kTwipsPerPoint;
  Paragraph deeper = para({{"Deeper", body}});
  deeper.format.firstIndent = 2 * 48 * kTwipsPerPoint;
  Document d = doc({para({{"Opening", body}}), para({{"One", h1}}), para({{"First", body}}),
                    para({{"Second", body}}), star, para({{"After", body}}), para({{"More", body}}),
                    para({{"Part", h2}}), para({}), para({{"Below", body}}), quoted, deeper,
                    para({{"Out", body}}), para({{"#", body}}), para({{"Hash", body}})});
  struct Case {
    const char* text;
    bool indented;
  } cases[] = {{"Opening", false}, {"First", false}, {"Second", true},  {"After", false},
               {"More", true},     {"Below", false}, {"Quoted", false}, {"Deeper", false},
               {"Out", true},      {"Hash", false}};
  for (BookParagraphs setting : {BookParagraphs::Automatic, BookParagraphs::Indented}) {
    d.info.paragraphs = setting;
    const Book book = writeBook(d);
    for (const Case& c : cases) {
      const std::string file =
          c.text == std::string("Opening") ? "EPUB/c0001.xhtml" : "EPUB/c0002.xhtml";
      const std::string declarations = paragraphRule(book, file, c.text);
      EXPECT_EQ(contains(declarations, "text-indent:1.5em;"), c.indented)
          << c.text << ": " << declarations;
      EXPECT_FALSE(contains(declarations, "margin")) << c.text;
    }
    // Indent steps are blockquotes, closed before the next paragraph.
    EXPECT_TRUE(contains(book.files.at("EPUB/c0002.xhtml"),
                         "<blockquote>\n<p class=\"p6\"><span class=\"c1\">Quoted</span></p>\n"
                         "<blockquote>\n<p class=\"p6\"><span class=\"c1\">Deeper</span></p>\n"
                         "</blockquote>\n</blockquote>\n<p class=\"p3\">"))
        << book.files.at("EPUB/c0002.xhtml");
  }
  // As in the document: neither indents nor space.
  d.info.paragraphs = BookParagraphs::AsInDocument;
  const Book plain = writeBook(d);
  for (const Case& c : cases) {
    EXPECT_FALSE(contains(paragraphRule(plain, "EPUB/c0002.xhtml", c.text), "text-indent"));
    EXPECT_FALSE(contains(paragraphRule(plain, "EPUB/c0002.xhtml", c.text), "margin"));
  }
}

TEST(EpubStyle, ADocumentWithEmptyLinesBetweenParagraphsGetsSpacedOnes) {
  const CharFormat body = fmt({.points = 10});
  Document d = doc({para({{"One", body}}), para({}), para({{"Two", body}}), para({}), para({}),
                    para({{"Three", body}}), para({{"Four", body}})});
  Book book = writeBook(d);
  const std::string css = book.files.at("EPUB/style.css");
  for (const char* text : {"Two", "Three", "Four"}) {
    EXPECT_TRUE(contains(paragraphRule(book, "EPUB/c0001.xhtml", text), "margin-top:0.8em;"))
        << text << "\n"
        << css;
    EXPECT_FALSE(contains(paragraphRule(book, "EPUB/c0001.xhtml", text), "text-indent")) << text;
  }
  // The empty lines give no space of their own.
  const std::string& x = book.files.at("EPUB/c0001.xhtml");
  const std::size_t empty = x.find("<br/>");
  ASSERT_NE(empty, std::string::npos);
  const std::size_t cls = x.rfind("class=\"p", empty);
  EXPECT_EQ(rule(css, x.substr(cls + 7, x.find('"', cls + 7) - cls - 7)), "display:none;") << css;
  // The setting wins over what the document did.
  d.info.paragraphs = BookParagraphs::Indented;
  book = writeBook(d);
  EXPECT_TRUE(contains(paragraphRule(book, "EPUB/c0001.xhtml", "Four"), "text-indent:1.5em;"));
}

TEST(EpubChapters, WithoutH1ChaptersAreAtH2AndBeforeTheFirstH1Too) {
  const CharFormat h1 = fmt({.points = 26}), h2 = fmt({.points = 24}), body = fmt({.points = 10});
  const Book atH2 = writeBook(
      doc({para({{"A", h2}}), para({{"text a", body}}), para({{"B", h2}}), para({{"b", body}})}));
  EXPECT_TRUE(contains(atH2.files.at("EPUB/nav.xhtml"),
                       "<ol>\n  <li><a href=\"c0001.xhtml\">A</a></li>\n"
                       "  <li><a href=\"c0002.xhtml\">B</a></li>\n</ol>"))
      << atH2.files.at("EPUB/nav.xhtml");
  EXPECT_TRUE(contains(atH2.files.at("EPUB/c0002.xhtml"), "<h1 class="));
  EXPECT_FALSE(contains(atH2.files.at("EPUB/c0002.xhtml"), "<h2"));

  const Book mixed = writeBook(doc(
      {para({{"Preface", h2}}), para({{"p", body}}), para({{"One", h1}}), para({{"Part", h2}})}));
  EXPECT_TRUE(contains(mixed.files.at("EPUB/nav.xhtml"),
                       "  <li><a href=\"c0001.xhtml\">Preface</a></li>\n"
                       "  <li><a href=\"c0002.xhtml\">One</a>\n"
                       "    <ol>\n      <li><a href=\"c0002.xhtml#s1\">Part</a></li>"))
      << mixed.files.at("EPUB/nav.xhtml");
}

TEST(EpubChapters, LongChaptersAreSplitAtSectionsFirstAndTheNavigationFollows) {
  const CharFormat h1 = fmt({.points = 26}), h2 = fmt({.points = 24}), body = fmt({.points = 10});
  const std::string words(90, 'w');
  std::vector<Paragraph> ps{para({{"Long", h1}})};
  std::vector<std::string> texts;
  // 30 sections of some 40 KB, then a chapter of 600 KB without sections,
  // every third paragraph of it a quotation.
  for (int s = 1; s <= 30; ++s) {
    ps.push_back(para({{("Part " + std::to_string(s)).c_str(), h2}}));
    for (int k = 0; k < 400; ++k) {
      texts.push_back("s" + std::to_string(s) + "p" + std::to_string(k) + " " + words);
      ps.push_back(para({{texts.back().c_str(), body}}));
    }
  }
  ps.push_back(para({{"Plain", h1}}));
  for (int k = 0; k < 6000; ++k) {
    texts.push_back("plain" + std::to_string(k) + " " + words);
    ps.push_back(para({{texts.back().c_str(), body}}));
    if (k % 3 == 0) ps.back().format.firstIndent = 48 * kTwipsPerPoint;
  }
  Document d;
  d.paragraphs = ps;
  const Book book = writeBook(d);

  std::vector<std::string> spine;
  const std::string& opf = book.files.at("EPUB/package.opf");
  for (std::size_t at = opf.find("<itemref idref=\""); at != std::string::npos;
       at = opf.find("<itemref idref=\"", at + 1))
    if (std::isdigit(static_cast<unsigned char>(opf[at + 17])))  // not a front page
      spine.push_back(opf.substr(at + 16, 5));
  ASSERT_GT(spine.size(), 5u);
  std::string all;
  int startsAtSection = 0;
  for (const std::string& id : spine) {
    const std::string& x = book.files.at("EPUB/" + id + ".xhtml");
    EXPECT_LE(x.size(), kMaxDocument) << id;
    std::size_t open = 0, close = 0;
    for (std::size_t at = x.find("<blockquote>"); at != std::string::npos;
         at = x.find("<blockquote>", at + 1))
      ++open;
    for (std::size_t at = x.find("</blockquote>"); at != std::string::npos;
         at = x.find("</blockquote>", at + 1))
      ++close;
    EXPECT_EQ(open, close) << id;
    if (contains(x, "role=\"doc-chapter\">\n<h2 id=")) ++startsAtSection;
    all += x;
  }
  // Every part of the first chapter after its first starts at a section.
  EXPECT_GE(startsAtSection, 3);
  std::size_t at = 0;
  for (const std::string& t : texts) {
    at = all.find(">" + t + "<", at);
    ASSERT_NE(at, std::string::npos) << "missing or out of order: " << t;
  }
  // One entry a heading, each in the document that holds it.
  const std::string& nav = book.files.at("EPUB/nav.xhtml");
  for (int s = 1; s <= 30; ++s) {
    const std::string label = ">Part " + std::to_string(s) + "</a>";
    const std::size_t entry = nav.find(label);
    ASSERT_NE(entry, std::string::npos) << label;
    const std::size_t href = nav.rfind("href=\"", entry) + 6;
    const std::string target = nav.substr(href, nav.find('"', href) - href);
    const std::size_t hash = target.find('#');
    EXPECT_TRUE(contains(book.files.at("EPUB/" + target.substr(0, hash)),
                         "<h2 id=\"" + target.substr(hash + 1) + "\""))
        << target;
  }
  EXPECT_TRUE(contains(nav, ">Plain</a>"));
}

TEST(EpubAccessibility, MetadataAndAClaimOnlyWhenTheChecksFindNothing) {
  const CharFormat h1 = fmt({.points = 26}), body = fmt({.points = 10});
  CharFormat grey = body;
  grey.color = 0xCCCCCC;
  CharFormat dark = body;
  dark.color = 0x767676;  // 4.54:1, just enough
  const Document fine = doc({para({{"One", h1}}), para({{"readable grey", dark}})});
  const Book book = writeBook(fine);
  const std::string& opf = book.files.at("EPUB/package.opf");
  for (const char* line :
       {"<meta property=\"schema:accessMode\">textual</meta>",
        "<meta property=\"schema:accessModeSufficient\">textual</meta>",
        "<meta property=\"schema:accessibilityFeature\">structuralNavigation</meta>",
        "<meta property=\"schema:accessibilityFeature\">tableOfContents</meta>",
        "<meta property=\"schema:accessibilityFeature\">readingOrder</meta>",
        "<meta property=\"schema:accessibilityFeature\">displayTransformability</meta>",
        "<meta property=\"schema:accessibilityHazard\">none</meta>",
        "<meta property=\"schema:accessibilitySummary\">This book is text",
        "<meta property=\"dcterms:conformsTo\">EPUB Accessibility 1.1 - WCAG 2.2 Level "
        "AA</meta>"})
    EXPECT_TRUE(contains(opf, line)) << line;
  EXPECT_FALSE(contains(opf, "visual"));

  struct Case {
    Document d;
    BookInfo info;
    const char* warning;
  } cases[] = {
      {doc({para({{"One", h1}}), para({{"hard to read here and there", grey}})}), kInfo,
       "Text in #CCCCCC (\"hard to read here and there\") has a contrast of 1.6:1"},
      {doc({para({{"One", h1}}), para({{"   ", h1}})}), kInfo, "A heading is empty: paragraph 2"},
      {fine, {"T", "xx", kInfo.identifier, 0}, "The book's language \"xx\""},
  };
  for (const Case& c : cases) {
    StringSink sink;
    const std::vector<std::string> warnings = writeEpub(c.d, c.info, sink);
    std::string all;
    for (const std::string& w : warnings) all += w + "\n";
    EXPECT_TRUE(contains(all, c.warning)) << all;
    Book b = writeBook(c.d, c.info);
    EXPECT_FALSE(contains(b.files.at("EPUB/package.opf"), "conformsTo")) << c.warning;
    EXPECT_TRUE(contains(b.files.at("EPUB/package.opf"), "makes no claim")) << c.warning;
  }
  // An exempt publisher says so instead of a claim.
  Document exempt = fine;
  exempt.info.accessibilityExempt = true;
  const std::string exemptOpf = writeBook(exempt).files.at("EPUB/package.opf");
  EXPECT_TRUE(contains(exemptOpf, "<meta property=\"a11y:exemption\">eaa-microenterprise</meta>"));
  EXPECT_FALSE(contains(exemptOpf, "conformsTo"));
}

/// The first bytes of a PNG file of the given size.
static std::string pngHeader(int width, int height) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (int v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xFF);
  return b + std::string(5, '\0');
}

/// A JPEG's start: SOI, an APP0 segment, then a baseline frame header.
static std::string jpegHeader(int width, int height) {
  std::string b("\xFF\xD8\xFF\xE0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20);
  b += std::string("\xFF\xC0\x00\x11\x08", 5);
  b += char(height >> 8);
  b += char(height & 0xFF);
  b += char(width >> 8);
  b += char(width & 0xFF);
  return b + std::string(12, '\x01');
}

TEST(EpubBookCheck, WhatTheStoresWouldObjectTo) {
  using Size = std::optional<std::pair<int, int>>;
  EXPECT_EQ(imageSize(pngHeader(1600, 2560)), Size({1600, 2560}));
  EXPECT_EQ(imageSize(jpegHeader(900, 1400)), Size({900, 1400}));
  EXPECT_EQ(imageSize(jpegHeader(900, 1400).substr(0, 24)), std::nullopt);
  EXPECT_EQ(imageSize("GIF89a...................."), std::nullopt);
  EXPECT_EQ(imageSize(""), std::nullopt);

  EXPECT_NEAR(contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_TRUE(readableOnWhite(0x767676));
  EXPECT_FALSE(readableOnWhite(0x777777));
  EXPECT_TRUE(readableOnWhite(clWindowText));
  for (const char* known : {"en", "pt-BR", "zh-Hant-TW", "haw", "JA"})
    EXPECT_TRUE(isKnownLanguage(known)) << known;
  for (const char* unknown : {"xx", "und", "qaa", "mul", "", "e n", "x-klingon", "n"})
    EXPECT_FALSE(isKnownLanguage(unknown)) << unknown;

  BookFindings chapters;
  chapters.chapterHeadings = 3;
  DocumentInfo ready;
  ready.authors = {{"Ann Example", ""}};
  ready.coverImage = pngHeader(1600, 2560);
  EXPECT_TRUE(bookWarnings(ready, "en", chapters).empty());

  struct Case {
    DocumentInfo details;
    std::string language;
    BookFindings findings;
    std::vector<std::string> starts;
  };
  DocumentInfo narrow = ready;
  narrow.coverImage = jpegHeader(900, 1400);
  DocumentInfo noCover = ready;
  noCover.coverImage.clear();
  DocumentInfo blankAuthor = ready;
  blankAuthor.authors = {{" ", ""}};
  DocumentInfo broken = ready;
  broken.coverImage = "not a picture";
  BookFindings none;
  const Case cases[] = {
      {narrow, "en", chapters, {"The cover is 900 pixels wide: stores ask for at least 1000"}},
      {noCover, "en", chapters, {"The book has no cover of its own"}},
      {broken, "en", chapters, {"The cover is not a PNG or JPEG"}},
      {blankAuthor,
       "und",
       none,
       {"The book names no author", "The book's language \"und\"", "The book has no chapters"}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = bookWarnings(c.details, c.language, c.findings);
    ASSERT_EQ(got.size(), c.starts.size()) << c.starts[0];
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_EQ(got[k].rfind(c.starts[k], 0), 0u) << got[k];
  }
}

TEST(EpubBookInfo, IdentifierTitleAndLanguage) {
  // The RFC 4122 version 5 UUID of the URL.
  EXPECT_EQ(bookIdentifier("file:///home/me/book.epub"),
            "urn:uuid:6292ddac-0d6d-54d2-91c2-e0e71162892a");
  EXPECT_EQ(bookTitle("My Book", "/x/novel.epub"), "My Book");
  EXPECT_EQ(bookTitle("", "/x/novel.epub"), "novel");
  EXPECT_EQ(bookTitle(" \t", "novel"), "novel");
  EXPECT_EQ(bookTitle("", ""), "Untitled");
  EXPECT_EQ(modifiedTime(0), "1970-01-01T00:00:00Z");
  for (const char* good : {"en", "pt-BR", "zh-Hant-TW", "x-klingon"})
    EXPECT_TRUE(isLanguageTag(good)) << good;
  for (const char* bad : {"", "e n", "en-", "-en", "1en", "toolongtag"})
    EXPECT_FALSE(isLanguageTag(bad)) << bad;
  const std::pair<const char*, const char*> locales[] = {{"de_DE.UTF-8", "de"}, {"fr", "fr"},
                                                         {"C", "en"},           {"POSIX", "en"},
                                                         {"C.UTF-8", "en"},     {"", "en"}};
  for (const auto& [locale, lang] : locales) EXPECT_EQ(languageOfLocale(locale), lang) << locale;
}
