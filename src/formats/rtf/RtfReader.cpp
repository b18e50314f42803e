#include "formats/rtf/RtfReader.h"

#include <algorithm>
#include <cstdint>

#include "formats/rtf/RtfReaderState.h"
#include "util/ByteScan.h"
#include "util/Codepage.h"
#include "util/Errors.h"

namespace quillet {

namespace rtfreader {

void Reader::run() {
  for (;;) {
    const RtfToken t = tokens_.next();
    if (skipDepth_ > 0) {
      if (t.kind == RtfTokenKind::GroupOpen) {
        ++skipDepth_;
      } else if (t.kind == RtfTokenKind::GroupClose) {
        if (--skipDepth_ == 0 && !closeGroup()) return;
      } else if (t.kind == RtfTokenKind::End) {
        break;
      }
      continue;
    }
    const bool star = star_;
    star_ = false;
    if (t.kind != RtfTokenKind::Text && t.kind != RtfTokenKind::Hex) runs_.flushMultiByte();
    switch (t.kind) {
      case RtfTokenKind::End:
        finishDocument();
        return;
      case RtfTokenKind::GroupOpen:
        openGroup();
        break;
      case RtfTokenKind::GroupClose:
        if (!closeGroup()) return;
        break;
      case RtfTokenKind::Word:
        if (star && !findRtfWord(t.text))
          skipGroup();
        else
          word(t);
        break;
      case RtfTokenKind::Symbol:
        symbol(t.value);
        break;
      case RtfTokenKind::Hex:
        hexByte(t.value);
        break;
      case RtfTokenKind::Text:
        text(t.text);
        break;
      case RtfTokenKind::Bin:
        skipFallback(1);
        break;
    }
  }
  finishDocument();
}

void Reader::openGroup() {
  skipCount_ = 0;
  if (stack_.size() >= static_cast<std::size_t>(kMaxRtfDepth)) throw failedToLoadStream();
  stack_.push_back(state_);
}

bool Reader::closeGroup() {
  skipCount_ = 0;
  if (stack_.empty()) return true;  // a stray brace before the document's group
  // A field ends with the group that began it, not with a group inside it.
  if (state_.dest == Dest::InfoText &&
      !(stack_.back().dest == Dest::InfoText && stack_.back().infoField == state_.infoField))
    details_.endField(state_.infoField);
  if (state_.dest == Dest::FontTable) tables_.endFontGroup();
  if (state_.dest == Dest::StyleSheet && stack_.size() <= styleSheetDepth_ + 1) styles_.endEntry();
  while (!fields_.empty() && fields_.back().depth >= stack_.size()) endField();
  if (stack_.size() == 1) {
    finishDocument();
    return false;
  }
  state_ = stack_.back();
  stack_.pop_back();
  return true;
}

void Reader::text(std::string_view bytes) {
  bytes.remove_prefix(skipFallback(bytes.size()));
  if (bytes.empty()) return;
  switch (state_.dest) {
    case Dest::Text:
      return putBytes(bytes);
    case Dest::FontTable:
      return tables_.fontText(bytes);
    case Dest::ColorTable:
      return tables_.colorText(bytes);
    case Dest::StyleSheet:
      for (char c : bytes)
        if (c == ';') styles_.endEntry();
      return;
    case Dest::FieldInst:
      if (!fields_.empty() && fields_.back().instruction.size() < kMaxInstruction)
        fields_.back().instruction.append(
            bytes.substr(0, kMaxInstruction - fields_.back().instruction.size()));
      return;
    case Dest::Upr:
    case Dest::Info:
    case Dest::UserProps:
    case Dest::Cover:
      return;
    case Dest::InfoText:
      return detailsText(bytes);
    case Dest::CoverPicture:
      return details_.coverHex(bytes);
  }
}

void Reader::hexByte(unsigned char b) {
  if (skipFallback(1)) return;
  // A line break or NUL written as \'hh is not text.
  if (b == '\r' || b == '\n' || b == 0) return;
  const char c = static_cast<char>(b);
  if (state_.dest == Dest::FontTable)
    tables_.fontNameBytes(std::string_view(&c, 1));  // \'3b is a ';' of the name
  else if (state_.dest == Dest::Text)
    putBytes(std::string_view(&c, 1));
  else if (state_.dest == Dest::FieldInst)
    text(std::string_view(&c, 1));
  else if (state_.dest == Dest::InfoText)
    detailsText(std::string_view(&c, 1));
}

void Reader::putBytes(std::string_view bytes) {
  if (state_.chars.hidden) return;
  startContent();
  syncFormat();
  runs_.bytes(bytes);
}

void Reader::putChar(char32_t cp) {
  if (state_.dest != Dest::Text || state_.chars.hidden) return;
  startContent();
  syncFormat();
  runs_.character(cp);
}

void Reader::unicode(int param) {
  skipCount_ = state_.uc;
  if (state_.dest == Dest::ColorTable || state_.dest == Dest::Upr) return;
  if (state_.dest == Dest::Text && state_.chars.hidden) return;
  const long v = param < 0 ? param + 65536L : param;
  char32_t cp = v >= 0 && v <= 0xFFFF ? static_cast<char32_t>(v) : 0xFFFD;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (highSurrogate_) {
      const char32_t lone = 0xFFFD;
      highSurrogate_ = 0;
      if (state_.dest == Dest::Text) putChar(lone);
    }
    highSurrogate_ = cp;
    return;
  }
  if (cp >= 0xDC00 && cp <= 0xDFFF) {
    cp = highSurrogate_ ? 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00) : 0xFFFD;
    highSurrogate_ = 0;
  }
  if (cp == 0 || cp == '\r' || cp == '\n') return;
  // A zero-width no-break space (a byte-order mark some writers leave in the
  // text) shows nothing and the editor cannot hold it: drop it here so the
  // program and the converter see the same text.
  if (cp == 0xFEFF) return;
  if (state_.dest == Dest::FontTable) {
    return tables_.fontNameChar(cp);
  }
  if (state_.dest == Dest::InfoText) return detailsChar(cp);
  // A glyph of a symbol font in its private-use form; Word also writes
  // them in a text face with the symbol font as the associated one.
  if (cp >= 0xF020 && cp <= 0xF0FF) {
    const RtfFont* f = tables_.find(state_.chars.font);
    const RtfFont* a =
        state_.chars.associatedFont >= 0 ? tables_.find(state_.chars.associatedFont) : nullptr;
    if (const char32_t mapped = f ? symbolChar(f->privateUse, cp) : 0)
      cp = mapped;
    else if (const char32_t other = a ? symbolChar(a->privateUse, cp) : 0)
      cp = other;
  }
  putChar(cp);
}

void Reader::startContent() {
  ++emitted_;
  runs_.deliverHeld();
  if (highSurrogate_) {
    highSurrogate_ = 0;
    syncFormat();
    runs_.character(0xFFFD);
  }
  if (pendingTabs_ > 0) {
    syncFormat();
    runs_.tabs(pendingTabs_);
    pendingTabs_ = 0;
  }
}

// Runs every time text follows a change of attributes, so the font is looked
// up and its name compared only when \f or the font table has changed.
void Reader::refreshFormat() {
  formatOf_ = state_.chars;
  tablesSeen_ = tables_.version();
  if (state_.chars.font != fontKey_ || tables_.version() != fontKeyVersion_) {
    fontKey_ = state_.chars.font;
    fontKeyVersion_ = tables_.version();
    fontKeyName_ = &tables_.faceOf(fontKey_);
    fontKeyCodepage_ = tables_.codepageOf(fontKey_);
    const RtfFont* f = tables_.find(fontKey_);
    fontKeyGlyphs_ = f ? f->glyphs : SymbolFont::None;
    nameChecked_ = false;
  }
  runs_.setFormat(*fontKeyName_, !nameChecked_, state_.chars.halfPoints,
                  tables_.colorOf(state_.chars.color), state_.chars.style);
  nameChecked_ = true;
  runs_.setCodepage(fontKeyCodepage_, fontKeyGlyphs_);
}

void Reader::breakParagraph() {
  startContent();
  runs_.flushMultiByte();
  syncFormat();
  runs_.endParagraph(paraFormat(), runs_.format());
}

ParaFormat Reader::paraFormat() const {
  ParaFormat f;
  f.alignment = state_.alignment;
  f.firstIndent = state_.li + state_.fi;
  f.offset = -state_.fi;
  f.rightIndent = state_.ri;
  return f;
}

void Reader::finishDocument() {
  runs_.flushMultiByte();
  if (highSurrogate_ && !state_.chars.hidden) {
    highSurrogate_ = 0;
    syncFormat();
    runs_.character(0xFFFD);
  }
  syncFormat();
  runs_.finish(paraFormat(), runs_.format());
}

}  // namespace rtfreader

bool looksLikeRtf(std::string_view bytes) {
  return bytes.substr(0, 5) == "{\\rtf";
}

void readRtf(std::string_view bytes, ParagraphSink& sink) {
  StringSource source(bytes);
  readRtf(source, sink);
}

void readRtf(ByteSource& source, ParagraphSink& sink,
             const std::function<void(const RtfTables&)>& onTables) {
  rtfreader::Reader reader(source, sink, onTables);
  reader.run();
}

}  // namespace quillet
