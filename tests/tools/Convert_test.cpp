// quillet-convert, run as a program: it must write what the program itself
// writes for the same document, and fail loudly without harming any input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "formats/DocumentDump.h"
#include "formats/DocumentFile.h"
#include "formats/epub/EpubWriter.h"
#include "formats/html/HtmlWriter.h"
#include "formats/text/PlainText.h"
#include "support/Corpus.h"
#include "support/SmallDisk.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

class Convert : public testing::Test {
 protected:
  void SetUp() override {
    tool_ = QUILLET_CONVERT;  // built before this test, from the same tree
    ASSERT_TRUE(fs::exists(tool_)) << tool_;
    dir_ = fs::temp_directory_path() / ("quillet-convert-test-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  /// Runs the converter in dir_; returns its exit status, stderr in err_.
  int run(const std::string& args, const std::string& stdinFile = "", const std::string& env = "") {
    const std::string cmd = "cd '" + dir_.string() + "' && " + env + " '" + tool_.string() + "' " +
                            args + (stdinFile.empty() ? " </dev/null" : " <" + stdinFile) +
                            " >stdout.out 2>stderr.out";
    const int rc = std::system(cmd.c_str());
    err_ = readWholeFile((dir_ / "stderr.out").string());
    out_ = readWholeFile((dir_ / "stdout.out").string());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string file(const std::string& name) const { return readWholeFile((dir_ / name).string()); }
  void put(const std::string& name, std::string_view bytes) const {
    writeWholeFile((dir_ / name).string(), bytes);
  }

  fs::path tool_, dir_;
  std::string out_, err_;
};

TEST_F(Convert, TextIsWhatSaveAsTextWrites) {
  QUILLET_REQUIRE_CORPUS();
  for (const char* name :
       {"pandoc/unicode.rtf", "pandoc/formatting.rtf", "tika/testRTFJapanese.rtf",
        "striprtf-py/french.rtf", "rtfpipe/Issue52.rtf"}) {
    SCOPED_TRACE(name);
    const fs::path src = test::corpusRtfDir() / name;
    ASSERT_EQ(run("-o out.txt '" + src.string() + "'"), 0) << err_;
    EXPECT_EQ(file("out.txt"),
              textFileBytes(loadDocumentFile(src.string()).plainText(), LineEnd::Lf));
  }
}

TEST_F(Convert, TextIsUtf8WithTheInputsLineEnds) {
  // Plain text is read whole, NULs as U+FFFD, and written in UTF-8 without a
  // byte-order mark; a text input keeps its line ends, RTF gets LF.
  const struct {
    const char* name;
    std::string_view input;
    std::string_view output;
  } rows[] = {
      {"LF stays LF", "one\ntwo\n", "one\ntwo\n"},
      {"CR LF stays CR LF", "one\r\ntwo", "one\r\ntwo\r\n"},
      {"CR stays CR", "one\rtwo\r", "one\rtwo\r"},
      {"mixed: the majority", "a\r\nb\r\nc\n", "a\r\nb\r\nc\r\n"},
      {"NUL read on", std::string_view("a\nb\0c\nd\n", 8),
       "a\nb\xEF\xBF\xBD"
       "c\nd\n"},
      {"1252 in, UTF-8 out", "caf\xe9\r\n", "caf\xc3\xa9\r\n"},
      {"UTF-8 stays", "caf\xc3\xa9 \xc5\x82\n", "caf\xc3\xa9 \xc5\x82\n"},
      {"BOM dropped", "\xEF\xBB\xBF\xc5\x82\r\n", "\xc5\x82\r\n"},
      {"RTF: LF", "{\\rtf1 caf\\'e9\\par \\u322?\\par}", "caf\xc3\xa9\n\xc5\x82\n"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    put("in.txt", r.input);
    ASSERT_EQ(run("-o out.txt in.txt"), 0) << err_;
    EXPECT_EQ(file("out.txt"), r.output);
    ASSERT_EQ(run("-o - - ", (dir_ / "in.txt").string()), 0) << err_;
    EXPECT_EQ(out_, r.output) << "from standard input";
  }
}

TEST_F(Convert, CountsWordsAsTheProgramDoes) {
  put("a.txt", "One two-three\r\nfour, five. -- six\r\n");  // wc -w: 6
  put("b.rtf", "{\\rtf1\\ansi Tw{\\b o} words\\par and/or {\\field{\\fldinst x}{\\fldrslt y}}}");
  ASSERT_EQ(run("--count-words a.txt b.rtf"), 0) << err_;
  EXPECT_EQ(out_, "5 a.txt\n5 b.rtf\n10 total\n");
  EXPECT_FALSE(fs::exists(dir_ / "a.txt.txt") || fs::exists(dir_ / "a.htm"));
  ASSERT_EQ(run("--count-words -", (dir_ / "a.txt").string()), 0) << err_;
  EXPECT_EQ(out_, "5\n");
  EXPECT_EQ(run("--count-words missing.rtf a.txt"), 1);
  EXPECT_EQ(out_, "5 a.txt\n5 total\n");
  EXPECT_EQ(run("--count-words -o x.txt a.txt"), 2);
}

TEST_F(Convert, RtfReadsBackToTheSameDocument) {
  QUILLET_REQUIRE_CORPUS();
  for (const char* name :
       {"pandoc/writer.rtf", "tika/testRTFWithCurlyBraces.rtf", "r2rtf/para-indent.rtf"}) {
    SCOPED_TRACE(name);
    const fs::path src = test::corpusRtfDir() / name;
    ASSERT_EQ(run("--to rtf -o out.rtf '" + src.string() + "'"), 0) << err_;
    EXPECT_TRUE(loadDocumentFile((dir_ / "out.rtf").string()) == loadDocumentFile(src.string()));
  }
}

TEST_F(Convert, HtmlIsWhatTheProgramExports) {
  QUILLET_REQUIRE_CORPUS();
  const fs::path src = test::corpusRtfDir() / "pandoc/formatting.rtf";
  ASSERT_EQ(run("--to html --title 'My Book' -o out.htm '" + src.string() + "'"), 0) << err_;
  EXPECT_EQ(file("out.htm"), writeHtml(loadDocumentFile(src.string()), "My Book"));
}

TEST_F(Convert, DumpIsTheFontTableThenTheDocumentAsRead) {
  put("a.rtf",
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}{\\f1\\fcharset2 Symbol;}"
      "{\\f2\\fcharset128 MS Mincho;}}\\qc\\b Caf\\'e9\\par \\f1 a}");
  ASSERT_EQ(run("--to dump a.rtf"), 0) << err_;
  EXPECT_EQ(file("a.dump"),
            "font 0 \"Times\" codepage=1252 symbol=no\n"
            "font 1 \"Symbol\" codepage=1252 symbol=yes\n"
            "font 2 \"MS Mincho\" codepage=932 symbol=no\n" +
                dumpDocument(loadDocumentFile((dir_ / "a.rtf").string())));
  EXPECT_NE(file("a.dump").find("paragraph align=center"), std::string::npos);
  // Plain text has no font table.
  put("b.txt", "x\n");
  ASSERT_EQ(run("--to dump -o - b.txt"), 0) << err_;
  EXPECT_EQ(out_, dumpDocument(loadDocumentFile((dir_ / "b.txt").string())));
}

TEST_F(Convert, EpubIsTheBookOfTheDocument) {
  QUILLET_REQUIRE_CORPUS();
  const fs::path src = test::corpusRtfDir() / "pandoc/formatting.rtf";
  const Document doc = loadDocumentFile(src.string());
  DocumentInfo options;
  options.language = "de";
  for (int again = 0; again < 2; ++again) {
    // Written twice: the same book, identifier included, whatever the path.
    ASSERT_EQ(run("--to epub --no-cover --language de " +
                      std::string(again ? "-o elsewhere.epub " : "--out-dir . ") + "'" +
                      src.string() + "'",
                  "", "SOURCE_DATE_EPOCH=1700000000"),
              0)
        << err_;
    const char* name = again ? "elsewhere.epub" : "formatting.epub";
    StringSink expected;
    epub::writeEpub(doc, epub::bookInfoOf(options, "", name, "en", 1700000000), expected);
    EXPECT_TRUE(file(name) == expected.data) << name;
  }
  EXPECT_EQ(run("--to epub --language 'e n' x.rtf"), 2);
}

TEST_F(Convert, BookDetailsFromTheCommandLineOverrideTheDocuments) {
  put("a.rtf",
      "{\\rtf1{\\info{\\title Tides}{\\author From The File}{\\company Old Press}}Text\\par}");
  ASSERT_EQ(run("--to epub --no-cover --author 'Ann Example' --author 'Bo Other' --publisher "
                "'Harbour Press' --date 2026-05-01 --isbn 0-306-40615-2 --description 'The sea.' "
                "--subject sea --subject boats --series 'Sea Books' --series-index 2 --rights "
                "'Copyright 2026' a.rtf",
                "", "SOURCE_DATE_EPOCH=1700000000"),
            0)
      << err_;
  DocumentInfo d;
  d.title = "Tides";
  d.authors = {{"Ann Example", ""}, {"Bo Other", ""}};
  d.publisher = "Harbour Press";
  d.date = "2026-05-01";
  d.isbn = "0-306-40615-2";
  d.description = "The sea.";
  d.subjects = {"sea", "boats"};
  d.series = "Sea Books";
  d.seriesIndex = "2";
  d.rights = "Copyright 2026";
  Document doc = loadDocumentFile((dir_ / "a.rtf").string());
  doc.info = {};
  StringSink expected;
  epub::writeEpub(doc, epub::bookInfoOf(d, "", "a.epub", epub::defaultLanguage(), 1700000000),
                  expected);
  EXPECT_TRUE(file("a.epub") == expected.data);
}

TEST_F(Convert, DetailsOfAWordFileAreKeptInRtf) {
  QUILLET_REQUIRE_CORPUS();
  // Word's core properties, read by the Word reader, written into the RTF
  // header even though that reader knows the faces only at the end.
  const fs::path docx = test::corpusRtfDir().parent_path() / "docx/python-docx/doc-coreprops.docx";
  ASSERT_EQ(run("--to rtf -o core.rtf '" + docx.string() + "'"), 0) << err_;
  const DocumentInfo info = loadDocumentFile((dir_ / "core.rtf").string()).info;
  EXPECT_EQ(info.title, "Title");
  EXPECT_EQ(info.subject, "Subject");
  ASSERT_EQ(info.authors.size(), 1u);
  EXPECT_EQ(info.authors[0].name, "Steve Canny");
  EXPECT_EQ(info.description, "Description");
}

// A detail that cannot go into a book: a message naming it, exit status 1,
// nothing written (not even an empty file), whatever the document says.
TEST_F(Convert, BadDetailsWriteNothing) {
  put("a.rtf", "{\\rtf1 Text\\par}");
  put("notapicture.png", "GIF89a not at all");
  put("empty.jpg", "");
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"--isbn 978-0-306-40615-8", "The ISBN \"978-0-306-40615-8\" is not valid"},
      {"--date 2026-02-30", "The publication date \"2026-02-30\" is no date"},
      {"--series-index two", "The number in the series \"two\" is no number"},
      {"--cover notapicture.png", "The cover is no JPEG or PNG picture."},
      {"--cover empty.jpg", "The cover picture is empty."},
      {"--cover missing.jpg", "missing.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(std::string("--to epub ") + c.args + " a.rtf"), 1) << c.args;
    EXPECT_NE(err_.find(c.message), std::string::npos) << c.args << ": " << err_;
    EXPECT_FALSE(fs::exists(dir_ / "a.epub")) << c.args;
  }
  // The document's own broken ISBN stops the book as well.
  put("b.rtf", "{\\rtf1{\\*\\userprops{\\propname ISBN}\\proptype30{\\staticval 123}}Text\\par}");
  EXPECT_EQ(run("--to epub b.rtf"), 1);
  EXPECT_NE(err_.find("The ISBN \"123\" is not valid"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(dir_ / "b.epub"));
  EXPECT_EQ(run("--to epub --cover x.png --no-cover a.rtf"), 2);
}

TEST_F(Convert, SeveralInputsBesideThemOrInAFolder) {
  put("a.rtf", "{\\rtf1 alpha\\par}");
  put("b.text", "beta\nline");
  ASSERT_EQ(run("a.rtf b.text"), 0) << err_;
  EXPECT_EQ(file("a.txt"), "alpha\n");
  EXPECT_EQ(file("b.txt"), "beta\nline\n");
  fs::create_directories(dir_ / "out");
  ASSERT_EQ(run("--to rtf --out-dir out a.rtf b.text"), 0) << err_;
  EXPECT_EQ(loadDocumentFile((dir_ / "out/a.rtf").string()).plainText(), "alpha");
  EXPECT_EQ(loadDocumentFile((dir_ / "out/b.rtf").string()).plainText(), "beta\r\nline");
}

TEST_F(Convert, FromOverridesDetection) {
  put("r.rtf", "{\\rtf1 x}");
  ASSERT_EQ(run("--from text -o - r.rtf"), 0) << err_;
  EXPECT_EQ(out_, "{\\rtf1 x}\n");
}

TEST_F(Convert, StandardInputToStandardOutput) {
  put("in.rtf", "{\\rtf1 caf\\'e9\\par \\u322?}");
  ASSERT_EQ(run("-", "in.rtf"), 0) << err_;
  EXPECT_EQ(out_, "caf\xC3\xA9\n\xC5\x82\n");
}

TEST_F(Convert, NeverOverwritesAnInput) {
  put("same.txt", "keep me");
  EXPECT_NE(run("same.txt"), 0);
  EXPECT_NE(err_.find("refusing to overwrite input"), std::string::npos) << err_;
  EXPECT_EQ(file("same.txt"), "keep me");
  // The output of one input would be another input.
  put("same.rtf", "{\\rtf1 x}");
  EXPECT_EQ(run("same.rtf same.txt"), 1);
  EXPECT_EQ(file("same.txt"), "keep me");
}

TEST_F(Convert, AnOutputThatIsALinkWritesItsTarget) {
  // Used to replace link.rtf with a regular file and leave target.rtf old.
  put("in.rtf", "{\\rtf1 new text\\par}");
  put("target.rtf", "old");
  fs::create_symlink("target.rtf", dir_ / "link.rtf");
  ASSERT_EQ(run("--to rtf -o link.rtf in.rtf"), 0) << err_;
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.rtf"));
  EXPECT_TRUE(loadDocumentFile((dir_ / "target.rtf").string()) ==
              loadDocumentFile((dir_ / "in.rtf").string()));
  // A link to an input is that input.
  fs::create_symlink("in.rtf", dir_ / "alias.txt");
  EXPECT_EQ(run("-o alias.txt in.rtf"), 1);
  EXPECT_NE(err_.find("refusing to overwrite input"), std::string::npos) << err_;
}

TEST_F(Convert, FailuresAreReportedAndTheRestConverted) {
  put("good.rtf", "{\\rtf1 ok}");
  std::string deep = "{\\rtf1 ";
  deep.append(200000, '{');
  put("deep.rtf", deep);
  EXPECT_EQ(run("missing.rtf deep.rtf good.rtf"), 1);
  EXPECT_NE(err_.find("missing.rtf: Cannot open file missing.rtf"), std::string::npos) << err_;
  EXPECT_NE(err_.find("deep.rtf: Failed to Load Stream"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(dir_ / "deep.txt")) << "a failed conversion leaves no output";
  EXPECT_EQ(file("good.txt"), "ok\n");
}

TEST_F(Convert, InputsAreReadByContentAndOtherKindsNamed) {
  // A file of a kind no reader takes: its message, status 1, no output; from
  // standard input as from a file.
  put("scan.rtf", "%PDF-1.4\n%\xE2\xE3");
  EXPECT_EQ(run("scan.rtf"), 1);
  EXPECT_NE(err_.find("scan.rtf: Cannot open scan.rtf: it is a PDF document"), std::string::npos)
      << err_;
  EXPECT_FALSE(fs::exists(dir_ / "scan.txt"));
  EXPECT_EQ(run("-", "scan.rtf"), 1);
  EXPECT_NE(err_.find("it is a PDF document"), std::string::npos) << err_;
  // RTF under another name is RTF; --from still decides when given.
  put("notes.html", "{\\rtf1 {\\b x}\\par}");
  ASSERT_EQ(run("-o - notes.html"), 0) << err_;
  EXPECT_EQ(out_, "x\n");
  EXPECT_EQ(run("--from odt -o - notes.html"), 1);
  EXPECT_EQ(run("--from pdf notes.html"), 2);
  EXPECT_NE(err_.find("--from takes rtf, text, docx, odt or html"), std::string::npos) << err_;
}

TEST_F(Convert, TheBookCheckWarnsAndStrictMakesItFatal) {
  // No author, no cover, no chapters, and text in #CCCCCC.
  put("grey.rtf", "{\\rtf1{\\colortbl;\\red204\\green204\\blue204;}\\cf1 pale words\\par}");
  ASSERT_EQ(run("--to epub --language en grey.rtf"), 0) << err_;
  EXPECT_TRUE(fs::exists(dir_ / "grey.epub"));
  for (const char* said : {"grey.rtf: warning: The book names no author",
                           "grey.rtf: warning: The book has no cover of its own",
                           "grey.rtf: warning: The book has no chapters",
                           "grey.rtf: warning: Text in #CCCCCC (\"pale words\")"})
    EXPECT_NE(err_.find(said), std::string::npos) << said << "\n" << err_;
  fs::remove(dir_ / "grey.epub");
  // Strict: the same list, exit 1, and no book, neither a file nor on
  // standard output.
  EXPECT_EQ(run("--strict --to epub --language en grey.rtf"), 1);
  EXPECT_NE(err_.find("grey.rtf: The book names no author"), std::string::npos) << err_;
  EXPECT_NE(err_.find("no book written"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(dir_ / "grey.epub"));
  EXPECT_EQ(run("--strict --to epub --language en -o - grey.rtf"), 1);
  EXPECT_EQ(out_, "");
  // Other outputs have no book check.
  ASSERT_EQ(run("--strict --to html grey.rtf"), 0) << err_;
  EXPECT_EQ(err_, "");
}

TEST_F(Convert, UsageErrors) {
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("--to pdf x.rtf"), 2);
  EXPECT_EQ(run("-o out a.rtf b.rtf"), 2);
  EXPECT_EQ(run("--to epub --paragraphs wavy x.rtf"), 2);
  EXPECT_EQ(run("--bogus x.rtf"), 2);
  EXPECT_NE(err_.find("unknown option --bogus"), std::string::npos);
  EXPECT_EQ(run("--help"), 0);
  EXPECT_NE(out_.find("Usage: quillet-convert"), std::string::npos);
}

}  // namespace

TEST_F(Convert, AFullDiskIsNamedAfterTheMessage) {
  const SmallDisk disk(dir_ / "disk", "64k");
  if (!disk.mounted()) GTEST_SKIP() << "full-disk conversion skipped: " << disk.reason();
  put("disk/big.txt", "old");
  put("big.rtf", "{\\rtf1 " + std::string(200 << 10, 'x') + "\\par}");
  EXPECT_EQ(run("-o disk/big.txt big.rtf"), 1);
  EXPECT_NE(err_.find("Cannot create file disk/big.txt: No space left on device"),
            std::string::npos)
      << err_;
  EXPECT_EQ(file("disk/big.txt"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "disk"), fs::directory_iterator{}), 1);
}
