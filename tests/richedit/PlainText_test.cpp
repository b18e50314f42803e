// Plain-text files (line reader, line writer, the non-RTF fallback of opening
// a file) and the file errors of opening and saving documents.
#include "richedit/PlainText.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "richedit/DocumentFile.h"
#include "richedit/RtfTestDump.h"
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
    {"stops at NUL", std::string_view("ab\0cd", 5), "ab\r\n"},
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
  EXPECT_EQ(textFileBytes(""), "");
  EXPECT_EQ(textFileBytes("a"), "a\r\n");
  EXPECT_EQ(textFileBytes("a\r\n"), "a\r\n") << "a final break adds no empty line";
  EXPECT_EQ(textFileBytes("a\r\n\r\n"), "a\r\n\r\n");
  EXPECT_EQ(textFileBytes("a\rb\nc"), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(textFileBytes("caf\u00e9\u20ac"), "caf\xe9\x80\r\n");
  EXPECT_EQ(textFileBytes("\u0142"), "\xEF\xBB\xBF\xC5\x82\r\n") << "beyond 1252: UTF-8 with BOM";
}

TEST(PlainText, OpenAndSaveAgainIsStable) {
  for (std::string_view bytes : {"a", "a\nb", "x\r\n\r\n", "\xc5\x82 utf", "caf\xe9"}) {
    const std::string once = textFileBytes(textFromTextFile(bytes));
    EXPECT_EQ(textFileBytes(textFromTextFile(once)), once) << bytes;
  }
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
  EXPECT_EQ(paras(std::string_view("a\0b", 3)).plainText(), "a");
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
    Cp1252Check check;
    replay(b.document(), check);
    StringSink sink;
    PlainTextWriter w(sink, !check.fits());
    replay(b.document(), w);
    EXPECT_EQ(sink.data, textFileBytes(b.document().plainText())) << text;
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
  writeWholeFile(path("b.rtf"), "plain\r\ntext");
  EXPECT_EQ(loadDocumentFile(path("b.rtf")).plainText(), "plain\r\ntext");
}

TEST_F(DocumentFiles, SaveAndOpenRoundTrip) {
  Document d;
  appendText(d.paragraphs[0], "caf\u00e9", CharFormat{clBlack, "Times New Roman", 48, fsBold});
  d.paragraphs[0].format.alignment = taCenter;
  saveRtfFile(path("s.rtf"), d);
  EXPECT_EQ(loadDocumentFile(path("s.rtf")), d);
  writePlainTextFile(path("t.txt"), "one\r\ntwo");
  EXPECT_EQ(readWholeFile(path("t.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(readPlainTextFile(path("t.txt")), "one\r\ntwo\r\n");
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
  EXPECT_EQ(message([&] { saveRtfFile(noDir, Document{}); }), "Cannot create file " + noDir);
  EXPECT_EQ(message([&] { writePlainTextFile(noDir, "x"); }), "Cannot create file " + noDir);
  std::string deep = "{\\rtf1 ";
  deep.append(static_cast<std::size_t>(kMaxRtfDepth) + 1, '{');
  writeWholeFile(path("deep.rtf"), deep);
  EXPECT_EQ(message([&] { loadDocumentFile(path("deep.rtf")); }), "Failed to Load Stream");
}

}  // namespace
