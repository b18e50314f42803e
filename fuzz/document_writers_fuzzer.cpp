// libFuzzer target: documents built from the input (paragraphs, runs, any
// character attributes and any Unicode text) through the RTF and HTML
// writers. The RTF must read back to the document written; the HTML's tags
// must pair up as the writer promises and carry every character of the text;
// streaming and in-memory writing must give the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/html/HtmlWriter.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/rtf/SymbolFonts.h"
#include "util/Codepage.h"

using namespace quillet;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

/// A character the editor may hold: anything but CR, LF, NUL and the
/// zero-width no-break space U+FEFF (surrogates become U+FFFD on the way
/// into UTF-8). Mostly ASCII, which holds the characters both writers escape.
char32_t character(FuzzedDataProvider& in) {
  const auto kind = in.ConsumeIntegral<std::uint8_t>();
  char32_t c = kind < 160 ? static_cast<char32_t>(0x20 + kind % 0x5F)
                          : in.ConsumeIntegralInRange<char32_t>(1, 0x10FFFF);
  if (c == '\r' || c == '\n' || c == 0xFEFF) c = ' ';
  return c;
}

std::string text(FuzzedDataProvider& in, std::size_t most) {
  std::string s;
  const std::size_t n = in.ConsumeIntegralInRange<std::size_t>(1, most);
  for (std::size_t k = 0; k < n; ++k) appendUtf8(s, character(in));
  return s;
}

/// Faces the program offers, or any name a font can have: no control
/// characters and no blanks around it (the reader drops both, as a face
/// name never has them). Symbol fonts are left out, since the reader maps
/// their private-use characters to what the glyphs show.
std::string face(FuzzedDataProvider& in) {
  static const char* const kFaces[] = {"Arial", "Times New Roman", "Courier New", "MS Mincho"};
  const auto pick = in.ConsumeIntegralInRange<std::size_t>(0, 4);
  if (pick < 4) return kFaces[pick];
  std::string name = text(in, 24);
  std::erase_if(name, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
  const std::size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos || symbolFontOf(name) != SymbolFont::None) return "Arial";
  return name.substr(first, name.find_last_not_of(' ') + 1 - first);
}

ParaFormat paraFormat(FuzzedDataProvider& in) {
  ParaFormat f;
  f.alignment = static_cast<TAlignment>(in.ConsumeIntegralInRange(0, 3));
  f.firstIndent = in.ConsumeIntegralInRange(-31680, 31680);
  f.offset = in.ConsumeIntegralInRange(-31680, 31680);
  f.rightIndent = in.ConsumeIntegralInRange(-31680, 31680);
  return f;
}

Document document(FuzzedDataProvider& in) {
  Document doc{std::vector<Paragraph>{}};
  Paragraph p;
  CharFormat f;
  while (in.remaining_bytes() > 0) {
    switch (in.ConsumeIntegralInRange(0, 7)) {
      case 0:
        p.mark = f;
        doc.paragraphs.push_back(std::move(p));
        p = Paragraph{};
        p.format = paraFormat(in);
        break;
      case 1:
        f.style = in.ConsumeIntegral<std::uint8_t>() & 15;
        break;
      case 2:
        f.color = in.ConsumeBool() ? clWindowText : in.ConsumeIntegral<std::uint32_t>() & 0xFFFFFF;
        break;
      case 3:
        f.halfPoints = in.ConsumeIntegralInRange(1, 3276);
        break;
      case 4:
        f.name = face(in);
        break;
      default:
        appendText(p, text(in, 40), f);
    }
  }
  p.mark = f;
  doc.paragraphs.push_back(std::move(p));
  return doc;
}

/// The HTML's tags as the writer promises them: a span never holds another
/// tag but "<br />", divs do not nest, blockquotes nest up to kMaxLevel, and
/// everything opened is closed. A div is not bound to the blockquote nesting
/// (an alignment change inside an indented stretch closes the div inside
/// the blockquote), so the two are counted apart. Returns the text inside
/// the spans: CR LF removed, "<br />" as LF, references decoded.
std::string checkHtml(std::string_view html) {
  const std::string_view head = "<html>\r\n<head>\r\n<title>";
  check(html.substr(0, head.size()) == head);
  const std::size_t bodyAt = html.find("</title>\r\n</head>\r\n<body>\r\n");
  check(bodyAt != std::string_view::npos);
  std::string_view body = html.substr(bodyAt);
  body.remove_prefix(body.find("<body>") + 8);
  const std::string_view tail = "</body>\r\n</html>\r\n";
  check(body.size() >= tail.size() && body.substr(body.size() - tail.size()) == tail);
  body.remove_suffix(tail.size());

  std::string text;
  bool span = false, div = false;
  int level = 0;
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '<') {
      const std::size_t close = body.find('>', i);
      check(close != std::string_view::npos);
      const std::string_view tag = body.substr(i, close + 1 - i);
      i = close + 1;
      if (tag == "<br />") {
        check(span);
        text += '\n';
      } else if (tag.starts_with("<span ")) {
        check(!span && div);
        span = true;
      } else if (tag == "</span>") {
        check(span);
        span = false;
      } else if (tag.starts_with("<div ")) {
        check(!span && !div);
        div = true;
      } else if (tag == "</div>") {
        check(!span && div);
        div = false;
      } else if (tag == "<blockquote>") {
        check(!span && ++level <= HtmlWriter::kMaxLevel);
      } else if (tag == "</blockquote>") {
        check(!span && --level >= 0);
      } else {
        check(false);
      }
    } else if (c == '&') {
      check(span);
      const std::size_t semi = body.find(';', i);
      check(semi != std::string_view::npos && body.substr(i, 2) == "&#");
      std::uint32_t n = 0;
      for (char d : body.substr(i + 2, semi - i - 2)) {
        check(d >= '0' && d <= '9');
        n = n * 10 + static_cast<std::uint32_t>(d - '0');
      }
      // Numbers of 128..255 are the 1252 bytes of the characters.
      if (n >= 0x80 && n <= 0xFF)
        text += cp1252ToUtf8(std::string(1, static_cast<char>(n)));
      else
        appendUtf8(text, n);
      i = semi + 1;
    } else if (c == '\r') {
      check(body.substr(i, 2) == "\r\n");
      i += 2;
    } else {
      // Outside a span only the blockquotes' indents; inside, ASCII and the
      // euro sign, which stays a byte.
      const auto b = static_cast<unsigned char>(c);
      check(span ? b <= 0x80 : c == ' ');
      if (b == 0x80)
        text += "\u20AC";
      else if (span)
        text += c;
      ++i;
    }
  }
  check(!span && !div && level == 0);
  return text;
}

/// The text the HTML stands for: characters 1252 cannot store and whose
/// code point is 128..159 come out as the references of the 1252 bytes of
/// that value, which mean other characters.
std::string expectedHtmlText(const Document& doc) {
  std::string out;
  for (std::size_t k = 0; k < doc.paragraphs.size(); ++k) {
    if (k > 0) out += '\n';
    for (const Run& r : doc.paragraphs[k].runs) {
      std::size_t i = 0;
      while (i < r.text.size()) {
        const char32_t c = nextUtf8(r.text, i);
        if (c >= 0x80 && c <= 0x9F && encodeCp1252(c) < 0)
          out += cp1252ToUtf8(std::string(1, static_cast<char>(c)));
        else
          appendUtf8(out, c);
      }
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  const Document doc = document(in);

  const std::string rtf = writeRtf(doc);
  StringSink rtfStream;
  writeRtf(doc, rtfStream);
  check(rtfStream.data == rtf);
  DocumentBuilder back;
  readRtf(rtf, back);
  check(back.document() == doc);

  const std::string html = writeHtml(doc, "Title");
  StringSink htmlStream;
  writeHtml(doc, "Title", htmlStream);
  check(htmlStream.data == html);
  check(checkHtml(html) == expectedHtmlText(doc));
  return 0;
}
