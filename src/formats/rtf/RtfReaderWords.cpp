// The RTF reader's control words and symbols.
#include <algorithm>

#include "formats/rtf/RtfReaderState.h"
#include "util/Codepage.h"

namespace quillet::rtfreader {

namespace {

/// The character a flag word stands for, or 0.
char32_t characterOf(RtfWord id) {
  static constexpr struct {
    RtfWord word;
    char32_t c;
  } kCharacters[] = {
      {RtfWord::Tab, '\t'},         {RtfWord::Emdash, 0x2014},  {RtfWord::Endash, 0x2013},
      {RtfWord::Emspace, 0x2003},   {RtfWord::Enspace, 0x2002}, {RtfWord::Qmspace, 0x2005},
      {RtfWord::Lquote, 0x2018},    {RtfWord::Rquote, 0x2019},  {RtfWord::Ldblquote, 0x201C},
      {RtfWord::Rdblquote, 0x201D}, {RtfWord::Bullet, 0x2022},
  };
  for (const auto& k : kCharacters)
    if (k.word == id) return k.c;
  return 0;
}

}  // namespace

void Reader::word(const RtfToken& t) {
  const RtfControlWord* w = findRtfWord(t.text);
  if (!w) {
    // Table and section styles are not applied.
    if (state_.dest == Dest::StyleSheet && (t.text == "ts" || t.text == "ds"))
      styles_.ignoreEntry();
    return;
  }
  const int p = t.param;
  switch (w->id) {
    // Document settings, wherever they appear.
    case RtfWord::Ansi:
      return tables_.setDocCodepage(1252);
    case RtfWord::Mac:
      return tables_.setDocCodepage(10000);
    case RtfWord::Pc:
      return tables_.setDocCodepage(437);
    case RtfWord::Pca:
      return tables_.setDocCodepage(850);
    case RtfWord::Ansicpg:
      if (t.hasParam && p > 0) return tables_.setDocCodepage(p);
      return tables_.setDocCodepage(tables_.docCodepage());
    case RtfWord::Deff:
      // Without a number the default stays, but the face is looked up again.
      return tables_.setDefaultFont(t.hasParam ? p : tables_.defaultFont());
    case RtfWord::Uc:
      if (t.hasParam && p >= 0) state_.uc = p;
      return;
    case RtfWord::U:
      unicode(t.hasParam ? p : 0);
      return;
    default:
      break;
  }
  if (detailsWord(*w, t)) return;
  if (w->kind == RtfKind::SkipDest) return skipGroup();
  switch (state_.dest) {
    case Dest::FontTable:
      return tables_.fontWord(w->id, t.hasParam, p);
    case Dest::ColorTable:
      return tables_.colorWord(w->id, p);
    case Dest::StyleSheet:
      return styleSheetWord(*w, t);
    case Dest::FieldInst:
      return;  // only the instruction's text counts
    case Dest::Text:
    case Dest::Upr:
      return textWord(*w, t);
    default:
      return;  // the details' destinations take their words above
  }
}

void Reader::styleSheetWord(const RtfControlWord& w, const RtfToken& t) {
  if (w.id == RtfWord::S || w.id == RtfWord::Cs)
    styles_.entryNumber(t.hasParam ? t.param : 0, w.id == RtfWord::Cs);
  else if (w.id == RtfWord::Sbasedon)
    styles_.basedOn(t.param);
  else if (RtfStyleSheet::isFormatting(w))
    styles_.add(w, t.hasParam, t.param);
}

void Reader::applyStyle(int n, bool character, StylePart part) {
  if (styles_.empty()) return;
  for (const RtfStyleWord& sw : styles_.words(n, character)) {
    const bool para = RtfStyleSheet::isParagraphWord(sw.word->id);
    if ((part == StylePart::Character && para) || (part == StylePart::Paragraph && !para)) continue;
    RtfToken t;
    t.kind = RtfTokenKind::Word;
    t.hasParam = sw.hasParam;
    t.param = sw.param;
    textWord(*sw.word, t);
  }
}

// A SYMBOL field with an empty result shows the instruction's character.
void Reader::endField() {
  const OpenField f = std::move(fields_.back());
  fields_.pop_back();
  SymbolInstruction sym;
  if (f.emitted != emitted_ || state_.dest != Dest::Text ||
      !parseSymbolInstruction(f.instruction, sym))
    return;
  const SymbolFont font =
      symbolFontOf(sym.face.empty() ? tables_.faceOf(state_.chars.font) : sym.face);
  char32_t cp = sym.code;
  if (const char32_t mapped = symbolChar(font, cp))
    cp = mapped;
  else if (!sym.unicode && cp >= 0x80 && cp <= 0xFF)
    cp = decodeByte(tables_.codepageOf(state_.chars.font), static_cast<unsigned char>(cp));
  if (cp == '\r' || cp == '\n') return;
  putChar(cp);
}

// Words of the document's text (and of \upr, whose words still count), by
// their kind in the shared table.
void Reader::textWord(const RtfControlWord& w, const RtfToken& t) {
  switch (w.kind) {
    case RtfKind::Toggle:
      return toggleWord(w.id, !t.hasParam || t.param != 0);
    case RtfKind::ReadDest:
      return destinationWord(w.id);
    case RtfKind::Value:
      return valueWord(w.id, t.hasParam, t.param);
    case RtfKind::Flag:
      return flagWord(w.id);
    case RtfKind::SkipDest:
      return skipGroup();
  }
}

void Reader::toggleWord(RtfWord id, bool on) {
  switch (rtfToggleOf(id)) {
    case RtfToggle::Bold:
      return setStyle(fsBold, on);
    case RtfToggle::Italic:
      return setStyle(fsItalic, on);
    case RtfToggle::Underline:
      return setStyle(fsUnderline, on);
    case RtfToggle::StrikeOut:
      return setStyle(fsStrikeOut, on);
    case RtfToggle::Hidden:
      state_.chars.hidden = on;
      return;
    case RtfToggle::None:  // a toggle without an effect: the word table's tests catch it
      return;
  }
}

void Reader::destinationWord(RtfWord id) {
  switch (id) {
    case RtfWord::Fonttbl:
      state_.dest = Dest::FontTable;
      tables_.startFontTable();
      return;
    case RtfWord::Colortbl:
      state_.dest = Dest::ColorTable;
      tables_.startColorTable();
      return;
    case RtfWord::Upr:
      state_.dest = Dest::Upr;
      return;
    case RtfWord::Ud:
      state_.dest = Dest::Text;
      return;
    case RtfWord::Stylesheet:
      state_.dest = Dest::StyleSheet;
      styleSheetDepth_ = stack_.size();
      return;
    case RtfWord::Field:
      if (state_.dest == Dest::Text) fields_.push_back({stack_.size(), {}, emitted_});
      return;
    case RtfWord::Fldinst:
      if (state_.dest == Dest::Text && !fields_.empty())
        state_.dest = Dest::FieldInst;
      else
        skipGroup();
      return;
    default:
      return;  // read as the group around it is (a field's result)
  }
}

void Reader::valueWord(RtfWord id, bool hasParam, int p) {
  switch (id) {
    case RtfWord::S:
      // Character formatting comes from the style unless \plain has set
      // the paragraph's own: the RTF reference has a paragraph restate its
      // style's properties after \s, and Word leaves out those its text does
      // not have, as LibreOffice reads them.
      if (state_.dest != Dest::Text) return;
      state_.paraStyle = hasParam ? p : 0;
      return applyStyle(state_.paraStyle, false,
                        state_.plain ? StylePart::Paragraph : StylePart::All);
    case RtfWord::Cs:
      if (state_.dest != Dest::Text) return;
      return applyStyle(hasParam ? p : 0, true, StylePart::Character);
    case RtfWord::F:
      state_.chars.font = hasParam ? p : 0;
      return;
    case RtfWord::Af:
      state_.chars.associatedFont = hasParam ? p : 0;
      return;
    case RtfWord::Fs:
      if (p > 0 && p <= kMaxHalfPoints) state_.chars.halfPoints = p;
      return;
    case RtfWord::Cf:
      if (p >= 0) state_.chars.color = p;
      return;
    case RtfWord::Fi:
      state_.fi = p;
      return;
    case RtfWord::Li:
      state_.li = p;
      return;
    case RtfWord::Ri:
      state_.ri = p;
      return;
    default:
      return;
  }
}

void Reader::flagWord(RtfWord id) {
  switch (id) {
    case RtfWord::Plain:
      state_.chars = CharState{};
      state_.plain = true;
      return;
    case RtfWord::Pard:
      state_.alignment = taLeftJustify;
      state_.fi = state_.li = state_.ri = 0;
      state_.paraStyle = 0;
      state_.plain = false;
      return applyStyle(0, false, StylePart::Paragraph);
    case RtfWord::Ulnone:
      return setStyle(fsUnderline, false);
    case RtfWord::Ql:
      state_.alignment = taLeftJustify;
      return;
    case RtfWord::Qr:
      state_.alignment = taRightJustify;
      return;
    case RtfWord::Qc:
      state_.alignment = taCenter;
      return;
    case RtfWord::Qj:
      state_.alignment = taJustify;
      return;
    default:
      break;
  }
  if (state_.dest != Dest::Text) return;
  switch (id) {
    case RtfWord::Par:
    case RtfWord::Line:
    case RtfWord::Row:
      pendingTabs_ = 0;
      return breakParagraph();
    case RtfWord::Cell:
    case RtfWord::Nestcell:
      if (!state_.chars.hidden) ++pendingTabs_;
      return;
    default:
      if (const char32_t c = characterOf(id)) putChar(c);
      return;
  }
}

void Reader::setStyle(FontStyle bit, bool on) {
  state_.chars.style = on ? (state_.chars.style | bit) : (state_.chars.style & ~bit);
}

void Reader::symbol(unsigned char c) {
  switch (c) {
    case '*':
      star_ = true;
      return;
    case '\n':
      if (state_.dest == Dest::Text) {
        pendingTabs_ = 0;
        breakParagraph();
      }
      return;
    case '\\':
    case '{':
    case '}': {
      const char ch = static_cast<char>(c);
      return text(std::string_view(&ch, 1));
    }
    case '~':
      if (skipFallback(1)) return;
      return putChar(0x00A0);
    case '_':
      if (skipFallback(1)) return;
      return putChar('-');
    case '-':  // an optional hyphen shows only at a line end: left out
      skipFallback(1);
      return;
    default:
      return;
  }
}

}  // namespace quillet::rtfreader
