// Opening by content: every kind a file may hold, told by its bytes and its
// parts whatever its name, and the messages for the kinds no reader takes.
// The fixtures are tiny files written here (ZIP packages through libzip).
#include "formats/ContentKind.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "formats/DocumentFile.h"
#include "util/Errors.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

const std::string kRels =
    R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
std::string contentTypes(const std::string& mainType) {
  return R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
         R"(<Default Extension="xml" ContentType="application/xml"/>)"
         R"(<Override PartName="/word/document.xml" ContentType=")" +
         mainType + R"("/></Types>)";
}
const std::string kWordMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
const std::string kManifest =
    R"(<?xml version="1.0"?><manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0">)"
    R"(<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>)";
const std::string kEncrypted =
    R"(<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml">)"
    R"(<manifest:encryption-data manifest:checksum-type="SHA1/1K" manifest:checksum="x"/></manifest:file-entry>)";

/// An OLE compound file with one directory sector holding the root entry and
/// a stream called `stream`.
std::string oleFile(const std::string& stream) {
  std::string f(512 * 3, '\0');
  f.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  const auto entry = [&](std::size_t at, const std::string& name) {
    for (std::size_t i = 0; i < name.size(); ++i) f[at + 2 * i] = name[i];
    f[at + 64] = static_cast<char>(2 * (name.size() + 1));
  };
  entry(512, "Root Entry");
  entry(512 + 128, stream);
  return f;
}

class ContentKindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("quillet-kind-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string zipFile(const std::string& name, const Parts& parts) {
    const std::string p = (dir_ / name).string();
    int error = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [part, bytes] : parts) {
      zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
      zip_file_add(z, part.c_str(), s, ZIP_FL_OVERWRITE);
    }
    zip_close(z);
    return p;
  }
  /// The format read, or the message of the failure.
  static std::string verdict(const std::string& path) {
    try {
      switch (detectInputFormat(path)) {
        case InputFormat::Rtf:
          return "rtf";
        case InputFormat::Text:
          return "text";
        case InputFormat::Docx:
          return "docx";
        case InputFormat::Odt:
          return "odt";
        case InputFormat::Html:
          return "html";
        case InputFormat::Detect:
          return "detect";
      }
    } catch (const FileError& e) {
      return e.what();
    }
    return "?";
  }
  fs::path dir_;
};

constexpr const char* kPassword =
    "it is protected by a password; save it without one from the program that protected it";

TEST_F(ContentKindTest, FilesOfOneByteKindAreToldByTheirBytesWhateverTheirName) {
  const struct {
    const char* bytes;
    std::size_t size;
    const char* verdict;  // the format, or the end of "Cannot open x.rtf: ..."
  } rows[] = {
      {"{\\rtf1\\ansi x}", 0, "rtf"},
      {"plain words", 0, "text"},
      {"", 0, "text"},
      {"<p>a fragment is text</p>", 0, "text"},
      {"{\\rt", 0, "text"},
      {"<!DOCTYPE html>\n<html><body>x</body></html>", 0, "html"},
      {"<!doctype HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><p>x", 0, "html"},
      {"<html>\r\n<head>\r\n<title>x</title>", 0, "html"},
      {"\xEF\xBB\xBF  <!-- saved page --><?xml version=\"1.0\"?>\n<HTML lang=en>", 0, "html"},
      {"<htmlish>", 0, "text"},
      {"<?xml version=\"1.0\"?>\n<office:document xmlns:office=\"o\" "
       "office:mimetype=\"application/vnd.oasis.opendocument.text\">",
       0, "odt"},
      {"<?xml version=\"1.0\"?><office:document office:version=\"1.3\">", 0, "odt"},
      {"<?xml version=\"1.0\"?><office:document "
       "office:mimetype='application/vnd.oasis.opendocument.spreadsheet'>",
       0, "it is a spreadsheet"},
      {"%PDF-1.7\n%\xE2\xE3", 0, "it is a PDF document"},
      {"\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16, "it is a PNG image"},
      {"\xFF\xD8\xFF\xE0\0\x10JFIF", 10, "it is a JPEG image"},
      {"GIF89a\x01\0", 8, "it is a GIF image"},
      {"RIFF\x10\0\0\0WEBPVP8 ", 16, "it is a WebP image"},
      {"RIFF\x10\0\0\0WAVEfmt ", 16, "text"},
      {"\x7F"
       "ELF\x02\x01",
       6, "it is a program"},
      {"PK\x03\x04 cut short", 0, "it is a damaged ZIP archive"},
  };
  for (const auto& r : rows) {
    const std::string bytes = r.size ? std::string(r.bytes, r.size) : std::string(r.bytes);
    const std::string expected = std::string(r.verdict).find(' ') == std::string::npos
                                     ? std::string(r.verdict)
                                     : std::string("Cannot open x.rtf: ") + r.verdict;
    EXPECT_EQ(verdict(file("x.rtf", bytes)), expected) << r.bytes;
  }
}

TEST_F(ContentKindTest, PackagesAreToldByTheirParts) {
  const std::string docm = "application/vnd.ms-word.document.macroEnabled.main+xml";
  const std::string dotx =
      "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
  const std::string xlsx =
      "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
  const struct {
    const char* name;
    Parts parts;
    const char* verdict;
  } rows[] = {
      {"word document",
       {{"[Content_Types].xml", contentTypes(kWordMain)},
        {"_rels/.rels", kRels},
        {"word/document.xml", "<w:document/>"}},
       "docx"},
      {"macro-enabled document",
       {{"[Content_Types].xml", contentTypes(docm)}, {"_rels/.rels", kRels}},
       "docx"},
      {"template", {{"[Content_Types].xml", contentTypes(dotx)}, {"_rels/.rels", kRels}}, "docx"},
      {"no relationships, the main part where Word puts it",
       {{"word/document.xml", "<w:document/>"}},
       "docx"},
      {"workbook named as a document",
       {{"[Content_Types].xml", contentTypes(xlsx)}, {"_rels/.rels", kRels}},
       "it is a spreadsheet"},
      {"opendocument text",
       {{"mimetype", "application/vnd.oasis.opendocument.text"}, {"content.xml", "<x/>"}},
       "odt"},
      {"opendocument template",
       {{"mimetype", "application/vnd.oasis.opendocument.text-template"}},
       "odt"},
      {"opendocument text without mimetype",
       {{"META-INF/manifest.xml", kManifest + "</manifest:manifest>"}},
       "odt"},
      {"opendocument with a password",
       {{"mimetype", "application/vnd.oasis.opendocument.text"},
        {"META-INF/manifest.xml", kManifest + kEncrypted + "</manifest:manifest>"}},
       kPassword},
      {"opendocument presentation",
       {{"mimetype", "application/vnd.oasis.opendocument.presentation"}},
       "it is a presentation"},
      {"book",
       {{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", "<container/>"}},
       "it is an EPUB book"},
      {"other archive",
       {{"notes.txt", "hello"}},
       "it is a ZIP archive, not a Word or OpenDocument text"},
      {"entities in the relationships are not expanded",
       {{"_rels/.rels",
         R"(<!DOCTYPE r [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;">]><r>&b;</r>)"}},
       "it is a ZIP archive, not a Word or OpenDocument text"},
  };
  for (const auto& r : rows) {
    const std::string expected = std::string(r.verdict).find(' ') == std::string::npos
                                     ? std::string(r.verdict)
                                     : std::string("Cannot open x.rtf: ") + r.verdict;
    EXPECT_EQ(verdict(zipFile("x.rtf", r.parts)), expected) << r.name;
  }
}

TEST_F(ContentKindTest, OldOfficeFilesAreToldByTheirStreams) {
  EXPECT_EQ(
      verdict(file("x.rtf", oleFile("WordDocument"))),
      "Cannot open x.rtf: it is an old binary Word document (.doc); save it as .docx or .rtf");
  // A Word document protected by a password is an OLE file around the
  // encrypted package.
  EXPECT_EQ(verdict(file("x.rtf", oleFile("EncryptionInfo"))),
            std::string("Cannot open x.rtf: ") + kPassword);
  EXPECT_EQ(verdict(file("x.rtf", oleFile("ENCRYPTEDPACKAGE"))),
            std::string("Cannot open x.rtf: ") + kPassword);
  EXPECT_EQ(verdict(file("x.rtf", oleFile("Workbook"))),
            "Cannot open x.rtf: it is an old binary Office document; save it as .docx or .rtf");
  // A name is a name only where a directory entry can stand.
  std::string shifted =
      oleFile("Workbook") + std::string(8, '\0') + oleFile("WordDocument").substr(640, 128);
  EXPECT_EQ(verdict(file("x.rtf", shifted)),
            "Cannot open x.rtf: it is an old binary Office document; save it as .docx or .rtf");
}

TEST_F(ContentKindTest, UnreadableFilesSayTheyCannotBeOpened) {
  const std::string missing = (dir_ / "missing.docx").string();
  EXPECT_EQ(verdict(missing), "Cannot open file " + missing);
  EXPECT_EQ(verdict(dir_.string()), "Cannot open file " + dir_.string());
}

TEST_F(ContentKindTest, AnErrorLeavesTheSinkUntouched) {
  // Opening a PDF named .rtf gives its message before anything is read.
  DocumentBuilder b;
  bool called = false;
  EXPECT_THROW(readDocumentFile(file("a.rtf", "%PDF-1.4\n"), b, InputFormat::Detect,
                                [&](const RtfTables&) { called = true; }),
               FileError);
  EXPECT_FALSE(called);
  EXPECT_TRUE(b.document().paragraphs.empty());
}

TEST(PlainlyNotText, NulBytesAndKnownSignaturesAreNotText) {
  EXPECT_FALSE(plainlyNotText("plain words\r\nand lines"));
  EXPECT_FALSE(plainlyNotText("{\\rtf1 text all the same}"));
  EXPECT_FALSE(plainlyNotText("caf\xe9 in 1252"));
  EXPECT_FALSE(plainlyNotText(""));
  EXPECT_TRUE(plainlyNotText(std::string_view("ab\0cd", 5)));
  EXPECT_TRUE(plainlyNotText("%PDF-1.4"));
  EXPECT_TRUE(plainlyNotText("PK\x03\x04"));
  EXPECT_TRUE(plainlyNotText("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"));
  // Only the head counts: a NUL far into a long file is the text reader's.
  EXPECT_FALSE(plainlyNotText(std::string(kContentHeadBytes, 'a') + '\0'));
}

}  // namespace
