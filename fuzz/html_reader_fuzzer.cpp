// libFuzzer target: the HTML reader on any bytes. Whatever it reads must be a
// well-formed document (runs of valid UTF-8 holding no CR, LF or NUL), and
// the export of that document must read back to the same export, byte for
// byte: the reader's two ways (the export's own form, HTML from elsewhere)
// meet in the writer.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/html/HtmlReader.h"
#include "formats/html/HtmlWriter.h"
#include "util/Codepage.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

Document read(std::string_view bytes) {
  StringSource source(bytes);
  DocumentBuilder b;
  html::readHtml(source, "fuzz.html", b);
  return std::move(b.document());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Document doc;
  try {
    doc = read(bytes);
  } catch (const FileError&) {
    return 0;
  }
  check(!doc.paragraphs.empty());
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) {
      check(!r.text.empty());
      check(isValidUtf8(r.text));
      check(r.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    }
  const std::string first = writeHtml(doc, "t");
  const std::string second = writeHtml(read(first), "t");
  if (first != second) {
    std::fprintf(stderr, "first:\n%s\nsecond:\n%s\n", first.c_str(), second.c_str());
    std::abort();
  }
  return 0;
}
