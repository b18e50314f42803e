#include "formats/rtf/RtfRunBuilder.h"

#include <algorithm>

#include "util/ByteScan.h"
#include "util/Codepage.h"

namespace quillet {

namespace {

/// CharFormat's equality, with the cheap fields first: neighbouring runs
/// mostly differ in style or colour, rarely in face.
bool sameFormat(const CharFormat& a, const CharFormat& b) {
  return a.style == b.style && a.color == b.color && a.halfPoints == b.halfPoints &&
         a.name == b.name;
}

}  // namespace

void RtfRunBuilder::setFormat(const std::string& face, bool faceMayDiffer, int halfPoints,
                              TColor color, TFontStyles style) {
  const bool nameDiffers = faceMayDiffer && runFormat_.name != face;
  if (nameDiffers || runFormat_.halfPoints != halfPoints || runFormat_.color != color ||
      runFormat_.style != style) {
    flushMultiByte();
    flushRun();
    if (nameDiffers) runFormat_.name = face;
    runFormat_.halfPoints = halfPoints;
    runFormat_.color = color;
    runFormat_.style = style;
  }
}

void RtfRunBuilder::setCodepage(int codepage, SymbolFont glyphs) {
  if (codepage != codepage_ || glyphs != glyphs_) {
    flushMultiByte();  // in the page it was written in
    codepage_ = codepage;
    glyphs_ = glyphs;
  }
  if (highHalfPage_ != codepage_) {
    highHalfPage_ = codepage_;
    highHalf_ = singleByteHighHalf(codepage_);
  }
}

void RtfRunBuilder::deliverHeld() {
  if (!hasHeld_) return;
  deliver(held_, false);
  hasHeld_ = false;
}

void RtfRunBuilder::bytes(std::string_view bytes) {
  if (glyphs_ != SymbolFont::None) return symbolBytes(bytes);
  if (!highHalf_) {
    multiByte_.append(bytes);
    return;
  }
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t j = i + asciiPrefix(bytes.data() + i, bytes.size() - i);
    run_.append(bytes.data() + i, j - i);
    i = j;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0x80) {
      appendUtf8(run_, highHalf_[static_cast<unsigned char>(bytes[i]) - 0x80]);
      ++i;
    }
  }
}

void RtfRunBuilder::symbolBytes(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char32_t cp = symbolChar(glyphs_, b);
    if (cp == 0) cp = b < 0x80 || !highHalf_ ? decodeByte(1252, b) : highHalf_[b - 0x80];
    appendUtf8(run_, cp);
  }
}

void RtfRunBuilder::character(char32_t cp) {
  appendUtf8(run_, cp);
}

void RtfRunBuilder::utf8(std::string_view text) {
  flushMultiByte();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = text.find_first_of(std::string_view("\r\n\0", 3), i);
    if (j == std::string_view::npos) j = text.size();
    run_.append(text.data() + i, j - i);
    i = j + 1;
  }
}

void RtfRunBuilder::flushMultiByte() {
  if (multiByte_.empty()) return;
  const std::size_t before = run_.size();
  appendDecoded(run_, codepage_, multiByte_);
  multiByte_.clear();
  // Decoded line breaks and NULs are not text.
  const auto tail = run_.begin() + static_cast<std::ptrdiff_t>(before);
  run_.erase(
      std::remove_if(tail, run_.end(), [](char c) { return c == '\r' || c == '\n' || c == 0; }),
      run_.end());
}

// As appendText(), but the run's bytes change hands instead of being copied:
// run_ takes over an emptied buffer of an earlier paragraph.
void RtfRunBuilder::flushRun() {
  if (run_.empty()) return;
  std::vector<Run>& runs = cur_.runs;
  if (!runs.empty() && sameFormat(runs.back().format, runFormat_)) {
    runs.back().text.append(run_);
    run_.clear();
    return;
  }
  Run& r = runs.emplace_back();
  r.format = runFormat_;
  r.text.swap(run_);
  if (!spareText_.empty()) {
    run_.swap(spareText_.back());
    spareText_.pop_back();
  }
}

void RtfRunBuilder::endParagraph(const ParaFormat& format, const CharFormat& mark) {
  flushRun();
  cur_.format = format;
  cur_.mark = mark;
  std::swap(held_, cur_);  // cur_ is now the emptied paragraph delivered last
  hasHeld_ = true;
}

void RtfRunBuilder::finish(const ParaFormat& format, const CharFormat& mark) {
  flushRun();
  if (hasHeld_ && cur_.runs.empty()) return deliver(held_, true);
  deliverHeld();
  cur_.format = format;
  cur_.mark = mark;
  deliver(cur_, true);
}

void RtfRunBuilder::deliver(Paragraph& p, bool last) {
  if (beforeFirst_) {
    beforeFirst_();
    beforeFirst_ = nullptr;
  }
  if (last)
    sink_.finish(p);
  else
    sink_.paragraph(p);
  recycle(p);
}

void RtfRunBuilder::recycle(Paragraph& p) {
  // A bounded stock: enough for the runs of ordinary paragraphs.
  constexpr std::size_t kMaxSpare = 256;
  for (Run& r : p.runs) {
    if (spareText_.size() >= kMaxSpare) break;
    if (r.text.capacity() <= std::string().capacity()) continue;
    r.text.clear();
    spareText_.push_back(std::move(r.text));
  }
  p.runs.clear();
  p.format = ParaFormat{};
  p.mark = CharFormat{};
}

}  // namespace quillet
