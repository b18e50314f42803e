// libFuzzer target: the plain-text reader and writer on any bytes. The reader
// must hand on a well-formed document whose text is the file's lines, the
// line reader must agree with it, and what the writer makes of that text must
// read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "formats/text/PlainText.h"
#include "util/Codepage.h"

using namespace quillet;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool endsWithBreak(std::string_view s) {
  return !s.empty() && (s.back() == '\r' || s.back() == '\n');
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
  // UTF-8 bytes, with the file's own line ends.
  const LineEnd ends = lineEndsOf(bytes);
  StringSink streamed;
  {
    PlainTextWriter writer(streamed, ends);
    replay(doc, writer);
  }
  const std::string written = textFileBytes(text, ends);
  check(streamed.data == written);
  check(isValidUtf8(written));

  // Reading back gives the same lines, unless the text starts with U+FEFF,
  // which the written file then starts with and the reader takes as a mark.
  if (decoded.rfind("\xEF\xBB\xBF", 0) != 0) check(textFromTextFile(written) == lines);
  return 0;
}
