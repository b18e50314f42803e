// libFuzzer target: the plain-text reader and writer on any bytes. The reader
// must hand on a well-formed document whose text is the file's lines, the
// line reader must agree with it, and what the writer makes of that text must
// read back to the same text wherever the file's encoding is unambiguous.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "richedit/PlainText.h"
#include "util/Codepage.h"

using namespace quillet;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool endsWithBreak(std::string_view s) {
  return !s.empty() && (s.back() == '\r' || s.back() == '\n');
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string decoded = decodeTextBytes(bytes);
  check(isValidUtf8(decoded));
  check(decoded.find('\0') == std::string::npos);

  // The lines, each with CR LF after it: the line reader's text.
  std::string lines;
  for (std::string_view line : splitLines(decoded)) {
    check(line.find_first_of("\r\n") == std::string_view::npos);
    lines.append(line);
    lines += "\r\n";
  }
  check(textFromTextFile(bytes) == lines);

  DocumentBuilder builder;
  readPlainText(bytes, builder);
  const Document& doc = builder.document();
  check(!doc.paragraphs.empty());
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) {
      check(!r.text.empty());
      check(r.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
    }
  // A break at the very end leaves an empty last paragraph: the document's
  // text is then the line reader's, else that without the last CR LF.
  const std::string text = doc.plainText();
  check(text ==
        (endsWithBreak(decoded) || lines.empty() ? lines : lines.substr(0, lines.size() - 2)));

  // Writing: the streaming writer and the whole-text writer give the same
  // bytes, in the encoding the check sink chooses.
  Cp1252Check fits;
  replay(doc, fits);
  check(fits.fits() == canEncodeCp1252(text));
  StringSink streamed;
  {
    PlainTextWriter writer(streamed, !fits.fits());
    replay(doc, writer);
  }
  const std::string written = textFileBytes(text);
  check(streamed.data == written);

  // Reading back: UTF-8 files carry a mark and always come back; 1252 files
  // come back unless their bytes happen to be valid UTF-8 with a non-ASCII
  // character, which the reader takes as UTF-8.
  if (!fits.fits() || !isValidUtf8(written) || isAscii(written))
    check(textFromTextFile(written) == lines);
  return 0;
}
