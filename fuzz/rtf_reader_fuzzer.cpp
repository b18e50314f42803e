// libFuzzer target: the RTF reader on any bytes must end without a crash,
// hang or runaway memory, hand on a well-formed document, and read its own
// RTF of that document back to the same document.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "util/Codepage.h"
#include "util/Errors.h"

using namespace quillet;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

void checkWellFormed(const Document& doc) {
  check(!doc.paragraphs.empty());
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) {
      check(!r.text.empty());
      check(r.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
      check(isValidUtf8(r.text));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  DocumentBuilder first;
  try {
    readRtf(bytes, first);
  } catch (const FileError&) {
    return 0;  // "Failed to Load Stream" is a clean failure
  }
  const Document& doc = first.document();
  checkWellFormed(doc);
  DocumentBuilder again;
  readRtf(writeRtf(doc), again);
  check(again.document() == doc);
  return 0;
}
