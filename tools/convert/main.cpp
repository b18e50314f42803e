// quillet-convert: converts RTF, Word, OpenDocument, HTML and plain-text
// documents to HTML, RTF, plain text or EPUB books from the command line,
// with the readers and writers the program itself uses. The RTF and text
// readers hand paragraphs straight to the writer, so memory stays at about
// one paragraph whatever the size of the document.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "book/BookDetails.h"
#include "book/FittedCover.h"
#include "formats/DocumentDump.h"
#include "formats/DocumentFile.h"
#include "formats/epub/EpubWriter.h"
#include "formats/html/HtmlWriter.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/text/PlainText.h"
#include "text/WordRule.h"
#include "util/ByteSink.h"
#include "util/ByteSource.h"
#include "util/Codepage.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

#include <dlfcn.h>

namespace {

using namespace quillet;

constexpr const char* kUsage =
    "Usage: quillet-convert [--from rtf|text|docx|odt|html] [--to rtf|text|html|epub|dump]\n"
    "                       [--title TEXT] [--language TAG] [BOOK DETAILS...] [--strict]\n"
    "                       [-o OUTPUT] [--out-dir DIR] INPUT...\n"
    "       quillet-convert --count-words [--from rtf|text|docx|odt|html] INPUT...\n"
    "\n"
    "Converts RTF, Word (DOCX), OpenDocument text (ODT), HTML or plain-text\n"
    "documents as Quillet opens and saves them.\n"
    "\n"
    "  --from rtf|text|docx|odt|html  how to read the inputs (default: by what\n"
    "                   each file holds, whatever its name: RTF, a Word document,\n"
    "                   an OpenDocument text, HTML, and plain text otherwise; a\n"
    "                   file of another kind, such as a PDF, is an error)\n"
    "  --to rtf|text|html|epub|dump  what to write (default: text); epub\n"
    "                   writes an EPUB 3 book with a chapter at each paragraph\n"
    "                   in size H1; dump lists the document as read (its font\n"
    "                   table, paragraphs, runs and their attributes), to\n"
    "                   compare the reader with another\n"
    "  --title TEXT     the title of HTML output and of the book (default for\n"
    "                   the book: the output's name without its extension)\n"
    "  --language TAG   the book's language, such as en or pt-BR (default: the\n"
    "                   document's, else the locale's language, else en)\n"
    "\n"
    "The book's details. Each overrides what the document says (an RTF file's\n"
    "information group and user properties); an RTF output keeps the document's.\n"
    "  --author NAME    an author; give it once for each (sorted as the last word,\n"
    "                   a comma, the rest: \"Ann Example\" as \"Example, Ann\")\n"
    "  --publisher NAME, --rights TEXT (the copyright line), --description TEXT\n"
    "  --date DATE      the publication date: 2026, 2026-05 or 2026-05-01\n"
    "  --isbn ISBN      an ISBN-10 or ISBN-13; the book's identifier becomes\n"
    "                   urn:isbn: and its ISBN-13 (otherwise a UUID named after\n"
    "                   the title and authors)\n"
    "  --subject TEXT   a subject (keyword); give it once for each\n"
    "  --series NAME, --series-index N  the series and the book's number in it\n"
    "  --cover FILE     the cover picture, JPEG or PNG; one larger than 3.2 million\n"
    "                   pixels is scaled to fit, one larger than 50 million refused\n"
    "  --no-cover       no cover at all (by default the document's picture, else\n"
    "                   one drawn with the title, subtitle and authors)\n"
    "  --paragraphs auto|indented|spaced|document  how the book sets its prose\n"
    "                   paragraphs (default: as the document's details say, else\n"
    "                   auto: spaced when the document separates its paragraphs\n"
    "                   with empty ones, otherwise indented)\n"
    "A detail that is not valid (an ISBN with a wrong check digit, a date that is\n"
    "no date, a cover that is no picture) is named in a message, exit status 1,\n"
    "and nothing is written.\n"
    "  --strict         the book check's warnings (printed on standard error for\n"
    "                   every book) are errors: the book is not written\n"
    "  -o OUTPUT        the output file (one input only); - is standard output\n"
    "  --out-dir DIR    put outputs in DIR instead of beside their inputs\n"
    "  --count-words    write nothing; print the words of each input as Quillet\n"
    "                   counts them (its status bar), then its name, and a total\n"
    "                   for several inputs\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n"
    "\n"
    "INPUT - is standard input, converted to standard output unless -o is given.\n"
    "Outputs get the input's name with the extension .txt, .rtf, .htm, .epub or\n"
    ".dump, and never replace an input.\n"
    "\n"
    "Text is written in UTF-8 without a byte-order mark. Its lines end as those\n"
    "of a plain-text input do (LF, CR LF or CR; a mixed file's most frequent\n"
    "kind), and with LF for an RTF input. Text is read as UTF-8 or, when its\n"
    "bytes are not UTF-8, Windows-1252; a NUL byte reads as U+FFFD.\n"
    "\n"
    "Words are counted as in `wc -w`, apart from this: punctuation standing alone\n"
    "(\"--\", \"...\", \"&\") is no word; words joined by anything but an apostrophe\n"
    "or a hyphen (\"and/or\", \"end--start\", an em dash) are two; a no-break space\n"
    "separates words.\n"
    "\n"
    "An output is written whole or not at all. An output that is a symbolic link\n"
    "writes the file the link points to and the link stays; an existing output\n"
    "keeps its permissions, its owner and group where allowed, and its hard\n"
    "links. A read-only output is not replaced.\n";

// A new format needs a name in parseArgs, an extension in extensionOf and a case in convert.
// extensionOf would otherwise give it .txt through its default branch.
enum class OutputFormat { Text, Rtf, Html, Epub, Dump };

struct Options {
  InputFormat from = InputFormat::Detect;
  OutputFormat to = OutputFormat::Text;
  std::string title;
  std::string language = epub::defaultLanguage();
  /// The book's details given on the command line; they win over the document's.
  DocumentInfo details;
  std::optional<std::string> coverFile;
  bool noCover = false;
  std::optional<std::string> output;
  std::optional<std::string> outDir;
  std::vector<std::string> inputs;
  bool countWords = false;
  bool strict = false;
};

/// A problem with the command line: reported with the usage line, exit 2.
struct UsageError {
  std::string message;
};

Options parseArgs(int argc, char** argv) {
  Options o;
  bool optionsDone = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw UsageError{a + " needs a value"};
      return argv[++i];
    };
    if (optionsDone || a == "-" || a.empty() || a[0] != '-') {
      o.inputs.push_back(a);
    } else if (a == "--") {
      optionsDone = true;
    } else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      std::exit(0);
    } else if (a == "--version") {
      std::cout << "quillet-convert " QUILLET_VERSION "\n";
      std::exit(0);
    } else if (a == "--from") {
      const std::string v = value();
      if (v == "rtf")
        o.from = InputFormat::Rtf;
      else if (v == "text")
        o.from = InputFormat::Text;
      else if (v == "docx")
        o.from = InputFormat::Docx;
      else if (v == "odt")
        o.from = InputFormat::Odt;
      else if (v == "html")
        o.from = InputFormat::Html;
      else
        throw UsageError{"--from takes rtf, text, docx, odt or html, not '" + v + "'"};
    } else if (a == "--to") {
      const std::string v = value();
      if (v == "rtf")
        o.to = OutputFormat::Rtf;
      else if (v == "text")
        o.to = OutputFormat::Text;
      else if (v == "html")
        o.to = OutputFormat::Html;
      else if (v == "epub")
        o.to = OutputFormat::Epub;
      else if (v == "dump")
        o.to = OutputFormat::Dump;
      else
        throw UsageError{"--to takes rtf, text, html, epub or dump, not '" + v + "'"};
    } else if (a == "--title") {
      o.title = value();
      o.details.title = o.title;
    } else if (a == "--language") {
      o.language = value();
      if (!epub::isLanguageTag(o.language))
        throw UsageError{"--language takes a language tag such as en or pt-BR, not '" + o.language +
                         "'"};
      o.details.language = o.language;
    } else if (a == "--author") {
      const std::string name = value();
      o.details.authors.push_back({name, ""});
    } else if (a == "--publisher") {
      o.details.publisher = value();
    } else if (a == "--date") {
      o.details.date = value();
    } else if (a == "--isbn") {
      o.details.isbn = value();
    } else if (a == "--description") {
      o.details.description = value();
    } else if (a == "--subject") {
      o.details.subjects.push_back(value());
    } else if (a == "--series") {
      o.details.series = value();
    } else if (a == "--series-index") {
      o.details.seriesIndex = value();
    } else if (a == "--rights") {
      o.details.rights = value();
    } else if (a == "--cover") {
      o.coverFile = value();
    } else if (a == "--no-cover") {
      o.noCover = true;
    } else if (a == "--paragraphs") {
      const std::string v = value();
      if (v == "auto")
        o.details.paragraphs = BookParagraphs::Automatic;
      else if (v == "indented")
        o.details.paragraphs = BookParagraphs::Indented;
      else if (v == "spaced")
        o.details.paragraphs = BookParagraphs::Spaced;
      else if (v == "document")
        o.details.paragraphs = BookParagraphs::AsInDocument;
      else
        throw UsageError{"--paragraphs takes auto, indented, spaced or document, not '" + v + "'"};
    } else if (a == "--strict") {
      o.strict = true;
    } else if (a == "-o") {
      o.output = value();
    } else if (a == "--out-dir") {
      o.outDir = value();
    } else if (a == "--count-words") {
      o.countWords = true;
    } else {
      throw UsageError{"unknown option " + a};
    }
  }
  if (o.inputs.empty()) throw UsageError{"no input given"};
  if (o.output && o.inputs.size() > 1) throw UsageError{"-o takes one input only; use --out-dir"};
  if (o.output && o.outDir) throw UsageError{"-o and --out-dir exclude each other"};
  if (o.countWords && (o.output || o.outDir))
    throw UsageError{"--count-words writes no file: no -o or --out-dir"};
  if (o.coverFile && o.noCover) throw UsageError{"--cover and --no-cover exclude each other"};
  return o;
}

const char* extensionOf(OutputFormat f) {
  switch (f) {
    case OutputFormat::Rtf:
      return ".rtf";
    case OutputFormat::Html:
      return ".htm";
    case OutputFormat::Epub:
      return ".epub";
    case OutputFormat::Dump:
      return ".dump";
    default:
      return ".txt";
  }
}

/// The input's name with the output's extension, beside it or in outDir.
std::string outputFor(const std::string& input, const Options& o) {
  if (o.output) return *o.output;
  // Standard input has no name to derive one from, so with --out-dir out and HTML output the
  // result is "out/stdin.htm"; without a folder it goes to standard output.
  if (input == "-") return o.outDir ? *o.outDir + "/stdin" + extensionOf(o.to) : "-";
  const std::size_t slash = input.rfind('/');
  // The folder keeps its slash, so it can be put back in front of the name as it is: "docs/a.rtf"
  // splits into "docs/" and "a.rtf". Without a slash it is empty and the output stays relative to
  // the current directory.
  const std::string folder = slash == std::string::npos ? "" : input.substr(0, slash + 1);
  std::string name = input.substr(folder.size());
  // The dot is looked for in the name alone, so "v1.2/readme" becomes "v1.2/readme.txt". A dot at
  // the very start does not begin an extension: ".profile" becomes ".profile.txt", not ".txt".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  name += extensionOf(o.to);
  return (o.outDir ? *o.outDir + "/" : folder) + name;
}

/// Device and inode of an existing file, to tell when two names are one file.
std::optional<std::pair<dev_t, ino_t>> identity(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link and its target have the same identity. No value means
  // standard input or output, or a path that stat cannot reach, such as an output not created yet.
  if (path == "-" || stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::make_pair(st.st_dev, st.st_ino);
}

/// Standard output, written in the blocks the writers hand over.
class StdoutSink : public ByteSink {
 public:
  void write(std::string_view bytes) override {
    // A short count is an error. Success may only mean that the bytes are in stdio's buffer, which
    // is why convertOne flushes at the end.
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
      throw FileError("Cannot write to standard output");
  }
};

/// Creates the RTF writer once the reader knows the document's tables.
/// The document's details, which the reader gives before the tables, go
/// into its header.
class LazyRtfSink : public ParagraphSink {
 public:
  explicit LazyRtfSink(ByteSink& out) : out_(out) {}
  void tables(const RtfTables& t) { writer_ = std::make_unique<RtfWriter>(out_, t, &details_); }
  void documentInfo(DocumentInfo& info) override { details_ = std::move(info); }
  void paragraph(Paragraph& p) override { writer_->paragraph(p); }
  void finish(Paragraph& last) override { writer_->finish(last); }

 private:
  ByteSink& out_;
  DocumentInfo details_;
  std::unique_ptr<RtfWriter> writer_;
};

/// An input as a file the readers can open (a Word or OpenDocument package
/// is read by its directory, at the end): standard input is copied into a
/// temporary file first, removed again afterwards.
class Input {
 public:
  explicit Input(std::string path) : path_(std::move(path)) {
    if (path_ != "-") return;
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/quillet-convert-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) throw FileError("Cannot create a temporary file for standard input");
    path_ = name;
    temporary_ = true;
    FileSource in(stdin, "standard input");
    for (std::string_view b = in.read(); !b.empty(); b = in.read()) {
      for (std::size_t done = 0; done < b.size();) {
        const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        if (n <= 0) {
          ::close(fd);
          std::remove(path_.c_str());
          throw FileError("Cannot create a temporary file for standard input");
        }
        done += static_cast<std::size_t>(n);
      }
    }
    ::close(fd);
  }
  ~Input() {
    if (temporary_) std::remove(path_.c_str());
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool temporary_ = false;
};

/// The book's information before the document is read: the title falls
/// back on the file it is written to (or, on standard output, the file it
/// is read from), the details are the command line's, the cover the file
/// given. The document's own details fill in the rest as it is read.
epub::BookInfo bookInfo(const std::string& inputPath, const std::string& outputPath,
                        const Options& o) {
  const std::string named = outputPath != "-" ? outputPath : inputPath;
  epub::BookInfo book = epub::bookInfoOf(o.details, o.title, named == "-" ? "" : named, o.language,
                                         epub::modifiedNow());
  if (o.coverFile) {
    FileSource in(*o.coverFile);
    // Held once at its size rather than grown by doubling.
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(*o.coverFile, ec); !ec)
      book.details.coverImage.reserve(std::size_t(size));
    for (std::string_view b = in.read(); !b.empty(); b = in.read())
      book.details.coverImage.append(b);
    if (book.details.coverImage.empty()) throw FileError("The cover picture is empty.");
  }
  return book;
}

/// The drawn cover's module (book/drawn/module/CoverModule.cpp): the type's
/// libraries are loaded with it, only for a book whose cover is drawn.
using CoverEntry = void (*)(const std::string&, const DocumentInfo&, epub::CoverPicture&,
                            std::string&);

/// The module, loaded while a cover is drawn and let go after it, so that
/// its libraries, fonts and caches take no memory while the book is put
/// together.
class CoverModule {
 public:
  CoverModule() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    for (const std::filesystem::path& path :
         {self.parent_path() / "quillet-cover.so",
          self.parent_path().parent_path() / QUILLET_MODULE_DIR / "quillet-cover.so"}) {
      if ((handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) {
        entry = reinterpret_cast<CoverEntry>(dlsym(handle_, "quillet_cover"));
        return;
      }
    }
  }
  ~CoverModule() {
#if !defined(__SANITIZE_ADDRESS__)
    // (Kept under AddressSanitizer, whose leak report must name the
    // libraries that made what they keep.)
    if (handle_) dlclose(handle_);
#endif
  }
  CoverModule(const CoverModule&) = delete;
  CoverModule& operator=(const CoverModule&) = delete;

  CoverEntry entry = nullptr;

 private:
  void* handle_ = nullptr;
};

/// The cover, once the details are complete: the author's picture, checked
/// and fitted without Qt, or a drawn one. A detail that cannot go into a
/// book ends the conversion before anything is written.
/// `early` is the command line's picture (`picture`), fitted while the
/// document is read; once fitted, that copy of it is let go before the book
/// is put together (the writer keeps its own for the book check).
epub::CoverPicture coverOf(const epub::BookInfo& info, const Options& o,
                           std::future<epub::CoverPicture>& early, std::string& picture) {
  if (const auto problems = book::problemsOf(info.details); !problems.empty())
    throw FileError(problems.front().message);
  if (o.noCover) return {};
  if (early.valid()) {
    epub::CoverPicture fitted = early.get();
    std::string().swap(picture);
    return fitted;
  }
  if (!info.details.coverImage.empty()) return book::fittedCover(info.details.coverImage);
  const CoverModule module;
  if (!module.entry) throw FileError("The cover cannot be made: quillet-cover.so is missing.");
  epub::CoverPicture cover;
  std::string error;
  module.entry(info.title, info.details, cover, error);

  if (!error.empty()) throw FileError(error);
  return cover;
}

/// Converts one input; returns the book check's warnings (a book only).
std::vector<std::string> convert(const Input& input, const Options& o, ByteSink& out,
                                 epub::BookInfo& book) {
  switch (o.to) {
    case OutputFormat::Epub: {
      // The command line's picture is the book's whatever the document
      // says, so it is checked and fitted beside the reading.
      std::future<epub::CoverPicture> early;
      if (o.coverFile)
        early = std::async(std::launch::async,
                           [&book] { return book::fittedCover(book.details.coverImage); });
      epub::EpubWriter writer(book, out);
      writer.coverFor = [&](const epub::BookInfo& info) {
        return coverOf(info, o, early, book.details.coverImage);
      };
      readDocumentFile(input.path(), writer, o.from);
      return writer.warnings();
    }
    case OutputFormat::Rtf: {
      LazyRtfSink sink(out);
      readDocumentFile(input.path(), sink, o.from, [&](const RtfTables& t) { sink.tables(t); });
      return {};
    }
    case OutputFormat::Html: {
      HtmlWriter writer(o.title, out);
      readDocumentFile(input.path(), writer, o.from);
      return {};
    }
    case OutputFormat::Dump: {
      DumpWriter writer(out);
      readDocumentFile(
          input.path(), writer, o.from,
          [&](const RtfTables& t) { out.write(dumpFonts(t.declared)); },
          plainTextFormat());  // plain text as the program opens it
      return {};
    }
    case OutputFormat::Text: {
      // UTF-8; a text input keeps its line ends, anything else gets LF.
      PlainTextWriter writer(out, LineEnd::Lf);
      readDocumentFile(input.path(), writer, o.from, {}, CharFormat{},
                       [&](LineEnd ends) { writer.setLineEnd(ends); });
      return {};
    }
  }
  return {};
}

/// Counts the words of each paragraph by the word rule the editor uses.
class WordCounter : public ParagraphSink {
 public:
  void paragraph(Paragraph& p) override { count(p); }
  // The last paragraph arrives here and not through paragraph(), so its words would be missing
  // from the count without this.
  void finish(Paragraph& last) override { count(last); }
  std::size_t words = 0;

 private:
  // Joins all runs before counting, so a word whose formatting changes in the middle, such as "wo"
  // and "rd" in two runs, counts once. text_ is a member so that its storage can be reused from
  // one paragraph to the next.
  void count(const Paragraph& p) {
    text_.clear();
    for (const Run& r : p.runs) {
      // The loop has no increment of its own: nextUtf8 moves i past the character it decodes.
      for (std::size_t i = 0; i < r.text.size();) {
        const char32_t c = nextUtf8(r.text, i);
        // countWords takes UTF-16, so a character above U+FFFF becomes a surrogate pair. For
        // U+1F600 the remainder is 0xF600; its upper bits 0x3D give 0xD83D and its lower ten bits
        // 0x200 give 0xDE00.
        if (c >= 0x10000) {
          text_ += char16_t(0xD800 + ((c - 0x10000) >> 10));
          text_ += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
          text_ += char16_t(c);
        }
      }
    }
    words += countWords(text_);
  }
  std::u16string text_;
};

std::size_t wordsOf(const std::string& inputPath, const Options& o) {
  const Input input(inputPath);
  WordCounter counter;
  readDocumentFile(input.path(), counter, o.from);
  return counter.words;
}

/// --count-words: "N NAME" for each input, "N total" after several.
int countAll(const Options& o) {
  int status = 0;
  std::size_t total = 0;
  for (const std::string& in : o.inputs) {
    try {
      const std::size_t n = wordsOf(in, o);
      total += n;
      std::cout << n << (in == "-" ? "" : " " + in) << "\n";
    } catch (const std::exception& e) {
      std::cerr << "quillet-convert: " << in << ": " << e.what() << "\n";
      status = 1;
    }
  }
  if (o.inputs.size() > 1) std::cout << total << " total\n";
  std::cout.flush();
  return status;
}

/// The book check's warnings on standard error; true when they stop the book.
bool warn(const std::string& inputPath, const std::vector<std::string>& warnings,
          const Options& o) {
  for (const std::string& w : warnings)
    std::cerr << "quillet-convert: " << inputPath << ": " << (o.strict ? "" : "warning: ") << w
              << "\n";
  return o.strict && !warnings.empty();
}

struct StrictFailure : std::runtime_error {
  StrictFailure() : std::runtime_error("the book check found the above; no book written") {}
};

void convertOne(const std::string& inputPath, const std::string& outputPath, const Options& o) {
  const Input input(inputPath);
  epub::BookInfo book =
      o.to == OutputFormat::Epub ? bookInfo(inputPath, outputPath, o) : epub::BookInfo{};
  if (outputPath == "-") {
    // A strict book waits until it has passed.
    StringSink held;
    StdoutSink direct;
    ByteSink& out = o.strict ? static_cast<ByteSink&>(held) : direct;
    if (warn(inputPath, convert(input, o, out, book), o)) throw StrictFailure();
    if (o.strict) direct.write(held.data);
    if (std::fflush(stdout) != 0) throw FileError("Cannot write to standard output");
    return;
  }
  SafeFileWriter file(outputPath);
  FileSink out(file);
  if (warn(inputPath, convert(input, o, out, book), o)) throw StrictFailure();
  file.commit();
}

}  // namespace

// Exits with 0 when every input succeeded, 1 when at least one failed or was refused, and 2 for a
// faulty command line. A failing input does not stop those after it.
int main(int argc, char** argv) {
  Options o;
  try {
    o = parseArgs(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "quillet-convert: " << e.message << "\n" << kUsage;
    return 2;
  }
  if (o.countWords) return countAll(o);
  // Collected for all inputs before the first conversion, so that an early output cannot replace
  // an input still to be read: with "--to rtf a.txt a.rtf", the output of a.txt would be a.rtf,
  // and it is refused.
  std::set<std::pair<dev_t, ino_t>> inputIds;
  for (const std::string& in : o.inputs)
    if (auto id = identity(in)) inputIds.insert(*id);
  int status = 0;
  std::set<std::string> outputsDone;
  for (const std::string& in : o.inputs) {
    const std::string out = outputFor(in, o);
    const auto outId = identity(out);
    // The identity finds an input under another name, such as a link or "./a.txt". Comparing names
    // also covers an input that stat cannot reach. Standard input to standard output is let
    // through, although both are called "-".
    if ((out == in && in != "-") || (outId && inputIds.count(*outId))) {
      std::cerr << "quillet-convert: " << in << ": refusing to overwrite input " << out << "\n";
      status = 1;
      continue;
    }
    // Two inputs can lead to one name: "a.rtf" and "a.txt" both become "a.htm" with --to html, and
    // the second is refused rather than replacing the first. Standard output is exempt, so several
    // results may follow one another there.
    if (out != "-" && !outputsDone.insert(out).second) {
      std::cerr << "quillet-convert: " << in << ": output " << out
                << " was already written by another input\n";
      status = 1;
      continue;
    }
    try {
      convertOne(in, out, o);
    } catch (const std::exception& e) {
      std::cerr << "quillet-convert: " << in << ": " << e.what() << "\n";
      status = 1;
    }
  }
  return status;
}
