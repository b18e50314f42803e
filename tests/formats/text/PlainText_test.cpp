// Plain-text files (line reader, line writer, the non-RTF fallback of opening
// a file) and the file errors of opening and saving documents.
#include "formats/text/PlainText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/DocumentFile.h"
#include "support/RtfTestDump.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

struct LineCase {
  const char* name;
  std::string_view bytes;
  std::string_view text;  // what the line reader gives
};

const LineCase kReaderRows[] = {
    {"empty file", "", ""},
    {"no final break gets one", "a", "a\r\n"},
    {"CR LF, CR and LF", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
    {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb\r\n"},
    {"empty lines kept", "\n\na\n", "\r\n\r\na\r\n"},
    {"NUL read on as U+FFFD", std::string_view("a\nb\0c\nd\n", 8), "a\r\nb\uFFFDc\r\nd\r\n"},
    {"NUL at the ends", std::string_view("\0x\0", 3), "\uFFFDx\uFFFD\r\n"},
    {"NUL in UTF-8", std::string_view("\xc3\xa9\0\xc3\xa9", 5), "\u00e9\uFFFD\u00e9\r\n"},
    {"NUL in 1252", std::string_view("\xe9\0\xe9", 3), "\u00e9\uFFFD\u00e9\r\n"},
    {"1252 bytes", "caf\xe9 \x80", "caf\u00e9 \u20ac\r\n"},
    {"valid UTF-8", "caf\xc3\xa9", "caf\u00e9\r\n"},
    {"UTF-8 byte-order mark",
     "\xEF\xBB\xBF"
     "abc",
     "abc\r\n"},
    {"invalid UTF-8 is 1252", "\xc3\xa9\xe9", "\u00c3\u00a9\u00e9\r\n"},
};

TEST(PlainText, LineReader) {
  for (const LineCase& c : kReaderRows) EXPECT_EQ(textFromTextFile(c.bytes), c.text) << c.name;
}

TEST(PlainText, LineWriter) {
  // UTF-8 without a byte-order mark, whatever the characters; the line end
  // chosen after every line.
  const struct {
    const char* name;
    std::string_view text;
    LineEnd ends;
    std::string_view bytes;
  } rows[] = {
      {"empty", "", LineEnd::Lf, ""},
      {"final break added", "a", LineEnd::Lf, "a\n"},
      {"a final break adds no empty line", "a\r\n", LineEnd::Lf, "a\n"},
      {"empty lines kept", "a\r\n\r\n", LineEnd::Lf, "a\n\n"},
      {"every break LF", "a\rb\nc", LineEnd::Lf, "a\nb\nc\n"},
      {"every break CR LF", "a\rb\nc", LineEnd::CrLf, "a\r\nb\r\nc\r\n"},
      {"every break CR", "a\r\nb", LineEnd::Cr, "a\rb\r"},
      {"1252 characters in UTF-8", "caf\u00e9\u20ac", LineEnd::Lf, "caf\xc3\xa9\xe2\x82\xac\n"},
      {"beyond 1252, no BOM", "\u0142", LineEnd::CrLf, "\xC5\x82\r\n"},
  };
  for (const auto& r : rows) EXPECT_EQ(textFileBytes(r.text, r.ends), r.bytes) << r.name;
}

TEST(PlainText, LineEndsOfAFile) {
  const struct {
    const char* name;
    std::string_view bytes;
    LineEnd ends;
  } rows[] = {
      {"no break: the system's", "abc", LineEnd::Lf},
      {"LF", "a\nb\n", LineEnd::Lf},
      {"CR LF", "a\r\nb\r\n", LineEnd::CrLf},
      {"CR", "a\rb\r", LineEnd::Cr},
      {"mixed: the majority", "a\r\nb\r\nc\nd", LineEnd::CrLf},
      {"mixed: the majority LF", "a\nb\nc\r\nd\r", LineEnd::Lf},
      {"a tie: LF", "a\r\nb\n", LineEnd::Lf},
      {"a tie without LF: CR LF", "a\r\nb\r", LineEnd::CrLf},
      {"LF CR is two breaks", "a\n\rb\n\r", LineEnd::Lf},
  };
  for (const auto& r : rows) EXPECT_EQ(lineEndsOf(r.bytes), r.ends) << r.name;
}

TEST(PlainText, OpenAndSaveAgainKeepsTheBytes) {
  // A file in the convention it is saved with comes back byte for byte: its
  // encoding (UTF-8 read and written) and its line ends.
  for (std::string_view bytes :
       {"a\n", "a\nb\n", "x\r\n\r\n", "\xc5\x82 utf\r\n", "caf\xc3\xa9\r"}) {
    EXPECT_EQ(textFileBytes(textFromTextFile(bytes), lineEndsOf(bytes)), bytes) << bytes;
  }
  // 1252 input comes out as UTF-8 once and then stays.
  const std::string once = textFileBytes(textFromTextFile("caf\xe9\n"), LineEnd::Lf);
  EXPECT_EQ(once, "caf\xc3\xa9\n");
  EXPECT_EQ(textFileBytes(textFromTextFile(once), LineEnd::Lf), once);
}

TEST(PlainText, FallbackParagraphs) {
  const auto paras = [](std::string_view bytes) {
    DocumentBuilder b;
    readPlainText(bytes, b);
    return b.document();
  };
  EXPECT_EQ(paras("a\r\nb\rc").plainText(), "a\r\nb\r\nc");
  EXPECT_EQ(paras("a\n").paragraphs.size(), 2u) << "the text's final break stays";
  EXPECT_EQ(paras("").paragraphs.size(), 1u);
  EXPECT_EQ(paras(std::string_view("a\0b\nc", 5)).plainText(), "a\uFFFDb\r\nc");
  const Document d = paras("x");
  EXPECT_EQ(d.paragraphs[0].runs[0].format, CharFormat{});
  EXPECT_EQ(d.paragraphs[0].mark, CharFormat{});
}

TEST(PlainText, StreamingWriterMatchesTheLineWriter) {
  std::vector<std::string> texts = {"", "a", "a\r\n", "a\r\nb", "\r\n\r\nx\r\n", "\u0142\r\nb"};
  // Characters above ASCII at every offset of a line longer than a block of
  // the writer's ASCII scan, in 1252 and in UTF-8.
  for (std::size_t k = 0; k <= 24; ++k) {
    texts.push_back(std::string(k, 'a') + "\u00e9" + std::string(24 - k, 'b') + "\u20ac");
    texts.push_back(std::string(k, 'a') + "\u0142" + std::string(24 - k, 'b') + "\r\nc");
  }
  for (const std::string& text : texts) {
    DocumentBuilder b;
    readPlainText(text, b);
    for (LineEnd ends : {LineEnd::Lf, LineEnd::CrLf}) {
      StringSink sink;
      PlainTextWriter w(sink, ends);
      replay(b.document(), w);
      EXPECT_EQ(sink.data, textFileBytes(b.document().plainText(), ends)) << text;
    }
  }
}

class DocumentFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillet-docfile-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(DocumentFiles, OpensRtfAndFallsBackToText) {
  writeWholeFile(path("a.rtf"), "{\\rtf1 {\\b x}\\par}");
  EXPECT_EQ(test::dump(loadDocumentFile(path("a.rtf"))), "x{b}");
  writeWholeFile(path("b.rtf"), std::string("plain\r\ntext\0more", 16));
  EXPECT_EQ(loadDocumentFile(path("b.rtf")).plainText(), "plain\r\ntext\uFFFDmore");
}

TEST_F(DocumentFiles, SaveAndOpenRoundTrip) {
  Document d;
  appendText(d.paragraphs[0], "caf\u00e9", CharFormat{clBlack, "Times New Roman", 48, fsBold});
  d.paragraphs[0].format.alignment = taCenter;
  saveRtfFile(path("s.rtf"), d);
  EXPECT_EQ(loadDocumentFile(path("s.rtf")), d);
  writePlainTextFile(path("t.txt"), "one\r\ntwo", LineEnd::CrLf);
  EXPECT_EQ(readWholeFile(path("t.txt")), "one\r\ntwo\r\n");
  LineEnd ends = LineEnd::Lf;
  EXPECT_EQ(readPlainTextFile(path("t.txt"), &ends), "one\r\ntwo\r\n");
  EXPECT_EQ(ends, LineEnd::CrLf);
  writeWholeFile(path("u.rtf"), "plain\r\ntext\r\n");
  EXPECT_EQ(loadDocumentFile(path("u.rtf"), &ends).plainText(), "plain\r\ntext\r\n");
  EXPECT_EQ(ends, LineEnd::CrLf) << "the fallback to plain text tells the line ends too";
}

TEST_F(DocumentFiles, ErrorsNameThePath) {
  const auto message = [](auto&& f) {
    try {
      f();
    } catch (const FileError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  const std::string missing = path("missing.rtf");
  EXPECT_EQ(message([&] { loadDocumentFile(missing); }), "Cannot open file " + missing);
  EXPECT_EQ(message([&] { readPlainTextFile(missing); }), "Cannot open file " + missing);
  EXPECT_EQ(message([&] { loadDocumentFile(dir_.string()); }), "Cannot open file " + dir_.string());
  const std::string noDir = path("no/such/dir/x.rtf");
  const std::string noFolder = "Cannot create file " + noDir + ": No such file or directory";
  EXPECT_EQ(message([&] { saveRtfFile(noDir, Document{}); }), noFolder);
  EXPECT_EQ(message([&] { writePlainTextFile(noDir, "x", LineEnd::Lf); }), noFolder);
  std::string deep = "{\\rtf1 ";
  deep.append(static_cast<std::size_t>(kMaxRtfDepth) + 1, '{');
  writeWholeFile(path("deep.rtf"), deep);
  EXPECT_EQ(message([&] { loadDocumentFile(path("deep.rtf")); }), "Failed to Load Stream");
}

}  // namespace
