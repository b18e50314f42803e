// The book a document becomes: what the container holds, how chapters and
// sections are found, and what the content documents say. The whole books
// are checked by EPUBCheck and read back by pandoc in epub-books.sh.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>

#include "book/BookDetails.h"
#include "formats/epub/BookInfo.h"
#include "formats/epub/EpubWriter.h"
#include "formats/epub/Headings.h"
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
};

Book writeBook(const Document& d, const BookInfo& info = kInfo) {
  StringSink sink;
  writeEpub(d, info, sink);
  Book book;
  book.raw = sink.data;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(book.raw.data(), book.raw.size(), 0, &error);
  zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  EXPECT_NE(z, nullptr) << zip_error_strerror(&error);
  if (!z) return book;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, zip_uint64_t(i), 0, &st);
    std::string bytes(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
    book.names.push_back(st.name);
    book.files[st.name] = bytes;
  }
  zip_close(z);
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
  const std::string& two = book.files.at("EPUB/c0002.xhtml");
  EXPECT_TRUE(contains(two, "<title>One</title>"));
  EXPECT_TRUE(contains(two,
                       "<h1 class=\"p1\"><span class=\"c2\">One</span></h1>\n"
                       "<h2 id=\"s1\" class=\"p1\"><span class=\"c3\">Part a</span></h2>\n"
                       "<p class=\"p1\"><span class=\"c1\">text</span></p>\n</body>"))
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
    EXPECT_TRUE(contains(book.files.at("EPUB/c0001.xhtml"), "<body>\n<"));
  }
  // An empty paragraph stays an empty line.
  EXPECT_TRUE(contains(writeBook(Document{}).files.at("EPUB/c0001.xhtml"),
                       "<p class=\"p1\"><span class=\"c1\"><br/></span></p>"));
}

TEST(EpubBook, ContentKeepsTheFormattingAsClassesAndRealCharacters) {
  CharFormat red = fmt({.face = "Times New Roman", .points = 14, .style = fsBold | fsItalic});
  red.color = 0x0000FF;
  CharFormat lines = fmt({.face = "Courier New", .points = 12, .style = fsUnderline | fsStrikeOut});
  lines.color = clWindowText;
  Paragraph centred = para({{"caf\xC3\xA9 \xE2\x80\x99 <&> \x01\xEF\xBF\xBE"
                             "end",
                             red},
                            {" x", fmt({.points = 10})},
                            {"y", red}});
  centred.format.alignment = taCenter;
  Paragraph indented = para({{"deep", lines}});
  indented.format.firstIndent = 2 * 48 * kTwipsPerPoint;
  indented.format.alignment = taJustify;
  const Book book = writeBook(doc({centred, indented}));
  const std::string& c = book.files.at("EPUB/c0001.xhtml");
  EXPECT_TRUE(
      contains(c,
               "<p class=\"p1\"><span class=\"c1\">caf\xC3\xA9 \xE2\x80\x99 &#60;&#38;&#62; end"
               "</span><span class=\"c2\"> x</span><span class=\"c1\">y</span></p>\n"
               "<p class=\"p2\"><span class=\"c3\">deep</span></p>"))
      << c;
  const std::string& css = book.files.at("EPUB/style.css");
  EXPECT_TRUE(contains(css,
                       ".p1 { text-align:center; }\n"
                       ".c1 { color:#FF0000;font-family:serif;font-size:large;font-weight:bold;"
                       "font-style:italic; }\n"
                       ".c2 { color:#000000;font-family:sans-serif;font-size:small; }\n"
                       ".p2 { text-align:justify;margin-left:6em; }\n"
                       ".c3 { font-family:monospace;font-size:medium;"
                       "text-decoration:underline line-through; }\n"))
      << css;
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
