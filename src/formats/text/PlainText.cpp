#include "formats/text/PlainText.h"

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

/// Every NUL as U+FFFD, the replacement character: a NUL shows as nothing,
/// and C strings (the clipboard, other programs) end at one.
std::string withoutNuls(std::string text) {
  if (text.find('\0') == std::string::npos) return text;
  std::string out;
  out.reserve(text.size() + 16);
  std::size_t start = 0;
  for (std::size_t nul; (nul = text.find('\0', start)) != std::string::npos; start = nul + 1) {
    out.append(text, start, nul - start);
    out.append("\xEF\xBF\xBD");
  }
  out.append(text, start, std::string::npos);
  return out;
}

/// Moves `start` past the break at text[brk] (CR LF counts as one).
std::size_t afterBreak(std::string_view text, std::size_t brk) {
  return brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
}

}  // namespace

std::string_view lineEndBytes(LineEnd ends) {
  switch (ends) {
    case LineEnd::CrLf:
      return "\r\n";
    case LineEnd::Cr:
      return "\r";
    case LineEnd::Lf:
      break;
  }
  return "\n";
}

LineEnd lineEndsOf(std::string_view bytes) {
  // CR and LF are the same bytes in UTF-8 and in Windows-1252.
  std::size_t lf = 0, crlf = 0, cr = 0;
  for (std::size_t brk = bytes.find_first_of("\r\n"); brk != std::string_view::npos;
       brk = bytes.find_first_of("\r\n", afterBreak(bytes, brk))) {
    if (bytes[brk] == '\n')
      ++lf;
    else if (brk + 1 < bytes.size() && bytes[brk + 1] == '\n')
      ++crlf;
    else
      ++cr;
  }
  if (lf >= crlf && lf >= cr) return LineEnd::Lf;
  return crlf >= cr ? LineEnd::CrLf : LineEnd::Cr;
}

std::string decodeTextBytes(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) {
    bytes.remove_prefix(kBom.size());
    std::string out;
    out.reserve(bytes.size());
    appendDecoded(out, 65001, bytes);  // malformed bytes become U+FFFD
    return withoutNuls(std::move(out));
  }
  if (hasNonAscii(bytes) && isValidUtf8(bytes)) return withoutNuls(std::string(bytes));
  return withoutNuls(cp1252ToUtf8(bytes));
}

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
    start = afterBreak(text, brk);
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

std::string textFileBytes(std::string_view utf8Text, LineEnd ends) {
  const std::string_view end = lineEndBytes(ends);
  std::string out;
  out.reserve(utf8Text.size() + utf8Text.size() / 16 + 2);
  for (std::string_view l : splitLines(utf8Text)) {
    out.append(l);
    out.append(end);
  }
  return out;
}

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
    start = afterBreak(text, brk);
  }
  sink.finish(p);
}

PlainTextWriter::PlainTextWriter(ByteSink& out, LineEnd ends)
    : out_(out), ends_(lineEndBytes(ends)) {
  buf_.reserve(kBlock + 4096);
}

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
  for (const Run& r : p.runs) buf_.append(r.text);
  buf_.append(ends_);
  if (buf_.size() >= kBlock) flush();
}

void PlainTextWriter::flush() {
  if (buf_.empty()) return;
  out_.write(buf_);
  buf_.clear();
}

}  // namespace quillet
