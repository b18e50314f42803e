// HTML from elsewhere goes through libxml2's HTML parser (its SAX events,
// with no network and no entities but HTML's own) and the mapping below; the
// program's own export is read by ExportReader, exactly.
//
// The mapping follows what a browser shows, in the vocabulary of the model:
// blocks (p, div, headings, list items, table cells...) become paragraphs,
// br a paragraph break, white space collapses as in a browser (kept in pre),
// b/strong, i/em, u/ins, s/del/strike and the CSS declarations of style
// attributes give the character attributes, h1 and h2 the sizes H1 and H2
// (h3 to h6 the sizes of their names, all bold), blockquote one indent step,
// text-align the alignment, list items their label ("•", "1.", "a."...) and
// a tab. Scripts, styles, comments and the head are never shown.
#include "formats/html/HtmlReader.h"

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#include "formats/html/ExportReader.h"
#include "formats/html/StyleVocabulary.h"
#include "util/Codepage.h"
#include "util/Errors.h"

namespace quillet::html {

namespace {

/// Nesting deeper than this keeps the formats of its parent: a document
/// nests a few dozen levels, a hostile one a million.
constexpr std::size_t kMaxFrames = 256;
/// Blockquote levels counted at most (the export's own limit).
constexpr int kMaxQuoteLevel = 64;

enum class ListKind : std::uint8_t {
  None,
  Bullet,
  Decimal,
  LowerAlpha,
  UpperAlpha,
  LowerRoman,
  UpperRoman
};

struct Frame {
  CharFormat format;
  TAlignment align = taLeftJustify;
  int quote = 0;
  bool pre = false;
  bool hidden = false;
  bool block = false;
  ListKind list = ListKind::None;  ///< for ul and ol: how their items are numbered
  int next = 1;                    ///< ol: the next item's number
};

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::strchr(" \t\r\n\f", s.front())) s.remove_prefix(1);
  while (!s.empty() && std::strchr(" \t\r\n\f", s.back())) s.remove_suffix(1);
  return s;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isBlock(std::string_view n) {
  return isOneOf(n, {"p",          "div",   "h1",       "h2",     "h3",      "h4",      "h5",
                     "h6",         "li",    "ul",       "ol",     "dl",      "dt",      "dd",
                     "blockquote", "pre",   "table",    "tr",     "td",      "th",      "caption",
                     "thead",      "tbody", "tfoot",    "hr",     "center",  "address", "section",
                     "article",    "aside", "header",   "footer", "nav",     "main",    "figure",
                     "figcaption", "form",  "fieldset", "legend", "details", "summary", "body",
                     "html",       "menu",  "dir"});
}

bool isHidden(std::string_view n) {
  return isOneOf(
      n, {"head", "script", "style", "noscript", "template", "title", "svg", "math", "object",
          "iframe", "canvas", "video", "audio", "select", "textarea", "noembed", "noframes"});
}

std::optional<TColor> parseColor(std::string_view v) {
  const std::string s = lowerAscii(trim(v));
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (s.size() == 7 && s[0] == '#') {
    unsigned rgb[3];
    for (int k = 0; k < 3; ++k) {
      const int hi = hex(s[1 + 2 * k]), lo = hex(s[2 + 2 * k]);
      if (hi < 0 || lo < 0) return std::nullopt;
      rgb[k] = unsigned(hi * 16 + lo);
    }
    return TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
  }
  if (s.size() == 4 && s[0] == '#') {
    unsigned rgb[3];
    for (int k = 0; k < 3; ++k) {
      const int d = hex(s[1 + k]);
      if (d < 0) return std::nullopt;
      rgb[k] = unsigned(d * 17);
    }
    return TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
  }
  if (s.starts_with("rgb(") && s.ends_with(")")) {
    unsigned rgb[3];
    std::string_view rest = std::string_view(s).substr(4, s.size() - 5);
    for (int k = 0; k < 3; ++k) {
      const std::size_t comma = rest.find(',');
      const std::string_view part = trim(rest.substr(0, comma));
      int v = 0;
      if (part.empty() || part.size() > 3) return std::nullopt;
      for (char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
      }
      rgb[k] = unsigned(std::min(v, 255));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
  }
  static constexpr std::pair<std::string_view, TColor> kNames[] = {
      {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0x0000FF},    {"green", 0x008000},
      {"blue", 0xFF0000},   {"yellow", 0x00FFFF}, {"gray", 0x808080},   {"grey", 0x808080},
      {"maroon", 0x000080}, {"navy", 0x800000},   {"purple", 0x800080}, {"teal", 0x808000},
      {"olive", 0x008080},  {"silver", 0xC0C0C0}, {"aqua", 0xFFFF00},   {"fuchsia", 0xFF00FF},
      {"lime", 0x00FF00},   {"orange", 0x00A5FF},
  };
  for (const auto& [name, color] : kNames)
    if (s == name) return color;
  return std::nullopt;
}

/// A CSS length or size in half points, relative ones against `parent`.
std::optional<int> parseSize(std::string_view v, int parent) {
  const std::string s = lowerAscii(trim(v));
  if (s.empty()) return std::nullopt;
  if (std::isalpha(static_cast<unsigned char>(s[0]))) {
    for (std::string_view name :
         {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large"})
      if (s == name) return SizeFromName(name) * 2;
    if (s == "xxx-large") return 26 * 2;
    if (s == "larger") return parent * 6 / 5;
    if (s == "smaller") return parent * 5 / 6;
    return std::nullopt;
  }
  std::size_t used = 0;
  double n = 0;
  try {
    n = std::stod(s, &used);
  } catch (...) {
    return std::nullopt;
  }
  const std::string unit = s.substr(used);
  double halfPoints;
  if (unit == "pt")
    halfPoints = n * 2;
  else if (unit == "px")
    halfPoints = n * 1.5;
  else if (unit == "em" || unit == "rem")
    halfPoints = n * parent;
  else if (unit == "%")
    halfPoints = n * parent / 100;
  else
    return std::nullopt;
  if (!(halfPoints >= 2)) return 2;
  return static_cast<int>(std::lround(std::min(halfPoints, 3276.0)));
}

std::string firstFamily(std::string_view v) {
  std::string_view first = trim(v.substr(0, v.find(',')));
  if (first.size() >= 2 && (first.front() == '\'' || first.front() == '"') &&
      first.back() == first.front())
    first = first.substr(1, first.size() - 2);
  const std::string lower = lowerAscii(first);
  if (lower == "serif") return FamilyToFace("Serif");
  if (lower == "sans-serif") return FamilyToFace("Sans Serif");
  if (lower == "monospace") return FamilyToFace("Monospace");
  return std::string(first);
}

std::optional<TAlignment> parseAlign(std::string_view v) {
  const std::string s = lowerAscii(trim(v));
  if (s == "left" || s == "start") return taLeftJustify;
  if (s == "center") return taCenter;
  if (s == "right" || s == "end") return taRightJustify;
  if (s == "justify") return taJustify;
  return std::nullopt;
}

/// The declarations of a style attribute, applied to a frame.
void applyStyle(std::string_view style, Frame& f, int parentHalfPoints) {
  while (!style.empty()) {
    const std::size_t semi = style.find(';');
    const std::string_view decl = style.substr(0, semi);
    style = semi == std::string_view::npos ? std::string_view() : style.substr(semi + 1);
    const std::size_t colon = decl.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = lowerAscii(trim(decl.substr(0, colon)));
    std::string value = lowerAscii(trim(decl.substr(colon + 1)));
    if (const std::size_t bang = value.find('!'); bang != std::string::npos)
      value = std::string(trim(value.substr(0, bang)));
    if (property == "color") {
      if (auto c = parseColor(value)) f.format.color = *c;
    } else if (property == "font-family") {
      std::string face = firstFamily(trim(decl.substr(colon + 1)));
      if (!face.empty() && face != "inherit") f.format.name = face;
    } else if (property == "font-size") {
      if (auto s = parseSize(value, parentHalfPoints)) f.format.halfPoints = *s;
    } else if (property == "font-weight") {
      if (value == "bold" || value == "bolder" ||
          (value.size() == 3 && value >= "600" && value <= "900"))
        f.format.style |= fsBold;
      else if (value == "normal" || value == "lighter" || (value.size() == 3 && value < "600"))
        f.format.style &= ~fsBold;
    } else if (property == "font-style") {
      if (value == "italic" || value == "oblique")
        f.format.style |= fsItalic;
      else if (value == "normal")
        f.format.style &= ~fsItalic;
    } else if (property == "text-decoration" || property == "text-decoration-line") {
      if (value.find("none") != std::string::npos) f.format.style &= ~(fsUnderline | fsStrikeOut);
      if (value.find("underline") != std::string::npos) f.format.style |= fsUnderline;
      if (value.find("line-through") != std::string::npos) f.format.style |= fsStrikeOut;
    } else if (property == "text-align") {
      if (auto a = parseAlign(value)) f.align = *a;
    } else if (property == "display") {
      if (value == "none") f.hidden = true;
    }
  }
}

std::string roman(int n, bool upper) {
  static constexpr std::pair<int, const char*> kDigits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, digits] : kDigits)
    while (n >= value) {
      out += digits;
      n -= value;
    }
  if (upper)
    for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string listLabel(ListKind kind, int n) {
  switch (kind) {
    case ListKind::Bullet:
      return "\u2022";
    case ListKind::LowerAlpha:
    case ListKind::UpperAlpha: {
      std::string letters;
      for (int v = std::max(n, 1); v > 0; v = (v - 1) / 26)
        letters.insert(
            letters.begin(),
            static_cast<char>((kind == ListKind::LowerAlpha ? 'a' : 'A') + (v - 1) % 26));
      return letters + ".";
    }
    case ListKind::LowerRoman:
    case ListKind::UpperRoman:
      if (n >= 1 && n < 4000) return roman(n, kind == ListKind::UpperRoman) + ".";
      [[fallthrough]];
    default:
      return std::to_string(n) + ".";
  }
}

ListKind orderedKind(std::string_view type) {
  if (type == "a") return ListKind::LowerAlpha;
  if (type == "A") return ListKind::UpperAlpha;
  if (type == "i") return ListKind::LowerRoman;
  if (type == "I") return ListKind::UpperRoman;
  return ListKind::Decimal;
}

class Mapper {
 public:
  Mapper(ParagraphSink& sink, ImportReport* report, const CharFormat& base)
      : sink_(sink), report_(report) {
    Frame root;
    root.format = base;
    frames_.push_back(root);
  }

  void start(std::string_view name, const xmlChar** atts) {
    if (frames_.size() >= kMaxFrames || overflow_ > 0) {
      ++overflow_;
      return;
    }
    const Frame& parent = frames_.back();
    Frame f = parent;
    f.block = false;
    f.list = ListKind::None;
    std::string_view style, align, type, startAt, value, face, size, color;
    for (int i = 0; atts && atts[i]; i += 2) {
      const std::string_view an = reinterpret_cast<const char*>(atts[i]);
      const std::string_view av = atts[i + 1] ? reinterpret_cast<const char*>(atts[i + 1]) : "";
      if (an == "style")
        style = av;
      else if (an == "align")
        align = av;
      else if (an == "type")
        type = av;
      else if (an == "start")
        startAt = av;
      else if (an == "value")
        value = av;
      else if (an == "face")
        face = av;
      else if (an == "size")
        size = av;
      else if (an == "color")
        color = av;
    }
    if (isHidden(name)) f.hidden = true;
    if (name == "b" || name == "strong" || name == "th")
      f.format.style |= fsBold;
    else if (name == "i" || name == "em" || name == "cite" || name == "dfn" || name == "var" ||
             name == "address")
      f.format.style |= fsItalic;
    else if (name == "u" || name == "ins")
      f.format.style |= fsUnderline;
    else if (name == "s" || name == "strike" || name == "del")
      f.format.style |= fsStrikeOut;
    else if (name == "code" || name == "tt" || name == "kbd" || name == "samp")
      f.format.name = FamilyToFace("Monospace");
    else if (name == "pre") {
      f.pre = true;
      f.format.name = FamilyToFace("Monospace");
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      static constexpr const char* kSizes[] = {"H1", "H2", "H3", "H4", "H5", "H6"};
      f.format.setPoints(SizeFromName(kSizes[name[1] - '1']));
      f.format.style |= fsBold;
    } else if (name == "blockquote") {
      f.quote = std::min(f.quote + 1, kMaxQuoteLevel);
    } else if (name == "center") {
      f.align = taCenter;
    } else if (name == "font") {
      if (!face.empty()) f.format.name = firstFamily(face);
      if (auto c = parseColor(color)) f.format.color = *c;
      if (size.size() == 1 && size[0] >= '1' && size[0] <= '7') {
        static constexpr int kFontSizes[] = {8, 10, 12, 14, 18, 20, 26};
        f.format.setPoints(kFontSizes[size[0] - '1']);
      }
    } else if (name == "ul" || name == "menu" || name == "dir") {
      f.list = ListKind::Bullet;
    } else if (name == "ol") {
      f.list = orderedKind(type);
      f.next = startAt.empty() ? 1 : std::atoi(std::string(startAt).c_str());
    } else if (name == "img") {
      if (report_) report_->count("images");
    }
    if (!align.empty() && isBlock(name))
      if (auto a = parseAlign(align)) f.align = *a;
    if (!style.empty()) applyStyle(style, f, parent.format.halfPoints);
    if (isBlock(name)) {
      f.block = true;
      breakBlock();
    }
    if (name == "br" && !f.hidden) lineBreak();
    if (name == "li" && !f.hidden) label(value);
    frames_.push_back(std::move(f));
  }

  void end(std::string_view name) {
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (frames_.size() <= 1) return;
    const bool block = frames_.back().block;
    frames_.pop_back();
    (void)name;
    if (block) breakBlock();
  }

  void characters(std::string_view text) {
    const Frame& f = frames_.back();
    if (f.hidden) return;
    std::size_t i = 0;
    while (i < text.size()) {
      const char32_t c = nextUtf8(text, i);
      if (f.pre) {
        if (c == '\n') {
          lineBreak();
        } else if (c != '\r') {
          addChar(c == '\t' ? U'\t' : c, f);
        }
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        // The space keeps the attributes of the text it stood in.
        if (!space_) spaceFormat_ = f.format;
        space_ = true;
      } else {
        if (space_ && started()) {
          setFormat();
          appendText(cur_, " ", spaceFormat_);
        }
        space_ = false;
        addChar(c, f);
      }
    }
  }

  void finish() {
    if (held_ && cur_.empty()) {
      sink_.finish(*held_);
      return;
    }
    if (held_) sink_.paragraph(*held_);
    setFormat();
    cur_.mark = frames_.back().format;
    sink_.finish(cur_);
  }

 private:
  bool started() const { return !cur_.empty(); }

  void setFormat() {
    if (formatSet_) return;
    formatSet_ = true;
    const Frame& f = frames_.back();
    cur_.format.alignment = f.align;
    cur_.format.firstIndent = f.quote * IndentStep * kTwipsPerPoint;
  }

  void addChar(char32_t c, const Frame& f) {
    if (c < 0x20 && c != '\t') return;
    if (c == 0xFEFF) return;
    setFormat();
    buf_.clear();
    appendUtf8(buf_, c);
    appendText(cur_, buf_, f.format);
  }

  /// The paragraph so far becomes complete; it reaches the sink once
  /// something follows it, so the document's last block ends it.
  void hold() {
    setFormat();
    cur_.mark = frames_.back().format;
    if (held_) sink_.paragraph(*held_);
    held_ = std::move(cur_);
    cur_ = Paragraph{};
    formatSet_ = false;
    space_ = false;
  }

  void breakBlock() {
    if (!cur_.empty()) hold();
    space_ = false;
  }

  void lineBreak() { hold(); }

  void label(std::string_view value) {
    // The nearest list around the item numbers it.
    for (auto f = frames_.rbegin(); f != frames_.rend(); ++f) {
      if (f->list == ListKind::None) continue;
      if (!value.empty()) f->next = std::atoi(std::string(value).c_str());
      const std::string text = listLabel(f->list, f->next) + "\t";
      ++f->next;
      setFormat();
      appendText(cur_, text, frames_.back().format);
      return;
    }
  }

  ParagraphSink& sink_;
  ImportReport* report_;
  std::vector<Frame> frames_;
  std::size_t overflow_ = 0;
  Paragraph cur_;
  std::optional<Paragraph> held_;
  bool formatSet_ = false;
  bool space_ = false;
  CharFormat spaceFormat_;
  std::string buf_;
};

struct Parse {
  Mapper mapper;
  std::exception_ptr failure;
};

/// Runs a handler; a failure (the sink's: a full disk) stops the parser and
/// is raised again once it has returned, never through its C frames.
template <class F>
void guarded(void* ctx, F&& f) {
  auto* ctxt = static_cast<htmlParserCtxtPtr>(ctx);
  auto* parse = static_cast<Parse*>(ctxt->_private);
  if (parse->failure) return;
  try {
    f(parse->mapper);
  } catch (...) {
    parse->failure = std::current_exception();
    xmlStopParser(ctxt);
  }
}

void quiet(void*, const char*, ...) {}

/// Whether a page's head names no charset, or one read as Windows-1252.
bool isWesternPage(std::string_view bytes) {
  const std::string head = lowerAscii(bytes.substr(0, 4096));
  const std::size_t at = head.find("charset");
  if (at == std::string::npos) return true;
  std::size_t i = at + 7;
  while (i < head.size() && (head[i] == ' ' || head[i] == '=' || head[i] == '"' || head[i] == '\''))
    ++i;
  const std::string_view name = std::string_view(head).substr(i);
  for (std::string_view western :
       {"windows-1252", "iso-8859-1", "latin1", "us-ascii", "cp1252", "ascii"})
    if (name.starts_with(western)) return true;
  return false;
}

/// What a browser shows text in when the page says nothing: its serif face
/// at 16 pixels, the automatic colour.
CharFormat browserDefault() {
  return CharFormat{clWindowText, FamilyToFace("Serif"), 24, 0};
}

void readForeign(std::string_view bytes, const std::string& name, ParagraphSink& sink,
                 ImportReport* report, const CharFormat& base) {
  Parse parse{Mapper(sink, report, base), nullptr};
  htmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.startElement = [](void* ctx, const xmlChar* n, const xmlChar** atts) {
    guarded(ctx, [&](Mapper& m) { m.start(reinterpret_cast<const char*>(n), atts); });
  };
  sax.endElement = [](void* ctx, const xmlChar* n) {
    guarded(ctx, [&](Mapper& m) { m.end(reinterpret_cast<const char*>(n)); });
  };
  sax.characters = [](void* ctx, const xmlChar* ch, int len) {
    guarded(ctx, [&](Mapper& m) {
      m.characters({reinterpret_cast<const char*>(ch), std::size_t(len)});
    });
  };
  sax.ignorableWhitespace = sax.characters;
  // Script and style text, never shown.
  sax.cdataBlock = [](void*, const xmlChar*, int) {};
  sax.warning = quiet;
  sax.error = quiet;
  sax.fatalError = quiet;

  // Bytes that are not UTF-8 are Windows-1252, as browsers read pages that
  // name no charset or Latin-1, unless the page names another charset.
  std::string converted;
  bool utf8 = bytes.starts_with("\xEF\xBB\xBF") || isValidUtf8(bytes);
  if (!utf8 && isWesternPage(bytes)) {
    converted = cp1252ToUtf8(bytes);
    bytes = converted;
    utf8 = true;
  }
  htmlParserCtxtPtr ctxt = htmlCreatePushParserCtxt(
      &sax, nullptr, nullptr, 0, nullptr, utf8 ? XML_CHAR_ENCODING_UTF8 : XML_CHAR_ENCODING_NONE);
  if (!ctxt) throw FileError("Cannot open " + name + ": out of memory");
  // The handlers find the mapper through the context, which is what they
  // are given with no user data of our own.
  ctxt->userData = ctxt;
  ctxt->_private = &parse;
  // Text made UTF-8 here stays UTF-8 whatever charset the page names.
  htmlCtxtUseOptions(ctxt, HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                               (utf8 ? HTML_PARSE_IGNORE_ENC : 0));
  constexpr std::size_t kChunk = 64 << 10;
  for (std::size_t at = 0; at < bytes.size() && !parse.failure; at += kChunk) {
    const std::size_t n = std::min(kChunk, bytes.size() - at);
    htmlParseChunk(ctxt, bytes.data() + at, static_cast<int>(n), 0);
  }
  if (!parse.failure) htmlParseChunk(ctxt, nullptr, 0, 1);
  htmlFreeParserCtxt(ctxt);
  if (parse.failure) std::rethrow_exception(parse.failure);
  parse.mapper.finish();
}

}  // namespace

void readHtml(ByteSource& source, const std::string& name, ParagraphSink& sink,
              ImportReport* report) {
  std::string bytes;
  for (std::string_view b = source.read(); !b.empty(); b = source.read()) bytes.append(b);
  std::vector<Paragraph> exported;
  if (readExport(bytes, exported)) {
    for (std::size_t i = 0; i + 1 < exported.size(); ++i) sink.paragraph(exported[i]);
    sink.finish(exported.back());
    return;
  }
  exported = {};
  readForeign(bytes, name, sink, report, browserDefault());
}

void readHtmlFragment(std::string_view html, ParagraphSink& sink, const CharFormat& base) {
  // HTML's text is upright, plain and unstruck unless it says otherwise.
  CharFormat plain = base;
  plain.style = 0;
  readForeign(html, "the pasted text", sink, nullptr, plain);
}

}  // namespace quillet::html
