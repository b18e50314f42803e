#include "formats/rtf/RtfWriter.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "formats/rtf/RtfControlWords.h"
#include "formats/rtf/RtfLanguages.h"
#include "formats/rtf/SymbolFonts.h"
#include "util/ByteScan.h"
#include "util/Codepage.h"

namespace quillet {

namespace {

/// Output is handed on in blocks of this size: large enough that the calls
/// do not count, small enough to stay in the processor's cache.
constexpr std::size_t kBlock = 256 << 10;
/// Lines are broken at the first chance after this many characters.
constexpr std::size_t kLineLength = 120;

/// Bytes not written as they are: anything but printable ASCII, and the
/// three that RTF escapes. Text is mostly long stretches of the others.
constexpr ByteSet kNotPlain = ByteSet::of("\\{}").orControls().orFrom(0x80);

/// From 0xD6 up: the lead bytes of code points from U+0580 on, below which
/// no script needs an associated font.
constexpr ByteSet kFromU0580 = ByteSet{}.orFrom(0xD6);

/// Face names compare equal far more often than not (a document tends to
/// use one face), and most are 8 to 16 bytes: two loads each decide.
bool sameName(const std::string& a, const std::string& b) {
  const std::size_t n = a.size();
  if (n != b.size()) return false;
  if (n < 8 || n > 16) return std::memcmp(a.data(), b.data(), n) == 0;
  std::uint64_t a0, a1, b0, b1;
  std::memcpy(&a0, a.data(), 8);
  std::memcpy(&b0, b.data(), 8);
  std::memcpy(&a1, a.data() + n - 8, 8);
  std::memcpy(&b1, b.data() + n - 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

}  // namespace

namespace {

/// Classes of characters other than ScriptBits: Latin (and every other
/// script written with \f alone), and characters of no script (digits,
/// punctuation, spaces, symbols), which readers show in the script of the
/// character before them.
constexpr std::uint8_t kLatin = 0;
constexpr std::uint8_t kWeak = 4;

std::uint8_t scriptOf(char32_t c) {
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? kLatin : kWeak;
  if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) ||
      (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF) ||
      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
      (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF))
    return kEastAsianScript;
  if ((c >= 0x0590 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x0FFF) ||
      (c >= 0x1780 && c <= 0x17FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
    return kComplexScript;
  if (c <= 0xBF || c == 0xD7 || c == 0xF7 || (c >= 0x2000 && c <= 0x2BFF) ||
      (c >= 0x1F000 && c <= 0x1FAFF))  // emoji and pictographs
    return kWeak;
  return kLatin;
}

/// The script a reader shows the characters of no script at the end of
/// `utf8` in: that of its last character of a script, or `before` when it
/// has none.
std::uint8_t scriptAtEnd(std::string_view utf8, std::uint8_t before) {
  std::size_t end = utf8.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
    std::size_t i = start;
    const std::uint8_t s = scriptOf(nextUtf8(utf8.substr(0, end), i));
    if (s != kWeak) return s;
    end = start;
  }
  return before;
}

/// True when `utf8` starts with a character of no script.
bool startsWeak(std::string_view utf8) {
  std::size_t i = 0;
  return !utf8.empty() && scriptOf(nextUtf8(utf8, i)) == kWeak;
}

}  // namespace

std::uint8_t scriptsIn(std::string_view utf8) {
  std::uint8_t found = 0;
  std::size_t i = 0;
  while (found != (kEastAsianScript | kComplexScript | kGlyphForm)) {
    i += prefixUntil<kFromU0580>(utf8.data() + i, utf8.size() - i);
    if (i >= utf8.size()) break;
    const char32_t c = nextUtf8(utf8, i);
    const std::uint8_t s = scriptOf(c);
    if (s == kEastAsianScript || s == kComplexScript)
      found |= s;
    else if (c >= 0xF020 && c <= 0xF0FF)
      found |= kGlyphForm;
  }
  return found;
}

namespace {

void addColor(RtfTables& t, TColor c) {
  for (TColor k : t.colors)
    if (k == c) return;
  t.colors.push_back(c);
}

void addFormat(RtfTables& t, const CharFormat& f, std::string& lastName) {
  if (!sameName(f.name, lastName)) {
    bool known = false;
    for (const std::string& n : t.fonts) known = known || n == f.name;
    if (!known) t.fonts.push_back(f.name);
    lastName = f.name;
  }
  addColor(t, f.color);
}

}  // namespace

RtfTables rtfTablesOf(const Document& doc) {
  RtfTables t;
  t.colors.push_back(clWindowText);
  std::string lastName;
  lastName.push_back('\0');  // matches no face
  for (const Paragraph& p : doc.paragraphs) {
    for (const Run& r : p.runs) addFormat(t, r.format, lastName);
    addFormat(t, p.mark, lastName);
  }
  return t;
}

void writeRtf(const Document& doc, ByteSink& out) {
  RtfWriter w(out, rtfTablesOf(doc), &doc.info);
  for (std::size_t i = 0; i < doc.paragraphs.size(); ++i)
    w.write(doc.paragraphs[i], i + 1 == doc.paragraphs.size());
}

std::string writeRtf(const Document& doc) {
  // Growing the string block by block would copy it and touch fresh memory
  // again at every doubling. Prose comes out about a fifth larger than its
  // text; the reservation leaves room for much more formatting than that,
  // and memory reserved but never written costs nothing.
  std::size_t text = 0, runs = 0;
  for (const Paragraph& p : doc.paragraphs) {
    runs += p.runs.size();
    for (const Run& r : p.runs) text += r.text.size();
  }
  StringSink sink;
  sink.data.reserve(text + text / 2 + 64 * runs + 64 * doc.paragraphs.size() + 4096);
  writeRtf(doc, sink);
  return std::move(sink.data);
}

RtfWriter::RtfWriter(ByteSink& out, const RtfTables& tables, const DocumentInfo* details)
    : out_(out) {
  buf_.reserve(kBlock + 4096);
  header(tables, details && !details->empty() ? details : nullptr);
}

RtfWriter::~RtfWriter() = default;

void RtfWriter::header(const RtfTables& tables, const DocumentInfo* details) {
  buf_.append("{");
  word(rtfWordName(RtfWord::Rtf), 1);
  word(rtfWordName(RtfWord::Ansi));
  word(rtfWordName(RtfWord::Ansicpg), 1252);
  word(rtfWordName(RtfWord::Deff), 0);
  word(rtfWordName(RtfWord::Uc), 1);
  if (details) {
    if (const int lcid = rtfLanguageOf(details->language);
        lcid != 0 && languageTagOfRtf(lcid) == details->language)
      word(rtfWordName(RtfWord::Deflang), lcid);
  }
  buf_.append("{");
  word(rtfWordName(RtfWord::Fonttbl));
  std::vector<std::string> faces = tables.fonts;
  if (faces.empty()) faces.push_back(CharFormat{}.name);
  for (const std::string& face : faces) {
    if (fonts_.count(face)) continue;
    const int index = static_cast<int>(fonts_.size());
    fonts_.emplace(face, index);
    glyphFaces_.push_back(symbolFontOf(face) != SymbolFont::None);
    buf_.append("{");
    word(rtfWordName(RtfWord::F), index);
    word(rtfWordName(RtfWord::Fnil));
    word(rtfWordName(RtfWord::Fcharset), 0);
    // A ';' inside the name would end it: write it as \'3b.
    std::size_t start = 0;
    for (std::size_t semi = face.find(';');; semi = face.find(';', start)) {
      text(std::string_view(face).substr(start, semi - start));
      if (semi == std::string::npos) break;
      hex(';');
      start = semi + 1;
    }
    buf_.append(";}");
    needSpace_ = false;
  }
  buf_.append("}\r\n{");
  col_ = 1;
  word(rtfWordName(RtfWord::Colortbl));
  buf_.append(" ;");
  colors_.emplace(clWindowText, 0);
  int index = 1;
  for (TColor c : tables.colors) {
    if (colors_.count(c)) continue;
    colors_.emplace(c, index++);
    word(rtfWordName(RtfWord::Red), c & 0xFF);
    word(rtfWordName(RtfWord::Green), (c >> 8) & 0xFF);
    word(rtfWordName(RtfWord::Blue), (c >> 16) & 0xFF);
    buf_.push_back(';');
    needSpace_ = false;
  }
  buf_.append("}\r\n");
  col_ = 0;
  if (details) this->details(*details);
  word(rtfWordName(RtfWord::Pard));
  word(rtfWordName(RtfWord::Plain));
}

void RtfWriter::word(std::string_view name) {
  if (col_ >= kLineLength) {
    buf_.append("\r\n");
    col_ = 0;
  }
  buf_.push_back('\\');
  buf_.append(name);
  col_ += 1 + name.size();
  needSpace_ = true;
}

void RtfWriter::word(std::string_view name, long long value) {
  word(name);
  char num[24];
  const auto r = std::to_chars(num, num + sizeof num, value);
  buf_.append(num, r.ptr);
  col_ += static_cast<std::size_t>(r.ptr - num);
}

void RtfWriter::write(const Paragraph& p, bool last) {
  setPara(p.format);
  // Characters of no script at the start of a run show, in LibreOffice, in
  // the script of the text before them: after East Asian or complex-script
  // text they need the run's face (and size) as associated properties too.
  std::uint8_t before = kLatin;
  for (const Run& r : p.runs) {
    std::uint8_t scripts = scriptsIn(r.text);
    if (before != kLatin && startsWeak(r.text)) scripts |= before;
    setChar(r.format, scripts);
    if (static_cast<std::size_t>(font_) < glyphFaces_.size() && glyphFaces_[font_])
      glyphFaceText(r.text);
    else
      text(r.text);
    before = scripts != 0 ? scriptAtEnd(r.text, before) : kLatin;
  }
  // The paragraph mark carries the attributes of the break.
  setChar(p.mark, 0);
  word(rtfWordName(RtfWord::Par));
  buf_.append("\r\n");
  col_ = 0;
  needSpace_ = false;
  if (last) {
    buf_.append("}\r\n");
    flush();
  } else if (buf_.size() >= kBlock) {
    flush();
  }
}

void RtfWriter::setPara(const ParaFormat& f) {
  if (f == para_) return;
  para_ = f;
  word(rtfWordName(RtfWord::Pard));
  switch (f.alignment) {
    case taRightJustify:
      word(rtfWordName(RtfWord::Qr));
      break;
    case taCenter:
      word(rtfWordName(RtfWord::Qc));
      break;
    case taJustify:
      word(rtfWordName(RtfWord::Qj));
      break;
    default:
      break;
  }
  // The model's first-line indent is \li + \fi and its offset is -\fi.
  const long long fi = -static_cast<long long>(f.offset);
  const long long li = static_cast<long long>(f.firstIndent) + f.offset;
  if (fi != 0) word(rtfWordName(RtfWord::Fi), fi);
  if (li != 0) word(rtfWordName(RtfWord::Li), li);
  if (f.rightIndent != 0) word(rtfWordName(RtfWord::Ri), f.rightIndent);
}

void RtfWriter::setChar(const CharFormat& f, std::uint8_t scripts) {
  const int font = fontIndex(f.name);
  // Readers take \f and \fs for Latin text only (East Asian text takes
  // \fs too): other scripts get the face, and complex scripts the size and
  // style, as associated properties, which last until written again. The
  // words end in \loch and \ltrch, so that the \f after them is Latin.
  if ((scripts & kEastAsianScript) && font != eastAsianFont_) {
    word(rtfWordName(RtfWord::Hich));
    word(rtfWordName(RtfWord::Af), font);
    word(rtfWordName(RtfWord::Dbch));
    word(rtfWordName(RtfWord::Af), font);
    word(rtfWordName(RtfWord::Loch));
    eastAsianFont_ = associatedFont_ = font;
  }
  const TFontStyles boldItalic = f.style & (fsBold | fsItalic);
  // A glyph form is read in the associated face when its own has no glyph
  // for it: one left over from another run (a symbol face) must not apply.
  const bool foreignAssociated =
      (scripts & kGlyphForm) && associatedFont_ >= 0 && associatedFont_ != font;
  if (((scripts & kComplexScript) && (font != complexFont_ || f.halfPoints != complexHalfPoints_ ||
                                      boldItalic != complexStyle_)) ||
      foreignAssociated) {
    word(rtfWordName(RtfWord::Rtlch));
    word(rtfWordName(RtfWord::Af), complexFont_ = associatedFont_ = font);
    word(rtfWordName(RtfWord::Afs), complexHalfPoints_ = f.halfPoints);
    if (boldItalic & fsBold)
      word(rtfWordName(RtfWord::Ab));
    else
      word(rtfWordName(RtfWord::Ab), 0);
    if (boldItalic & fsItalic)
      word(rtfWordName(RtfWord::Ai));
    else
      word(rtfWordName(RtfWord::Ai), 0);
    complexStyle_ = boldItalic;
    word(rtfWordName(RtfWord::Ltrch));
  }
  if (font != font_) word(rtfWordName(RtfWord::F), font_ = font);
  if (f.halfPoints != halfPoints_) word(rtfWordName(RtfWord::Fs), halfPoints_ = f.halfPoints);
  const int color = colorIndex(f.color);
  if (color != color_) word(rtfWordName(RtfWord::Cf), color_ = color);
  const TFontStyles changed = f.style ^ style_;
  if (changed) {
    const auto toggle = [&](FontStyle bit, RtfWord on) {
      if (!(changed & bit)) return;
      if (f.style & bit)
        word(rtfWordName(on));
      else if (bit == fsUnderline)
        word(rtfWordName(RtfWord::Ulnone));
      else
        word(rtfWordName(on), 0);
    };
    toggle(fsBold, RtfWord::B);
    toggle(fsItalic, RtfWord::I);
    toggle(fsUnderline, RtfWord::Ul);
    toggle(fsStrikeOut, RtfWord::Strike);
    style_ = f.style;
  }
}

void RtfWriter::text(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i + prefixUntil<kNotPlain>(s.data() + i, s.size() - i);
    if (j > i) plain(s.substr(i, j - i));
    if (j == s.size()) break;
    const auto c = static_cast<unsigned char>(s[j]);
    if (c == '\\' || c == '{' || c == '}') {
      const char esc[2] = {'\\', static_cast<char>(c)};
      needSpace_ = false;
      buf_.append(esc, 2);
      col_ += 2;
      i = j + 1;
    } else if (c == '\t') {
      word(rtfWordName(RtfWord::Tab));
      i = j + 1;
    } else if (c < 0x80) {
      hex(c);
      i = j + 1;
    } else {
      const char32_t cp = nextUtf8(s, j);
      const int b = encodeCp1252(cp);
      if (b >= 0)
        hex(static_cast<unsigned char>(b));
      else
        unicode(cp);
      i = j;
    }
  }
}

void RtfWriter::glyphFaceText(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t cp = nextUtf8(s, i);
    if (cp == '\t')
      word(rtfWordName(RtfWord::Tab));
    else
      unicode(cp);
  }
}

void RtfWriter::plain(std::string_view s) {
  if (needSpace_) {
    buf_.push_back(' ');
    ++col_;
    needSpace_ = false;
  }
  while (col_ + s.size() > kLineLength) {
    // Break after a space: the space stays text, the line break is ignored.
    const std::size_t from = kLineLength > col_ ? kLineLength - col_ : 0;
    const std::size_t space = s.find(' ', from);
    if (space == std::string_view::npos) break;
    buf_.append(s.substr(0, space + 1));
    buf_.append("\r\n");
    col_ = 0;
    s.remove_prefix(space + 1);
  }
  buf_.append(s);
  col_ += s.size();
}

void RtfWriter::hex(unsigned char b) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const char esc[4] = {'\\', '\'', kDigits[b >> 4], kDigits[b & 15]};
  needSpace_ = false;
  buf_.append(esc, 4);
  col_ += 4;
}

void RtfWriter::unicode(char32_t cp) {
  const auto one = [&](long long unit) {
    // \u takes a signed 16-bit number.
    word(rtfWordName(RtfWord::U), unit > 32767 ? unit - 65536 : unit);
    buf_.push_back('?');
    ++col_;
    needSpace_ = false;
  };
  if (cp >= 0x10000) {
    one(0xD800 + ((cp - 0x10000) >> 10));
    one(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    one(cp);
  }
}

int RtfWriter::fontIndex(const std::string& name) {
  if (lastName_ && sameName(*lastName_, name)) return lastFont_;
  const auto it = fonts_.find(name);
  lastFont_ = it == fonts_.end() ? 0 : it->second;
  lastName_ = it == fonts_.end() ? nullptr : &it->first;
  return lastFont_;
}

int RtfWriter::colorIndex(TColor c) {
  if (c == lastColor_) return lastColorIndex_;
  const auto it = colors_.find(c);
  lastColor_ = c;
  lastColorIndex_ = it == colors_.end() ? 0 : it->second;
  return lastColorIndex_;
}

void RtfWriter::flush() {
  if (buf_.empty()) return;
  out_.write(buf_);
  buf_.clear();
}

}  // namespace quillet
