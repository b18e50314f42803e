// What the package says about the book and the pages in front of its
// chapters: the metadata for books with every detail, with none, with an
// ISBN-10, two authors, a series; the cover, title, copyright and contents
// pages in reading order, and the landmarks. EPUBCheck and pandoc check
// whole books in epub-books.sh.
#include <gtest/gtest.h>
#include "support/ZipEntries.h"

#include <map>

#include "book/BookDetails.h"
#include "formats/epub/BookInfo.h"
#include "formats/epub/EpubWriter.h"
#include "formats/epub/FrontMatter.h"

using namespace quillet;
using namespace quillet::epub;

namespace {

std::map<std::string, std::string> entries(const std::string& raw) {
  std::map<std::string, std::string> files;
  for (testzip::Entry& e : testzip::entries(raw)) files[e.name] = std::move(e.bytes);
  return files;
}

std::map<std::string, std::string> bookOf(const DocumentInfo& details, const Document& d = {},
                                          CoverPicture cover = {}) {
  BookInfo info = bookInfoOf(details, "", "/tmp/novel.epub", "en", 0);
  info.cover = std::move(cover);
  StringSink sink;
  writeEpub(d, info, sink);
  return entries(sink.data);
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

/// The metadata element lines of the package, without the modification time.
std::string metadata(const std::string& opf) {
  const std::size_t from = opf.find("    <dc:title");
  const std::size_t to = opf.find("    <meta property=\"dcterms:modified\"");
  return opf.substr(from, to - from);
}

}  // namespace

TEST(BookPackage, MetadataOfEachKindOfBook) {
  DocumentInfo every;
  every.title = "Tides & Currents";
  every.subtitle = "A Tale";
  every.authors = {{"Ann Example", "Example, Ann"}};
  every.language = "en-GB";
  every.publisher = "Harbour Press";
  every.date = "2026-05";
  every.isbn = "978-0-306-40615-7";
  every.description = "About the sea.";
  every.subject = "Fiction";
  every.subjects = {"sea"};
  every.series = "Sea Books";
  every.seriesIndex = "2";
  every.rights = "Copyright 2026 Ann Example";
  DocumentInfo isbn10;
  isbn10.title = "Old";
  isbn10.isbn = "0-306-40615-2";
  DocumentInfo two;
  two.title = "Both";
  two.authors = {{"Ann Example", ""}, {"Bo Other", ""}};
  DocumentInfo series;
  series.series = "Sea Books";
  series.seriesIndex = "two";  // not a number: the position is left out

  const struct {
    const char* name;
    DocumentInfo details;
    std::string identifier;
    const char* metadata;
  } cases[] = {
      {"every detail", every, "urn:isbn:9780306406157",
       "    <dc:title id=\"title\">Tides &#38; Currents</dc:title>\n"
       "    <meta refines=\"#title\" property=\"title-type\">main</meta>\n"
       "    <dc:title id=\"subtitle\">A Tale</dc:title>\n"
       "    <meta refines=\"#subtitle\" property=\"title-type\">subtitle</meta>\n"
       "    <dc:creator id=\"creator1\">Ann Example</dc:creator>\n"
       "    <meta refines=\"#creator1\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n"
       "    <meta refines=\"#creator1\" property=\"file-as\">Example, Ann</meta>\n"
       "    <dc:language>en-GB</dc:language>\n"
       "    <dc:publisher>Harbour Press</dc:publisher>\n"
       "    <dc:date>2026-05</dc:date>\n"
       "    <dc:description>About the sea.</dc:description>\n"
       "    <dc:subject>sea</dc:subject>\n"
       "    <dc:subject>Fiction</dc:subject>\n"
       "    <dc:rights>Copyright 2026 Ann Example</dc:rights>\n"
       "    <meta property=\"belongs-to-collection\" id=\"series\">Sea Books</meta>\n"
       "    <meta refines=\"#series\" property=\"collection-type\">series</meta>\n"
       "    <meta refines=\"#series\" property=\"group-position\">2</meta>\n"},
      {"none: the title from the file name",
       {},
       book::bookIdentifier({}, "novel"),
       "    <dc:title>novel</dc:title>\n"
       "    <dc:language>en</dc:language>\n"},
      {"an ISBN-10", isbn10, "urn:isbn:9780306406157",
       "    <dc:title>Old</dc:title>\n"
       "    <dc:language>en</dc:language>\n"},
      {"two authors, sorted by their last names", two, book::bookIdentifier(two, "Both"),
       "    <dc:title>Both</dc:title>\n"
       "    <dc:creator id=\"creator1\">Ann Example</dc:creator>\n"
       "    <meta refines=\"#creator1\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n"
       "    <meta refines=\"#creator1\" property=\"file-as\">Example, Ann</meta>\n"
       "    <dc:creator id=\"creator2\">Bo Other</dc:creator>\n"
       "    <meta refines=\"#creator2\" property=\"role\" scheme=\"marc:relators\">aut</meta>\n"
       "    <meta refines=\"#creator2\" property=\"file-as\">Other, Bo</meta>\n"
       "    <dc:language>en</dc:language>\n"},
      {"a series", series, book::bookIdentifier({}, "novel"),
       "    <dc:title>novel</dc:title>\n"
       "    <dc:language>en</dc:language>\n"
       "    <meta property=\"belongs-to-collection\" id=\"series\">Sea Books</meta>\n"
       "    <meta refines=\"#series\" property=\"collection-type\">series</meta>\n"},
  };
  for (const auto& c : cases) {
    const std::string opf = bookOf(c.details).at("EPUB/package.opf");
    EXPECT_EQ(metadata(opf), c.metadata) << c.name;
    EXPECT_TRUE(has(opf, "<dc:identifier id=\"book-id\">" + c.identifier + "</dc:identifier>"))
        << c.name << "\n"
        << opf;
  }
}

TEST(BookPackage, FrontPagesInReadingOrderAndTheLandmarks) {
  DocumentInfo d;
  d.title = "Tides";
  d.authors = {{"Ann Example", ""}};
  d.publisher = "Harbour Press";
  d.rights = "Copyright 2026 Ann Example";
  Document doc;
  doc.paragraphs.resize(2);
  CharFormat h1;
  h1.setPoints(26);
  appendText(doc.paragraphs[0], "One", h1);
  appendText(doc.paragraphs[1], "text", CharFormat{});
  const auto files = bookOf(d, doc, {"\x89PNG", "image/png", 1400, 2240});

  const std::string& opf = files.at("EPUB/package.opf");
  EXPECT_TRUE(has(opf,
                  "  <spine>\n    <itemref idref=\"cover\"/>\n    <itemref idref=\"titlepage\"/>\n"
                  "    <itemref idref=\"copyright\"/>\n    <itemref idref=\"contents\"/>\n"
                  "    <itemref idref=\"c0001\"/>\n  </spine>"))
      << opf;
  EXPECT_TRUE(has(opf,
                  "<item id=\"cover-image\" href=\"cover.png\" media-type=\"image/png\" "
                  "properties=\"cover-image\"/>"));
  EXPECT_TRUE(has(opf, "<meta name=\"cover\" content=\"cover-image\"/>")) << "for older readers";
  EXPECT_EQ(files.at("EPUB/cover.png"), "\x89PNG");
  EXPECT_TRUE(has(files.at("EPUB/cover.xhtml"),
                  "<img epub:type=\"cover\" role=\"doc-cover\" src=\"cover.png\" alt=\"Cover of "
                  "Tides by Ann Example\"/>"));
  const std::string& title = files.at("EPUB/titlepage.xhtml");
  EXPECT_TRUE(has(title,
                  "<h1 class=\"title\">Tides</h1>\n<p class=\"authors\">Ann Example</p>\n"
                  "<p class=\"publisher\">Harbour Press</p>\n"))
      << title;
  EXPECT_TRUE(has(files.at("EPUB/copyright.xhtml"),
                  "<p class=\"line\">Copyright 2026 Ann Example</p>\n"
                  "<p class=\"line\">Harbour Press</p>\n"));
  EXPECT_TRUE(has(files.at("EPUB/contents.xhtml"),
                  "<h1>Contents</h1>\n<ol>\n  <li><a href=\"c0001.xhtml\">One</a></li>\n</ol>\n"));
  const std::string& nav = files.at("EPUB/nav.xhtml");
  EXPECT_TRUE(
      has(nav,
          "<nav epub:type=\"landmarks\" id=\"landmarks\" hidden=\"hidden\">\n"
          "<h2>Landmarks</h2>\n<ol>\n"
          "  <li><a epub:type=\"cover\" href=\"cover.xhtml\">Cover</a></li>\n"
          "  <li><a epub:type=\"titlepage\" href=\"titlepage.xhtml\">Title Page</a></li>\n"
          "  <li><a epub:type=\"copyright-page\" href=\"copyright.xhtml\">Copyright</a></li>\n"
          "  <li><a epub:type=\"toc\" href=\"contents.xhtml\">Contents</a></li>\n"
          "  <li><a epub:type=\"bodymatter\" href=\"c0001.xhtml\">Start of Content</a></li>\n"))
      << nav;

  // Without a cover, rights, publisher or ISBN: no cover page, no copyright page.
  const auto plain = bookOf({});
  EXPECT_EQ(plain.count("EPUB/cover.xhtml"), 0u);
  EXPECT_EQ(plain.count("EPUB/copyright.xhtml"), 0u);
  EXPECT_TRUE(
      has(plain.at("EPUB/package.opf"),
          "  <spine>\n    <itemref idref=\"titlepage\"/>\n    <itemref idref=\"contents\"/>\n"
          "    <itemref idref=\"c0001\"/>\n  </spine>"));
}

TEST(BookPackage, DetailsReadWithTheDocumentFillInWhatTheCallerLeftEmpty) {
  // The converter gives its options first, then the reader the document's.
  BookInfo given = bookInfoOf({}, "", "/tmp/novel.epub", "en", 0);
  given.details.publisher = "From The Command Line";
  StringSink sink;
  {
    EpubWriter writer(given, sink);
    DocumentInfo fromFile;
    fromFile.title = "From The File";
    fromFile.publisher = "From The File Too";
    fromFile.language = "fr";
    writer.documentInfo(fromFile);
    Paragraph last;
    appendText(last, "texte", CharFormat{});
    writer.finish(last);
  }
  const auto files = entries(sink.data);
  const std::string& opf = files.at("EPUB/package.opf");
  EXPECT_TRUE(has(opf, "<dc:title>From The File</dc:title>"));
  EXPECT_TRUE(has(opf, "<dc:publisher>From The Command Line</dc:publisher>"));
  EXPECT_TRUE(has(opf, "<dc:language>fr</dc:language>"));
  // The opening chapter, begun before the details came, is under their title and language.
  EXPECT_TRUE(has(files.at("EPUB/c0001.xhtml"),
                  "lang=\"fr\" xml:lang=\"fr\">\n<head>\n<title>From The File</title>"))
      << files.at("EPUB/c0001.xhtml");
}
