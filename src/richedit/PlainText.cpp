/*
 * Turns the bytes of a text file into UTF-8 text or paragraphs, and back again. Reading decodes
 * the bytes first and then cuts at CR, LF or CR LF; writing ends each line with CR LF.
 * PlainTextWriter is told its encoding at construction, because it emits paragraphs as they come;
 * Cp1252Check finds out whether Windows-1252 can hold them.
 */
#include "richedit/PlainText.h"

#include <cstdint>
#include <cstring>

#include "util/ByteScan.h"
#include "util/Codepage.h"

namespace quillet {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
/// Output is handed on in blocks of this size: large enough that the calls
/// do not count, small enough to stay in the processor's cache.
constexpr std::size_t kBlock = 256 << 10;

bool hasNonAscii(std::string_view s) {
  return asciiPrefix(s) != s.size();
}

}  // namespace

std::string decodeTextBytes(std::string_view bytes) {
  // The text ends at the first NUL; without one, find gives npos and substr keeps everything.
  bytes = bytes.substr(0, bytes.find('\0'));
  if (bytes.substr(0, kBom.size()) == kBom) {
    bytes.remove_prefix(kBom.size());
    std::string out;
    out.reserve(bytes.size());
    appendDecoded(out, 65001, bytes);  // malformed bytes become U+FFFD
    return out;
  }
  // Validity decides: the bytes C3 A9 are read as UTF-8, while a lone E9 is malformed there and so
  // is taken as Windows-1252.
  if (hasNonAscii(bytes) && isValidUtf8(bytes)) return std::string(bytes);
  return cp1252ToUtf8(bytes);
}

// The lines are views into `text`, which must outlive them. A final break adds no empty line:
// "a\r\n\r\n" gives "a" and "".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t brk = text.find_first_of("\r\n", start);
    if (brk == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, brk - start));
    start = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

std::string textFromTextFile(std::string_view bytes) {
  const std::string text = decodeTextBytes(bytes);
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::string_view l : splitLines(text)) {
    out.append(l);
    out.append("\r\n");
  }
  return out;
}

std::string textFileBytes(std::string_view utf8Text) {
  std::string text;
  text.reserve(utf8Text.size() + utf8Text.size() / 16 + 2);
  for (std::string_view l : splitLines(utf8Text)) {
    text.append(l);
    text.append("\r\n");
  }
  // One character outside Windows-1252 puts the whole file in UTF-8; the mark lets decodeTextBytes
  // recognise it.
  if (canEncodeCp1252(text)) return utf8ToCp1252(text);
  text.insert(0, kBom);
  return text;
}

// Unlike splitLines, a final break leaves an empty last paragraph for finish(); empty input gives
// just that one.
void readPlainText(std::string_view bytes, ParagraphSink& sink, const CharFormat& format) {
  const std::string text = decodeTextBytes(bytes);
  Paragraph p;
  std::size_t start = 0;
  for (;;) {
    const std::size_t brk = text.find_first_of("\r\n", start);
    const std::size_t end = brk == std::string::npos ? text.size() : brk;
    appendText(p, std::string_view(text).substr(start, end - start), format);
    p.mark = format;
    if (brk == std::string::npos) break;
    sink.paragraph(p);
    p = Paragraph{};
    start = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
  }
  sink.finish(p);
}

PlainTextWriter::PlainTextWriter(ByteSink& out, bool utf8) : out_(out), utf8_(utf8) {
  buf_.reserve(kBlock + 4096);
  if (utf8_) buf_.append(kBom);
}

// Does not flush: the tail of the buffer reaches the sink through finish().
PlainTextWriter::~PlainTextWriter() = default;

void PlainTextWriter::paragraph(Paragraph& p) {
  line(p);
}

void PlainTextWriter::finish(Paragraph& last) {
  // The text's final break adds no empty line.
  if (!last.empty()) line(last);
  flush();
}

void PlainTextWriter::line(const Paragraph& p) {
  for (const Run& r : p.runs) {
    if (utf8_) {
      buf_.append(r.text);
    } else {
      std::size_t i = 0;
      const std::string& s = r.text;
      while (i < s.size()) {
        const std::size_t ascii = asciiPrefix(s.data() + i, s.size() - i);
        buf_.append(s, i, ascii);
        i += ascii;
        if (i < s.size()) {
          // nextUtf8 moves `i` past the character, which keeps the loop advancing.
          const int b = encodeCp1252(nextUtf8(s, i));
          buf_.push_back(b < 0 ? '?' : static_cast<char>(b));
        }
      }
    }
  }
  buf_.append("\r\n");
  if (buf_.size() >= kBlock) flush();
}

void PlainTextWriter::flush() {
  if (buf_.empty()) return;
  out_.write(buf_);
  buf_.clear();
}

// Once a run fails, the answer stays false and later paragraphs are skipped.
void Cp1252Check::check(const Paragraph& p) {
  if (!fits_) return;
  for (const Run& r : p.runs)
    if (!canEncodeCp1252(r.text)) {
      fits_ = false;
      return;
    }
}

}  // namespace quillet
