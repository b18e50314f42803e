// Bad input for the Word and OpenDocument readers: the corpus's hostile
// files and the tests' own (a ZIP bomb, entity expansion, nesting a million
// deep, a truncated and an empty file). Each is read in a child process held
// to 512 MB of address space and 5 seconds; it must end in a clear error
// naming the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../../support/Corpus.h"
#include "OfficeFiles.h"
#include "formats/docx/DocxReader.h"
#include "formats/odt/OdtReader.h"
#include "util/Errors.h"

namespace quillet {
namespace {

namespace fs = std::filesystem;

/// Takes paragraphs and lets them go, as the converter does.
class Discard : public ParagraphSink {
 public:
  void paragraph(Paragraph&) override {}
  void finish(Paragraph&) override {}
};

enum Outcome { Error = 0, ErrorWithoutName = 2, Read = 3, Other = 4 };

/// Reads the file in a child process; what became of it, and the child's
/// peak memory in KB.
Outcome readHeld(const fs::path& file, long* peakKb, std::string* message) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return Other;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFds[0]);
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer reserves terabytes of address space for its shadow;
    // there the bound is the peak memory measured below alone.
    rlimit as{512L << 20, 512L << 20};
    setrlimit(RLIMIT_AS, &as);
#endif
    alarm(5);
    const std::string name = file.filename().string();
    Discard sink;
    int code = Read;
    std::string what;
    try {
      const std::string ext = file.extension().string();
      if (ext == ".fodt") {
        FileSource src(file.string());
        odt::readFlatOdt(src, name, sink);
      } else if (ext == ".odt" || ext == ".ott") {
        odt::readOdt(file.string(), sink);
      } else {
        docx::readDocx(file.string(), sink);
      }
    } catch (const FileError& e) {
      what = e.what();
      code = what.find(name) != std::string::npos ? Error : ErrorWithoutName;
    } catch (...) {
      code = Other;
    }
    (void)!write(pipeFds[1], what.data(), std::min<std::size_t>(what.size(), 4000));
    _exit(code);
  }
  close(pipeFds[1]);
  char buf[4096];
  const ssize_t n = read(pipeFds[0], buf, sizeof buf);
  close(pipeFds[0]);
  if (n > 0) message->assign(buf, static_cast<std::size_t>(n));
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  *peakKb = usage.ru_maxrss;
  if (!WIFEXITED(status)) return Other;  // a crash, or the alarm
  return static_cast<Outcome>(WEXITSTATUS(status));
}

void expectCleanError(const fs::path& file) {
  long peak = 0;
  std::string message;
  const Outcome o = readHeld(file, &peak, &message);
  EXPECT_EQ(o, Error) << file << ": " << message;
  EXPECT_LT(peak, 512L * 1024) << file;
}

TEST(OfficeHostile, CorpusFilesEndInAClearError) {
  QUILLET_REQUIRE_CORPUS();
  const fs::path root = test::corpusRtfDir().parent_path();
  int files = 0;
  for (const char* kind : {"docx", "odt"})
    for (const auto& e : fs::recursive_directory_iterator(root / kind / "hostile")) {
      if (!e.is_regular_file()) continue;
      // A sound document whose package lacks only its mimetype entry, which
      // the manifest names instead: read, as LibreOffice reads it.
      if (e.path().filename() == "validator_testInvalidPkg2.odt") continue;
      ++files;
      expectCleanError(e.path());
    }
  EXPECT_GT(files, 30);
}

/// A ZIP archive written by hand around one deflated entry whose compressed
/// bytes repeat one block `copies` times: a small file that inflates to
/// copies * block bytes.
void writeBomb(const fs::path& path, const std::string& entry, const std::string& head,
               const std::string& block, int copies) {
  auto deflated = [](const std::string& in, int flush) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(in.size() + 1024, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
  };
  // Each piece is flushed whole, so that the pieces can follow one another.
  const std::string headZ = deflated(head, Z_FULL_FLUSH);
  const std::string blockZ = deflated(block, Z_FULL_FLUSH);
  const std::string endZ = deflated("", Z_FINISH);
  std::string data = headZ;
  for (int i = 0; i < copies; ++i) data += blockZ;
  data += endZ;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(head.data()), static_cast<uInt>(head.size()));
  const uLong blockCrc =
      crc32(0, reinterpret_cast<const Bytef*>(block.data()), static_cast<uInt>(block.size()));
  for (int i = 0; i < copies; ++i)
    crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block.size()));
  const std::uint64_t size =
      head.size() + std::uint64_t(block.size()) * static_cast<std::uint64_t>(copies);
  auto le = [](std::string& s, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
  };
  // The size is written as what it is modulo 4 GB: the entry claims less.
  std::string local, central, end;
  le(local, 0x04034b50, 4);
  le(local, 20, 2);
  le(local, 0, 2);
  le(local, 8, 2);
  le(local, 0, 4);
  le(local, crc, 4);
  le(local, data.size(), 4);
  le(local, size & 0xFFFFFFFF, 4);
  le(local, entry.size(), 2);
  le(local, 0, 2);
  local += entry;
  le(central, 0x02014b50, 4);
  le(central, 20, 2);
  le(central, 20, 2);
  le(central, 0, 2);
  le(central, 8, 2);
  le(central, 0, 4);
  le(central, crc, 4);
  le(central, data.size(), 4);
  le(central, size & 0xFFFFFFFF, 4);
  le(central, entry.size(), 2);
  le(central, 0, 2);
  le(central, 0, 2);
  le(central, 0, 2);
  le(central, 0, 2);
  le(central, 0, 4);
  le(central, 0, 4);
  central += entry;
  const std::uint64_t cdOffset = local.size() + data.size();
  le(end, 0x06054b50, 4);
  le(end, 0, 2);
  le(end, 0, 2);
  le(end, 1, 2);
  le(end, 1, 2);
  le(end, central.size(), 4);
  le(end, cdOffset, 4);
  le(end, 0, 2);
  std::ofstream(path, std::ios::binary) << local << data << central << end;
}

class OwnHostile : public ::testing::Test {
 protected:
  test::TempFolder dir;
  test::DocxParts docx;
  test::OdtParts odt;
  void SetUp() override {
    docx.body = "<w:p><w:r><w:t>Hello</w:t></w:r></w:p>";
    odt.body = "<text:p>Hello</text:p>";
  }
  /// The Word package with its main part replaced.
  fs::path wordWith(const std::string& name, const std::string& document) {
    auto parts = test::docxParts(docx);
    for (auto& [n, bytes] : parts)
      if (n == "word/document.xml") bytes = document;
    const fs::path path = dir / name;
    test::writeZip(path, parts);
    return path;
  }
  fs::path odtWith(const std::string& name, const std::string& content) {
    auto parts = test::odtParts(odt);
    for (auto& [n, bytes] : parts)
      if (n == "content.xml") bytes = content;
    const fs::path path = dir / name;
    test::writeZip(path, parts);
    return path;
  }
};

const char* const kLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
    "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
    "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\"><!ENTITY h "
    "\"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\">]>";

TEST_F(OwnHostile, ZipBombsStopAtTheirLimit) {
  // Document parts that inflate to gigabytes from a few megabytes: one whose
  // entry claims its size (1 GB), and ones whose entries claim less than
  // they hold (4 GB written as 0, the size modulo 4 GB).
  const std::string block(1 << 20, ' ');
  const std::string wordHead =
      std::string("<?xml version=\"1.0\"?><w:document ") + test::kWordNs + "><w:body>";
  const std::string odtHead =
      std::string("<?xml version=\"1.0\"?><office:document-content ") + test::kOdfNs + ">";
  writeBomb(dir / "claimed.docx", "word/document.xml", wordHead, block, 1024);
  writeBomb(dir / "bomb.docx", "word/document.xml", wordHead, block, 4096);
  writeBomb(dir / "bomb.odt", "content.xml", odtHead, block, 4096);
  for (const char* name : {"claimed.docx", "bomb.docx", "bomb.odt"}) expectCleanError(dir / name);
}

TEST_F(OwnHostile, RepeatedCellsAreReadWithinBounds) {
  // Cells that claim to repeat across a billion columns, each with 10 KB of
  // text: read in full every time, 5 MB of markup would make terabytes.
  std::string cells;
  const std::string cell =
      "<table:table-cell table:number-columns-repeated=\"1000000000\">"
      "<text:p>" +
      std::string(10000, 'x') + "</text:p></table:table-cell>";
  for (int i = 0; i < 500; ++i) cells += cell;
  const fs::path path = odtWith(
      "cells.odt", std::string("<?xml version=\"1.0\"?><office:document-content ") + test::kOdfNs +
                       "><office:body><office:text><table:table><table:table-row>" + cells +
                       "</table:table-row></table:table></office:text></office:body>"
                       "</office:document-content>");
  long peak = 0;
  std::string message;
  EXPECT_EQ(readHeld(path, &peak, &message), Read) << message;
  EXPECT_LT(peak, 512L * 1024);
}

TEST_F(OwnHostile, EntitiesDepthTruncationAndEmptiness) {
  const std::string deep = std::string(1000000 * 3, ' ');
  std::string nested;
  nested.reserve(3000000);
  for (int i = 0; i < 1000000; ++i) nested += "<a>";
  std::vector<fs::path> files = {
      wordWith("laughs.docx",
               std::string(kLaughs) + "<w:document " + test::kWordNs +
                   "><w:body><w:p><w:r><w:t>&h;</w:t></w:r></w:p></w:body></w:document>"),
      wordWith(
          "external.docx",
          "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"/etc/passwd\">]><w:document " +
              std::string(test::kWordNs) +
              "><w:body><w:p><w:r><w:t>&x;</w:t></w:r></w:p></w:body></w:document>"),
      wordWith("deep.docx", std::string("<?xml version=\"1.0\"?><w:document ") + test::kWordNs +
                                "><w:body>" + nested),
      odtWith("laughs.odt", std::string(kLaughs) + "<office:document-content " + test::kOdfNs +
                                "><office:body><office:text><text:p>&h;</text:p></office:text></"
                                "office:body></office:document-content>"),
      odtWith("deep.odt", std::string("<?xml version=\"1.0\"?><office:document-content ") +
                              test::kOdfNs + "><office:body><office:text>" + nested),
  };
  {
    std::ofstream(dir / "deep.fodt")
        << "<?xml version=\"1.0\"?><office:document " << test::kOdfNs << ">" << nested;
    files.push_back(dir / "deep.fodt");
  }
  for (const char* name : {"truncated.docx", "truncated.odt"}) {
    const fs::path whole = dir / (std::string("whole") + fs::path(name).extension().string());
    if (whole.extension() == ".docx")
      test::writeZip(whole, test::docxParts(docx));
    else
      test::writeZip(whole, test::odtParts(odt));
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(dir / name, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    files.push_back(dir / name);
  }
  for (const char* name : {"empty.docx", "empty.odt", "empty.fodt"}) {
    std::ofstream(dir / name).close();
    files.push_back(dir / name);
  }
  for (const fs::path& f : files) expectCleanError(f);
  (void)deep;
}

}  // namespace
}  // namespace quillet
