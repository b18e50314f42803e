// The book's details and their rules: ISBNs, dates, language tags, the
// identifier, and the texts of the front pages.
#include <gtest/gtest.h>

#include "book/BookDetails.h"
#include "book/CoverBytes.h"

using namespace quillet;
using namespace quillet::book;

TEST(BookDetails, IsbnsAreCheckedAndGivenAsIsbn13) {
  const struct {
    const char* typed;
    const char* isbn13;  ///< empty: refused
  } cases[] = {
      {"978-0-306-40615-7", "9780306406157"},
      {"0-306-40615-2", "9780306406157"},  // ISBN-10: 978 in front, check digit anew
      {"0 306 40615 2", "9780306406157"},
      {"0-8044-2957-X", "9780804429573"},  // check digit X
      {"080442957x", "9780804429573"},
      {"979-10-90636-07-1", "9791090636071"},
      {"978-0-306-40615-8", ""},  // wrong check digit
      {"0-306-40615-3", ""},
      {"977-0-306-40615-7", ""},  // not a book's prefix
      {"X-306-40615-2", ""},
      {"030640615", ""},
      {"ISBN 0306406152", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(isbn13(c.typed), c.isbn13) << c.typed;
}

TEST(BookDetails, DatesLanguageTagsAndSeriesNumbers) {
  for (const char* good : {"2026", "2026-05", "2026-05-01", "2024-02-29", "2000-02-29"})
    EXPECT_TRUE(isPublicationDate(good)) << good;
  for (const char* bad : {"", "26", "2026-13", "2026-00", "2026-05-32", "2023-02-29", "1900-02-29",
                          "2026/05/01", "2026-5-1", "May 2026", "0999"})
    EXPECT_FALSE(isPublicationDate(bad)) << bad;

  for (const char* good : {"en", "pt-BR", "zh-Hant-TW", "sr-Latn-RS", "de-CH-1996", "es-419",
                           "x-klingon", "en-US-x-twain", "zh-yue-HK", "EN-gb", "en-a-bbb"})
    EXPECT_TRUE(isLanguageTag(good)) << good;
  for (const char* bad : {"", "e", "e n", "en-", "-en", "1en", "toolongtag", "en--GB", "en-x",
                          "engl", "en-a", "en_GB", "fr-FR-x-", "english language"})
    EXPECT_FALSE(isLanguageTag(bad)) << bad;

  for (const char* good : {"1", "2", "2.5", "10"}) EXPECT_TRUE(isSeriesIndex(good)) << good;
  for (const char* bad : {"", ".5", "2.", "1.2.3", "two", "-1"})
    EXPECT_FALSE(isSeriesIndex(bad)) << bad;
}

TEST(BookDetails, ProblemsNameTheirFieldAndEmptyFieldsHaveNone) {
  EXPECT_TRUE(problemsOf(DocumentInfo{}).empty());
  DocumentInfo info;
  info.title = "Fine";
  info.language = "english language";
  info.date = "yesterday";
  info.isbn = "978-0-306-40615-8";
  info.seriesIndex = "two";
  const std::vector<DetailProblem> problems = problemsOf(info);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_EQ(problems[0].field, "Language");
  EXPECT_EQ(problems[1].field, "Publication date");
  EXPECT_EQ(problems[2].field, "ISBN");
  EXPECT_EQ(problems[2].message,
            "The ISBN \"978-0-306-40615-8\" is not valid: it needs 10 or 13 digits with the right "
            "check digit.");
  EXPECT_EQ(problems[3].field, "Number in series");
}

TEST(BookDetails, TheIdentifierFollowsTheIsbnOrTheTitleAndAuthors) {
  DocumentInfo info;
  info.authors = {{"Ann Example", ""}};
  const std::string byTitle = bookIdentifier(info, "The Book");
  EXPECT_EQ(byTitle.rfind("urn:uuid:", 0), 0u);
  EXPECT_EQ(byTitle[23], '5') << "a version 5 UUID: " << byTitle;
  EXPECT_EQ(bookIdentifier(info, "The Book"), byTitle) << "the same book, the same identifier";
  EXPECT_NE(bookIdentifier(info, "Another Book"), byTitle);
  DocumentInfo two = info;
  two.authors.push_back({"Bo Other", ""});
  EXPECT_NE(bookIdentifier(two, "The Book"), byTitle);
  // The lines stay apart: a title ending in an author's name is another book.
  DocumentInfo none;
  EXPECT_NE(bookIdentifier(none, "The Book\nAnn Example"), byTitle);

  info.isbn = "0-306-40615-2";
  EXPECT_EQ(bookIdentifier(info, "The Book"), "urn:isbn:9780306406157");
  info.isbn = "0-306-40615-3";  // a wrong one gives no ISBN identifier
  EXPECT_EQ(bookIdentifier(info, "The Book"), byTitle);
  // RFC 4122's own example namespace gives the published value.
  EXPECT_EQ(nameUuid("file:///home/me/book.epub"), "urn:uuid:6292ddac-0d6d-54d2-91c2-e0e71162892a");
}

TEST(BookDetails, FrontPageTexts) {
  EXPECT_EQ(sortFormOf("Ann Example"), "Example, Ann");
  EXPECT_EQ(sortFormOf(" Ann  B. Example "), "Example, Ann  B.");
  EXPECT_EQ(sortFormOf("Homer"), "Homer");
  EXPECT_EQ(sortFormOf("Example, Ann"), "Example, Ann");

  std::vector<Author> authors;
  EXPECT_EQ(authorList(authors), "");
  authors.push_back({"A", ""});
  EXPECT_EQ(authorList(authors), "A");
  authors.push_back({"B", ""});
  EXPECT_EQ(authorList(authors), "A and B");
  authors.push_back({"C", ""});
  EXPECT_EQ(authorList(authors), "A, B and C");

  DocumentInfo info;
  EXPECT_EQ(coverDescription(info, "Tides"), "Cover of Tides");
  info.authors = {{"Ann Example", ""}, {"Bo Other", ""}};
  EXPECT_EQ(coverDescription(info, "Tides"), "Cover of Tides by Ann Example and Bo Other");
  info.coverAlt = "A lighthouse at dusk";
  EXPECT_EQ(coverDescription(info, "Tides"), "A lighthouse at dusk");

  EXPECT_TRUE(copyrightLines(DocumentInfo{}).empty()) << "no copyright page";
  info.rights = "Copyright 2026 Ann Example";
  info.isbn = "978-0-306-40615-7";
  EXPECT_EQ(copyrightLines(info),
            (std::vector<std::string>{"Copyright 2026 Ann Example", "ISBN 978-0-306-40615-7"}));
}

TEST(CoverBytes, OnlyWholeJpegAndPngFilesPass) {
  // A 1 x 1 PNG, whole; then with one byte of its image data changed.
  const std::string png(
      "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
      "\0\0\0\rIDATx\x9c\x63\xf8\xcf\xc0\xf0\x1f\x00\x05\x00\x01\xff\x89\x99\x3d\x1d"
      "\0\0\0\0IEND\xae\x42\x60\x82",
      70);
  EXPECT_EQ(pictureKindOf(png), PictureKind::Png);
  EXPECT_EQ(coverBytesProblem(png), "");
  std::string broken = png;
  broken[45] ^= 1;
  EXPECT_EQ(coverBytesProblem(broken),
            "The cover picture is damaged: the chunk IDAT has a wrong checksum.");
  EXPECT_EQ(coverBytesProblem(png.substr(0, 50)),
            "The cover picture is damaged: a chunk runs past the end of the file.");
  EXPECT_EQ(coverBytesProblem(png.substr(0, 55)),
            "The cover picture is damaged: a chunk runs past the end of the file.");
  EXPECT_EQ(coverBytesProblem(png.substr(0, 58)),
            "The cover picture is damaged: it ends before its last chunk.");
  EXPECT_EQ(pictureKindOf(std::string("\xFF\xD8\xFF\xE0", 4)), PictureKind::Jpeg);
  EXPECT_EQ(coverBytesProblem(std::string("\xFF\xD8\xFF\xE0...\xFF\xD9", 9)), "");
  EXPECT_EQ(coverBytesProblem(std::string("\xFF\xD8\xFF\xE0...", 7)),
            "The cover picture is damaged: it ends before its last part.")
      << "a JPEG cut short";
  EXPECT_EQ(coverBytesProblem(""), "The cover picture is empty.");
  EXPECT_EQ(coverBytesProblem("GIF89a..."), "The cover is no JPEG or PNG picture.");
}
