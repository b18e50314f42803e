#include "formats/epub/StyleClasses.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "formats/html/StyleVocabulary.h"

namespace quillet::epub {

namespace {

bool sameAttributes(const CharFormat& a, const CharFormat& b) {
  return a.color == b.color && a.halfPoints == b.halfPoints && a.style == b.style &&
         a.name == b.name;
}

/// UTF-8 characters: the bytes that are not continuation bytes (10xxxxxx),
/// eight bytes at a time.
std::size_t characters(const std::string& utf8) {
  std::size_t continuation = 0, i = 0;
  for (; i + 8 <= utf8.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, utf8.data() + i, 8);
    continuation += std::size_t(std::popcount((w & ~(w << 1)) & 0x8080808080808080ULL));
  }
  for (; i < utf8.size(); ++i) continuation += (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80;
  return utf8.size() - continuation;
}

bool hasWord(const std::string& lowered, const char* word) {
  return lowered.find(word) != std::string::npos;
}

/// A size relative to the body's, as em: "1.2em".
std::string relativeSize(int halfPoints, int bodyHalfPoints) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3gem", double(halfPoints) / double(bodyHalfPoints));
  return buf;
}

}  // namespace

void BodyCounter::add(const Run& r) {
  const std::size_t n = characters(r.text);
  if (!lastFace_ || *lastFace_ != r.format.name) {
    auto it = faces_.try_emplace(r.format.name, 0).first;
    lastFace_ = &it->first;
    lastFaceCount_ = &it->second;
  }
  *lastFaceCount_ += n;
  sizes_[r.format.halfPoints] += n;
}

BodyText BodyCounter::body() const {
  BodyText body;
  // Ties go to the smaller size and the face that sorts first, so that the
  // same document always gives the same book.
  std::size_t most = 0;
  for (const auto& [face, n] : faces_)
    if (n > most || (n == most && n > 0 && face < body.face)) {
      most = n;
      body.face = face;
    }
  most = 0;
  for (const auto& [size, n] : sizes_)
    if (n > most || (n == most && n > 0 && size < body.halfPoints)) {
      most = n;
      body.halfPoints = size;
    }
  if (body.halfPoints <= 0) body.halfPoints = kDefaultFontPoints * 2;
  return body;
}

std::string genericFamilyOf(const std::string& face) {
  std::string family = GenericFamily(face);
  if (!family.empty()) return family;
  std::string lowered = face;
  for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* w : {"mono", "courier", "consol", "typewriter", "code"})
    if (hasWord(lowered, w)) return "monospace";
  if (hasWord(lowered, "sans")) return "sans-serif";
  for (const char* w : {"serif", "times", "georgia", "garamond", "cambria", "palatino", "roman",
                        "baskerville", "book", "minion", "caslon", "bodoni", "mincho", "song"})
    if (hasWord(lowered, w)) return "serif";
  for (const char* w : {"arial", "helvetica", "calibri", "verdana", "tahoma", "segoe", "gothic",
                        "liberation sans", "dejavu sans", "open sans", "roboto", "noto sans"})
    if (hasWord(lowered, w)) return "sans-serif";
  return {};
}

std::string spanDeclarations(const CharFormat& f, const BodyText& body) {
  std::string out;
  // Automatic and black text is the reader's text colour (light in night
  // mode); any other colour is the author's.
  if (f.color != clWindowText) {
    const std::string hex = HTMLColor(f.color);
    if (hex != "000000") out += "color:#" + hex + ";";
  }
  if (f.name != body.face) {
    const std::string family = genericFamilyOf(f.name);
    if (!family.empty() && family != genericFamilyOf(body.face))
      out += "font-family:" + family + ";";
  }
  if (f.halfPoints != body.halfPoints && f.halfPoints > 0)
    out += "font-size:" + relativeSize(f.halfPoints, body.halfPoints) + ";";
  if (f.style & fsBold) out += "font-weight:bold;";
  if (f.style & fsItalic) out += "font-style:italic;";
  // One declaration for both lines: a second text-decoration would replace
  // the first.
  if ((f.style & fsUnderline) && (f.style & fsStrikeOut))
    out += "text-decoration:underline line-through;";
  else if (f.style & fsUnderline)
    out += "text-decoration:underline;";
  else if (f.style & fsStrikeOut)
    out += "text-decoration:line-through;";
  return out;
}

std::string paragraphDeclarations(const ParaFormat& f, ParagraphRole role, bool indented,
                                  bool spaced) {
  std::string out;
  // Left is the reading system's own start; headings say theirs, as readers'
  // default styles often centre them.
  if (f.alignment == taJustify)
    out += "text-align:justify;";
  else if (f.alignment != taLeftJustify || role == ParagraphRole::Heading)
    out += AlignmentDeclaration(f.alignment);
  switch (role) {
    case ParagraphRole::Prose:
      if (indented) out += "text-indent:1.5em;";
      if (spaced) out += "margin-top:0.8em;";
      break;
    case ParagraphRole::Break:
      out += "margin:0.8em 0;";  // a scene break is a pause on the page too
      break;
    case ParagraphRole::Flush:
    case ParagraphRole::Other:
      if (spaced) out += "margin-top:0.8em;";
      break;
    case ParagraphRole::Empty:
      // The space between paragraphs stands for the empty lines.
      if (spaced) out += "display:none;";
      break;
    case ParagraphRole::Heading:
      break;
  }
  return out;
}

const std::string& StyleClasses::spanClass(const CharFormat& f) {
  for (std::size_t k = 0; k < recentCount_; ++k)
    if (sameAttributes(recent_[k].format, f)) return entries_[recent_[k].entry].name;
  std::string key = "c" + std::to_string(f.color) + '/' + std::to_string(f.halfPoints) + '/' +
                    std::to_string(f.style) + '/' + f.name;
  auto [it, added] = classes_.try_emplace(std::move(key), entries_.size());
  if (added)
    entries_.push_back({true, f, {}, ParagraphRole::Prose, "c" + std::to_string(++spans_)});
  Recent& slot = recent_[nextRecent_];
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  recentCount_ = std::min(recentCount_ + 1, recent_.size());
  slot.format = f;
  slot.entry = it->second;
  return entries_[it->second].name;
}

const std::string& StyleClasses::paragraphClass(const ParaFormat& f, ParagraphRole role) {
  // Indents are blockquotes and right indents are the reader's margins:
  // only the alignment tells paragraphs of one role apart.
  std::string key = "p" + std::to_string(int(f.alignment)) + '/' + std::to_string(int(role));
  auto [it, added] = classes_.try_emplace(std::move(key), entries_.size());
  if (added) entries_.push_back({false, {}, f, role, "p" + std::to_string(++paragraphs_)});
  return entries_[it->second].name;
}

std::string StyleClasses::stylesheet(const BodyText& body, bool indented, bool spaced) const {
  // Paragraphs follow each other without space unless the book spaces them;
  // heading elements take their size and weight from their runs, which are
  // sized from the body, and keep a line's space below; an indent step is a
  // blockquote.
  std::string css =
      "p, h1, h2 { margin: 0; }\n"
      "h1, h2 { font-size: 1em; font-weight: normal; margin-bottom: 0.8em; }\n"
      "blockquote { margin: 0 0 0 2em; }\n";
  for (const Entry& e : entries_) {
    const std::string declarations = e.span
                                         ? spanDeclarations(e.chars, body)
                                         : paragraphDeclarations(e.para, e.role, indented, spaced);
    if (declarations.empty()) continue;
    css += '.' + e.name + " { " + declarations + " }\n";
  }
  return css;
}

}  // namespace quillet::epub
