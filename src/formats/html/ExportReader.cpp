// The writer's output, read back: every CR LF is a line end of its own (run
// text holds none); spaces outside a span indent blockquote lines; a span tag
// right after "</span>" is a change of attributes, one after a div or a
// blockquote opens the same attributes again.
#include "formats/html/ExportReader.h"

#include <algorithm>

#include "formats/html/StyleVocabulary.h"
#include "util/Codepage.h"

namespace quillet::html {

namespace {

constexpr std::string_view kFrameStart = "<html>\r\n<head>\r\n<title>";
constexpr std::string_view kFrameBody = "</title>\r\n</head>\r\n<body>\r\n";
constexpr std::string_view kFrameEnd = "</body>\r\n</html>\r\n";
/// Deeper than the writer ever nests.
constexpr int kMaxLevel = 64;

bool sameAttributes(const CharFormat& a, const CharFormat& b) {
  return a.color == b.color && a.points() == b.points() && a.style == b.style && a.name == b.name;
}

/// A span tag's declarations, as the writer puts them, and the attributes
/// they give; `twin` differs from `format` only where the tag cannot show it.
struct SpanAttributes {
  CharFormat format;
  CharFormat twin;
};

bool parseSpan(std::string_view decl, SpanAttributes& out) {
  CharFormat f;
  f.name = kUnnamedFace;
  bool family = false, size = false, black = false, medium = false;
  TFontStyles style = 0;
  if (!decl.starts_with("color:#") || decl.size() < 14 || decl[13] != ';') return false;
  unsigned rgb[3];
  for (int k = 0; k < 3; ++k) {
    unsigned v = 0;
    for (int d = 0; d < 2; ++d) {
      const char c = decl[7 + 2 * k + d];
      if (c >= '0' && c <= '9')
        v = v * 16 + unsigned(c - '0');
      else if (c >= 'A' && c <= 'F')
        v = v * 16 + unsigned(c - 'A' + 10);
      else
        return false;
    }
    rgb[k] = v;
  }
  black = rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
  f.color = black ? clWindowText : TColor(rgb[0] | rgb[1] << 8 | rgb[2] << 16);
  decl.remove_prefix(14);
  while (!decl.empty()) {
    const std::size_t semi = decl.find(';');
    if (semi == std::string_view::npos) return false;
    const std::string_view d = decl.substr(0, semi + 1);
    decl.remove_prefix(semi + 1);
    if (d.starts_with("font-family:")) {
      if (family || size) return false;
      family = true;
      if (d == "font-family:'serif';")
        f.name = FamilyToFace("Serif");
      else if (d == "font-family:'sans-serif';")
        f.name = FamilyToFace("Sans Serif");
      else if (d == "font-family:'monospace';")
        f.name = FamilyToFace("Monospace");
      else
        return false;
    } else if (d.starts_with("font-size:")) {
      if (size) return false;
      size = true;
      const std::string_view name = d.substr(10, d.size() - 11);
      const int points = SizeFromName(name);
      if (SizeName(points) != name) return false;
      medium = name == "medium";
      f.setPoints(points);
    } else if (size && d == "font-weight:bold;" && style == 0) {
      style |= fsBold;
    } else if (size && d == "font-style:italic;" && !(style & ~fsBold)) {
      style |= fsItalic;
    } else if (size && d == "text-decoration:underline;" && !(style & fsUnderline) &&
               !(style & fsStrikeOut)) {
      style |= fsUnderline;
    } else if (size && d == "text-decoration:line-through;" && !(style & fsStrikeOut)) {
      style |= fsStrikeOut;
    } else {
      return false;
    }
  }
  if (!size) return false;
  f.style = style;
  out.format = f;
  out.twin = f;
  if (!family)
    out.twin.name = kOtherUnnamedFace;
  else if (medium)
    out.twin.setPoints(11);
  else if (black)
    out.twin.color = clBlack;
  return true;
}

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}

  bool read(std::vector<Paragraph>& out) {
    if (!s_.starts_with(kFrameStart)) return false;
    const std::size_t body = s_.find(kFrameBody, kFrameStart.size());
    if (body == std::string_view::npos) return false;
    i_ = body + kFrameBody.size();
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == '\r' || c == '\n') {
        ++i_;
      } else if (c == '<') {
        if (s_.substr(i_) == kFrameEnd) {
          if (inSpan_ || !started_) return false;
          finishDocument(out);
          return true;
        }
        if (!tag()) return false;
      } else if (!inSpan_) {
        if (c != ' ') return false;
        ++i_;
      } else if (c == '&') {
        if (!reference()) return false;
      } else {
        if (!text()) return false;
      }
    }
    return false;
  }

 private:
  enum class Last { None, SpanClose, Reopen };

  bool take(std::string_view t) {
    if (!s_.substr(i_).starts_with(t)) return false;
    i_ += t.size();
    return true;
  }

  /// The declarations of `<NAME style="...">`, after its opening text.
  bool styleValue(std::string_view& decl) {
    const std::size_t end = s_.find("\">", i_);
    if (end == std::string_view::npos) return false;
    decl = s_.substr(i_, end - i_);
    if (decl.find_first_of("<>\"\r\n") != std::string_view::npos) return false;
    i_ = end + 2;
    return true;
  }

  bool tag() {
    std::string_view decl;
    if (take("<span style=\"")) {
      SpanAttributes a;
      if (inSpan_ || !started_ || !styleValue(decl) || !parseSpan(decl, a)) return false;
      // The writer changes spans only between attributes that differ, and
      // opens the same attributes again after a div or a blockquote.
      if (!spanSeen_)
        span_ = a.format;
      else if (last_ == Last::SpanClose)
        span_ = sameAttributes(a.format, span_) ? a.twin : a.format;
      else if (SpanTag(a.format) != SpanTag(span_))
        span_ = a.format;
      spanSeen_ = true;
      inSpan_ = true;
      last_ = Last::None;
      return true;
    }
    if (take("</span>")) {
      if (!inSpan_) return false;
      inSpan_ = false;
      last_ = Last::SpanClose;
      return true;
    }
    if (take("<br />")) {
      if (!inSpan_) return false;
      endParagraph();
      return true;
    }
    if (inSpan_) return false;
    if (take("<div style=\"")) {
      if (!styleValue(decl)) return false;
      if (decl == "text-align:left;")
        align_ = taLeftJustify;
      else if (decl == "text-align:center;")
        align_ = taCenter;
      else if (decl == "text-align:right;")
        align_ = taRightJustify;
      else if (decl.empty())
        align_ = taJustify;
      else
        return false;
      started_ = true;
      last_ = Last::Reopen;
      return true;
    }
    if (take("</div>")) {
      last_ = Last::Reopen;
      return true;
    }
    if (take("<blockquote>")) {
      if (!started_ || ++level_ > kMaxLevel) return false;
      last_ = Last::Reopen;
      return true;
    }
    if (take("</blockquote>")) {
      if (--level_ < 0) return false;
      last_ = Last::Reopen;
      return true;
    }
    return false;
  }

  bool reference() {
    if (!take("&#")) return false;
    std::uint32_t n = 0;
    std::size_t digits = 0;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9' && digits < 8) {
      n = n * 10 + std::uint32_t(s_[i_] - '0');
      ++i_;
      ++digits;
    }
    if (digits == 0 || !take(";")) return false;
    // Below 256 the number is a 1252 byte, but for 128: the writer puts the
    // euro sign as its byte, so "&#128;" is the character U+0080 itself.
    char32_t cp =
        n < 0x100 && n != 0x80 ? decodeByte(1252, static_cast<unsigned char>(n)) : char32_t(n);
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == '\r' || cp == '\n')
      return false;
    scratch_.clear();
    appendUtf8(scratch_, cp);
    append(scratch_);
    return true;
  }

  bool text() {
    const std::size_t start = i_;
    while (i_ < s_.size()) {
      const auto c = static_cast<unsigned char>(s_[i_]);
      if (c == '<' || c == '&' || c == '\r' || c == '\n') break;
      // The writer puts no byte above 127 but the euro sign as it is, and
      // no NUL.
      if (c == 0 || c > 0x80) return false;
      ++i_;
    }
    std::string_view t = s_.substr(start, i_ - start);
    if (t.find('\x80') == std::string_view::npos) {
      append(t);
    } else {
      scratch_ = cp1252ToUtf8(t);
      append(scratch_);
    }
    return true;
  }

  void setParagraphFormat() {
    if (formatSet_) return;
    formatSet_ = true;
    cur_.format.alignment = align_;
    cur_.format.firstIndent = level_ * IndentStep * kTwipsPerPoint;
  }

  void append(std::string_view t) {
    setParagraphFormat();
    appendText(cur_, t, span_);
  }

  void endParagraph() {
    setParagraphFormat();
    cur_.mark = span_;
    done_.push_back(std::move(cur_));
    cur_ = Paragraph{};
    formatSet_ = false;
  }

  void finishDocument(std::vector<Paragraph>& out) {
    setParagraphFormat();
    cur_.mark = span_;
    done_.push_back(std::move(cur_));
    out = std::move(done_);
  }

  std::string_view s_;
  std::size_t i_ = 0;
  std::vector<Paragraph> done_;
  Paragraph cur_;
  bool formatSet_ = false;
  std::string scratch_;
  CharFormat span_;
  bool spanSeen_ = false;
  bool inSpan_ = false;
  bool started_ = false;  ///< the first div is open
  Last last_ = Last::None;
  TAlignment align_ = taLeftJustify;
  int level_ = 0;
};

}  // namespace

bool readExport(std::string_view bytes, std::vector<Paragraph>& out) {
  return Reader(bytes).read(out);
}

}  // namespace quillet::html
