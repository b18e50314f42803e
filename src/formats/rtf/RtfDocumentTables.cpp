#include "formats/rtf/RtfDocumentTables.h"

#include <algorithm>

#include "formats/rtf/RtfCharsets.h"
#include "util/Codepage.h"

namespace quillet {

void RtfDocumentTables::setDocCodepage(int codepage) {
  docCodepage_ = codepage;
  ++version_;
}

void RtfDocumentTables::setDefaultFont(int index) {
  deff_ = index;
  ++version_;
}

void RtfDocumentTables::fontWord(RtfWord id, bool hasParam, int param) {
  if (id == RtfWord::F) {
    commitFont();
    entryIndex_ = hasParam ? param : 0;
    entry_ = RtfFont{};
    raw_.clear();
  } else if (id == RtfWord::Fcharset && entryIndex_ >= 0 && entry_.codepage == 0) {
    entry_.codepage = codepageOfCharset(param);
    entry_.symbolCharset = param == 2;
  } else if (id == RtfWord::Cpg && entryIndex_ >= 0 && param > 0) {
    entry_.codepage = param;
  }
}

// "\fN ... Name;" entries, each often in a group of its own.
void RtfDocumentTables::fontText(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t semi = bytes.find(';');
    fontNameBytes(bytes.substr(0, semi));
    if (semi == std::string_view::npos) return;
    commitFont();
    entryIndex_ = -1;
    bytes.remove_prefix(semi + 1);
  }
}

void RtfDocumentTables::fontNameBytes(std::string_view bytes) {
  if (entryIndex_ >= 0) raw_.append(bytes);
}

void RtfDocumentTables::fontNameChar(char32_t cp) {
  if (entryIndex_ < 0) return;
  flushFontName();
  appendUtf8(entry_.name, cp);
}

void RtfDocumentTables::flushFontName() {
  if (raw_.empty()) return;
  const int cp = entry_.codepage > 0 ? entry_.codepage : docCodepage_;
  appendDecoded(entry_.name, cp, raw_);  // whole, so that byte pairs stay together
  raw_.clear();
}

void RtfDocumentTables::commitFont() {
  if (entryIndex_ < 0) return;
  flushFontName();
  std::string& name = entry_.name;
  // Face names hold no control characters (a stray tab, a NUL) and no
  // surrounding blanks.
  name.erase(std::remove_if(name.begin(), name.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
             name.end());
  const auto notSpace = [](char c) { return c != ' '; };
  name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
  name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
  if (!name.empty()) {
    // Symbol, Wingdings and Webdings have no other character set: writers
    // that declare them with another (or none) still mean their glyphs.
    entry_.glyphs = entry_.symbolCharset ? symbolCharsetFontOf(name) : symbolFontOf(name);
    entry_.privateUse = entry_.glyphs;
    fonts_[entryIndex_] = entry_;
    entry_.name.clear();
    ++version_;
  }
}

void RtfDocumentTables::startColorTable() {
  red_ = green_ = blue_ = 0;
  colorGiven_ = false;
}

void RtfDocumentTables::colorWord(RtfWord id, int param) {
  if (id != RtfWord::Red && id != RtfWord::Green && id != RtfWord::Blue) return;
  const int v = std::clamp(param, 0, 255);
  (id == RtfWord::Red ? red_ : id == RtfWord::Green ? green_ : blue_) = v;
  colorGiven_ = true;
}

void RtfDocumentTables::colorText(std::string_view bytes) {
  for (char c : bytes) {
    if (c != ';') continue;
    colors_.push_back(colorGiven_ ? static_cast<TColor>(red_ | (green_ << 8) | (blue_ << 16))
                                  : clWindowText);
    red_ = green_ = blue_ = 0;
    colorGiven_ = false;
    ++version_;
  }
}

const RtfFont* RtfDocumentTables::find(int index) const {
  auto it = fonts_.find(index == kRtfDefaultFont ? deff_ : index);
  if (it == fonts_.end() && index != kRtfDefaultFont) it = fonts_.find(deff_);
  return it == fonts_.end() ? nullptr : &it->second;
}

const std::string& RtfDocumentTables::faceOf(int index) const {
  static const std::string fallback = CharFormat{}.name;
  const RtfFont* f = find(index);
  return f ? f->name : fallback;
}

int RtfDocumentTables::codepageOf(int index) const {
  const RtfFont* f = find(index);
  return f && f->codepage > 0 ? f->codepage : docCodepage_;
}

TColor RtfDocumentTables::colorOf(int index) const {
  if (index <= 0 || static_cast<std::size_t>(index) >= colors_.size()) return clWindowText;
  return colors_[static_cast<std::size_t>(index)];
}

RtfTables RtfDocumentTables::tables() const {
  RtfTables t;
  t.fonts.push_back(faceOf(kRtfDefaultFont));
  for (const auto& [index, font] : fonts_) {
    if (std::find(t.fonts.begin(), t.fonts.end(), font.name) == t.fonts.end())
      t.fonts.push_back(font.name);
    t.declared.push_back({index, font.name, codepageOf(index), font.symbolCharset});
  }
  t.colors.push_back(clWindowText);
  for (TColor c : colors_)
    if (std::find(t.colors.begin(), t.colors.end(), c) == t.colors.end()) t.colors.push_back(c);
  return t;
}

}  // namespace quillet
