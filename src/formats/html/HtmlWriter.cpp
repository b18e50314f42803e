// The HTML writer walks the document run by run. The file it produces is the
// one a character-by-character walk gives: at each character, a change of
// attributes opens a new span, a change of alignment closes the span and div
// and opens new ones, a change of indent level opens or closes blockquotes,
// the character after a CR gets "<br />", and then the character is written.
// Within a run none of these can fire after its first character, so the
// checks run once per run, and once for each paragraph break (whose CR and LF
// share the paragraph's mark format).
#include "formats/html/HtmlWriter.h"

#include <algorithm>
#include <array>

#include "formats/html/StyleVocabulary.h"
#include "util/ByteScan.h"
#include "util/Codepage.h"

namespace quillet {

namespace {

/// Attributes compare by what the editor reports: colour value, face name,
/// whole points and style bits. Half points are not seen.
bool sameAttributes(const CharFormat& a, const CharFormat& b) {
  return a.color == b.color && a.points() == b.points() && a.style == b.style && a.name == b.name;
}

/// A level below zero would close blockquotes that were never opened. Each
/// level costs a line per level on every change, so an absurd indent from a
/// file (millions of points) would make the output grow with its square.
int paragraphLevel(const ParaFormat& f) {
  return std::clamp(IndentLevel(f.firstIndentPoints()), 0, HtmlWriter::kMaxLevel);
}

void appendReference(std::string& out, std::uint32_t n) {
  char digits[10];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  out += "&#";
  while (k > 0) out.push_back(digits[--k]);
  out.push_back(';');
}

/// Bytes not written as they are: "&", "<", ">" and everything beyond ASCII.
constexpr ByteSet kSpecial = ByteSet::of("&<>").orFrom(0x80);

/// Document text: "&", "<", ">" and bytes above 128 become "&#N;", 128 (the
/// euro sign) stays a byte, and characters 1252 cannot store become their
/// code point's reference.
void appendText(std::string& out, std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const std::size_t j = i + prefixUntil<kSpecial>(text.data() + i, n - i);
    out.append(text.data() + i, j - i);
    if (j == n) break;
    const auto c = static_cast<unsigned char>(text[j]);
    if (c < 0x80) {
      appendReference(out, c);
      i = j + 1;
      continue;
    }
    i = j;
    const char32_t cp = nextUtf8(text, i);
    const int b = encodeCp1252(cp);
    if (b == 0x80)
      out.push_back(static_cast<char>(0x80));
    else
      appendReference(out, b >= 0 ? static_cast<std::uint32_t>(b) : static_cast<std::uint32_t>(cp));
  }
}

/// The title, escaped as the text is, so that it is well-formed HTML whatever
/// was typed: "&", "<" and ">" become "&#N;", and so does every character
/// beyond ASCII (by its 1252 byte where 1252 stores it, as in the text, or by
/// its code point), 128 included: the title is ASCII. Lone CR and LF become
/// CR LF like every line end of the file, and a NUL ends the title.
void appendTitle(std::string& out, std::string_view title) {
  title = title.substr(0, title.find('\0'));
  std::size_t i = 0;
  while (i < title.size()) {
    const char32_t cp = nextUtf8(title, i);
    if (cp == '\r') {
      if (i < title.size() && title[i] == '\n') ++i;
      out += "\r\n";
    } else if (cp == '\n') {
      out += "\r\n";
    } else if (cp < 0x80 && cp != '&' && cp != '<' && cp != '>') {
      out.push_back(static_cast<char>(cp));
    } else {
      const int b = encodeCp1252(cp);
      appendReference(out, b >= 0 ? static_cast<std::uint32_t>(b) : static_cast<std::uint32_t>(cp));
    }
  }
}

void appendIndent(std::string& out, int level) {
  out.append(2 * static_cast<std::size_t>(level), ' ');
}

/// The writer's state between paragraphs: the attributes of the open span
/// and div, the open blockquote level and the output not yet handed over.
/// Without a sink it keeps the whole output in `buf`.
class Builder {
 public:
  Builder(std::string t, ByteSink* o) : title(std::move(t)), out(o) {
    if (out) buf.reserve(HtmlWriter::kBlockBytes + 4096);
  }

  std::string title;
  ByteSink* out;
  std::string buf;
  bool started = false;
  CharFormat span;  ///< attributes the open span was built from
  TAlignment align = taLeftJustify;
  int level = 0;
  CharFormat lastChar;  ///< attributes of the last character described
  HtmlLastFormat last;

  void flushIfFull() {
    if (out && buf.size() >= HtmlWriter::kBlockBytes) {
      out->write(buf);
      buf.clear();
    }
  }

  static const CharFormat& firstCharFormat(const Paragraph& p) {
    for (const Run& r : p.runs)
      if (!r.text.empty()) return r.format;
    return p.mark;
  }

  /// Span tags of recently seen attributes: text tends to switch between a
  /// few formats (plain and italic), and building a tag is slow beside
  /// copying it.
  struct CachedTag {
    CharFormat format;
    std::string tag;
  };
  std::array<CachedTag, 16> tags;
  std::size_t tagCount = 0;
  std::size_t nextTag = 0;

  const std::string& spanTag(const CharFormat& f) {
    for (std::size_t k = 0; k < tagCount; ++k)
      if (sameAttributes(tags[k].format, f)) return tags[k].tag;
    CachedTag& slot = tags[nextTag];
    nextTag = (nextTag + 1) % tags.size();
    tagCount = std::min(tagCount + 1, tags.size());
    slot.format = f;
    slot.tag = SpanTag(f);
    return slot.tag;
  }

  void openSpan(const CharFormat& f) {
    buf += spanTag(f);
    span = f;
  }

  /// The frame up to the first span, built from the document's first
  /// character (or the insertion format of an empty document).
  void start(const Paragraph& first) {
    started = true;
    const CharFormat& f = firstCharFormat(first);
    buf += "<html>\r\n<head>\r\n<title>";
    appendTitle(buf, title);
    buf += "</title>\r\n</head>\r\n<body>\r\n";
    align = first.format.alignment;
    buf += DivTag(align);
    openSpan(f);
  }

  /// The checks made before a character with attributes f in paragraph p.
  void visit(const CharFormat& f, const ParaFormat& p, int paraLevel) {
    if (!sameAttributes(f, span)) {
      buf += "</span>\r\n";
      openSpan(f);
    }
    if (p.alignment != align) {
      buf += "</span></div>\r\n";
      align = p.alignment;
      buf += DivTag(align);
      openSpan(f);
    }
    if (paraLevel != level) moveToLevel(paraLevel, f, false);
  }

  /// Goes to blockquote level `to`: closes the span, writes a line for each
  /// blockquote opened or closed, and opens a span of f again. The tags at
  /// depth d (1 the outermost) are indented d - 1 steps, save the closes at
  /// the end of the document, which are indented d steps.
  void moveToLevel(int to, const CharFormat& f, bool atEnd) {
    buf += "</span>";
    for (; level < to; ++level) {
      buf += "\r\n";
      appendIndent(buf, level);
      buf += "<blockquote>";
    }
    for (; level > to; --level) {
      buf += "\r\n";
      appendIndent(buf, atEnd ? level : level - 1);
      buf += "</blockquote>";
    }
    buf += "\r\n";
    openSpan(f);
  }

  void runs(const Paragraph& p, int paraLevel) {
    for (const Run& r : p.runs) {
      if (r.text.empty()) continue;
      visit(r.format, p.format, paraLevel);
      appendText(buf, r.text);
      flushIfFull();
    }
  }

  void paragraph(const Paragraph& p) {
    if (!started) start(p);
    const int paraLevel = paragraphLevel(p.format);
    runs(p, paraLevel);
    visit(p.mark, p.format, paraLevel);
    // The CR, then "<br />" for the character after it, then the LF; each
    // of the three ends a line.
    buf += "\r\n<br />\r\n\r\n";
    lastChar = p.mark;
    flushIfFull();
  }

  void finish(const Paragraph& p) {
    if (!started) start(p);
    runs(p, paragraphLevel(p.format));
    for (auto r = p.runs.rbegin(); r != p.runs.rend(); ++r) {
      if (!r->text.empty()) {
        lastChar = r->format;
        break;
      }
    }
    if (level > 0) moveToLevel(0, lastChar, true);
    buf += "\r\n</span>\r\n</div>\r\n\r\n</body>\r\n</html>\r\n";
    if (out) {
      out->write(buf);
      buf.clear();
      buf.shrink_to_fit();
    }
    last.format = span;
    last.alignment = align;
  }
};

}  // namespace

struct HtmlWriter::Impl {
  Impl(std::string title, ByteSink& out) : builder(std::move(title), &out) {}
  Builder builder;
};

HtmlWriter::HtmlWriter(std::string title, ByteSink& out)
    : impl_(std::make_unique<Impl>(std::move(title), out)) {}
HtmlWriter::~HtmlWriter() = default;
void HtmlWriter::paragraph(Paragraph& p) {
  impl_->builder.paragraph(p);
}
void HtmlWriter::finish(Paragraph& last) {
  impl_->builder.finish(last);
}
const HtmlLastFormat& HtmlWriter::last() const {
  return impl_->builder.last;
}

std::string writeHtml(const Document& doc, const std::string& title, HtmlLastFormat* last) {
  Builder w(title, nullptr);
  const std::size_t n = doc.paragraphs.size();
  // Prose with many formatted words comes out at about three times its size.
  // Growing the string would copy it and touch fresh memory twice over; an
  // ample reservation costs nothing until it is written.
  std::size_t text = 0, runs = 0;
  for (const Paragraph& p : doc.paragraphs) {
    runs += p.runs.size();
    for (const Run& r : p.runs) text += r.text.size();
  }
  w.buf.reserve(2 * text + 200 * runs + 20 * n + 4096);
  for (std::size_t i = 0; i + 1 < n; ++i) w.paragraph(doc.paragraphs[i]);
  w.finish(doc.paragraphs.back());
  if (last) *last = w.last;
  return std::move(w.buf);
}

void writeHtml(const Document& doc, const std::string& title, ByteSink& out, HtmlLastFormat* last) {
  Builder w(title, &out);
  const std::size_t n = doc.paragraphs.size();
  for (std::size_t i = 0; i + 1 < n; ++i) w.paragraph(doc.paragraphs[i]);
  w.finish(doc.paragraphs.back());
  if (last) *last = w.last;
}

}  // namespace quillet
