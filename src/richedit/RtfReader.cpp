#include "richedit/RtfReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <map>

#include "richedit/RtfControlWords.h"
#include "richedit/RtfDocumentTables.h"
#include "richedit/RtfStyleSheet.h"
#include "richedit/RtfTokenizer.h"
#include "richedit/SymbolFonts.h"
#include "util/ByteScan.h"
#include "util/Codepage.h"
#include "util/Errors.h"

namespace quillet {

namespace {

/// Where the text of a group goes.
enum class Dest : std::uint8_t {
  Text,        ///< the document
  FontTable,   ///< face names
  ColorTable,  ///< colour entries
  Upr,         ///< the ANSI half of \upr, whose \ud half is read instead
  StyleSheet,  ///< style entries
  FieldInst,   ///< a field's instruction
};

/// Which of a style's words are replayed.
enum class StylePart : std::uint8_t { All, Character, Paragraph };

/// RTF's size when no \fs is given: 12 points.
constexpr int kDefaultHalfPoints = 24;
/// Largest size taken from a file; larger ones are ignored.
constexpr int kMaxHalfPoints = 3276;

/// The character attributes, all reset by \plain. The run's format is
/// brought up to them whenever they differ from those it was last built
/// from, so that a new attribute needs no flag of its own.
struct CharState {
  int font = kRtfDefaultFont;
  int halfPoints = kDefaultHalfPoints;
  int color = 0;
  TFontStyles style = 0;
  bool hidden = false;
  int associatedFont = -1;  ///< \af: the face of other scripts' text
  bool operator==(const CharState&) const = default;
};

/// The reader's state: copied when a group opens, restored when it closes.
struct State {
  CharState chars;
  // reset by \pard
  TAlignment alignment = taLeftJustify;
  int fi = 0;
  int li = 0;
  int ri = 0;
  int paraStyle = 0;   ///< \sN: the Normal style until a paragraph names another
  bool plain = false;  ///< \plain was given since \pard
  // belong to the group
  Dest dest = Dest::Text;
  int uc = 1;  ///< bytes of fallback text after each \uN
};

/// A field whose group is open.
struct OpenField {
  std::size_t depth;        ///< groups open where its \field appeared
  std::string instruction;  ///< the start of the instruction's text
  std::uint64_t emitted;    ///< the reader's count of content when it opened
};

/// Instruction text kept per field: enough for every field the reader acts on.
constexpr std::size_t kMaxInstruction = 256;

/// CharFormat's equality, with the cheap fields first: neighbouring runs
/// mostly differ in style or colour, rarely in face.
bool sameFormat(const CharFormat& a, const CharFormat& b) {
  return a.style == b.style && a.color == b.color && a.halfPoints == b.halfPoints &&
         a.name == b.name;
}

class Reader {
 public:
  Reader(ByteSource& source, ParagraphSink& sink,
         const std::function<void(const RtfTables&)>& onTables)
      : tokens_(source), sink_(sink), onTables_(onTables) {}

  void run();

 private:
  // Structure
  void openGroup();
  /// False when the group closed was the document's.
  bool closeGroup();
  void skipGroup() { skipDepth_ = 1; }
  void finishDocument();

  // Control words and symbols
  void word(const RtfToken& t);
  void textWord(const RtfControlWord& w, const RtfToken& t);
  void symbol(unsigned char c);
  void setStyle(FontStyle bit, bool on);
  /// Replays the formatting words of a style onto the state.
  void applyStyle(int n, bool character, StylePart part);
  void styleSheetWord(const RtfControlWord& w, const RtfToken& t);
  void endField();

  // Text
  void text(std::string_view bytes);
  void hexByte(unsigned char b);
  /// Bytes in the current code page, after fallback skipping.
  void putBytes(std::string_view bytes);
  /// Bytes in a symbol font: glyph numbers, mapped where the font's table can.
  void putSymbolBytes(std::string_view bytes);
  void putChar(char32_t cp);
  void unicode(int param);
  /// Called before anything is added to the document's text.
  void startContent();
  /// Brings the run's format up to the state and the tables, where either
  /// may have changed since it was last done.
  void syncFormat() {
    if (state_.chars != formatOf_ || tables_.version() != tablesSeen_) refreshFormat();
  }
  void refreshFormat();
  void flushMultiByte();
  void flushRun();
  /// Empties a paragraph handed on, keeping its buffers for the next ones.
  void recycle(Paragraph& p);

  // Paragraphs
  void breakParagraph();
  ParaFormat paraFormat() const;
  CharFormat charFormat();
  void deliver(Paragraph& p, bool last);

  RtfTokenizer tokens_;
  ParagraphSink& sink_;
  const std::function<void(const RtfTables&)>& onTables_;

  State state_;
  std::vector<State> stack_;
  std::size_t skipDepth_ = 0;  ///< > 0 while a skipped group is open
  bool star_ = false;          ///< the last token was \*
  int skipCount_ = 0;          ///< fallback bytes still to skip after \uN
  char32_t highSurrogate_ = 0;

  // Document-wide settings and tables.
  RtfDocumentTables tables_;
  std::uint64_t tablesSeen_ = ~std::uint64_t{0};  ///< tables_.version() at the last refresh
  RtfStyleSheet styles_;
  std::size_t styleSheetDepth_ = 0;  ///< groups open where \stylesheet appeared
  std::vector<OpenField> fields_;
  std::uint64_t emitted_ = 0;  ///< counts additions to the document's text

  // The face and code page of state_.chars.font, as last looked up.
  int fontKey_ = 0;
  std::uint64_t fontKeyVersion_ = ~std::uint64_t{0};
  const std::string* fontKeyName_ = nullptr;
  int fontKeyCodepage_ = 0;
  SymbolFont fontKeyGlyphs_ = SymbolFont::None;
  bool nameChecked_ = false;  ///< runFormat_.name is known to equal *fontKeyName_

  // Text gathering: run_ holds text in runFormat_ not yet added to cur_.
  CharState formatOf_;  ///< the attributes the run's format was last built from
  int codepage_ = 1252;
  int highHalfPage_ = 0;                  ///< the page highHalf_ belongs to
  const char16_t* highHalf_ = nullptr;    ///< nullptr for a multi-byte page
  SymbolFont glyphs_ = SymbolFont::None;  ///< the symbol font bytes are read in
  std::string multiByte_;                 ///< bytes of a multi-byte page awaiting decoding
  std::string run_;
  CharFormat runFormat_;
  Paragraph cur_;
  Paragraph held_;  ///< the last paragraph ended; handed on when more content follows
  std::vector<std::string> spareText_;  ///< emptied run buffers of paragraphs handed on
  bool hasHeld_ = false;
  int pendingTabs_ = 0;  ///< cells ended in this row and not yet written
  bool tablesSent_ = false;
};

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
    if (t.kind != RtfTokenKind::Text && t.kind != RtfTokenKind::Hex) flushMultiByte();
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
        if (skipCount_ > 0) --skipCount_;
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

void Reader::textWord(const RtfControlWord& w, const RtfToken& t) {
  const int p = t.param;
  const bool on = !t.hasParam || p != 0;
  if (w.kind == RtfKind::Toggle) {
    switch (w.id) {
      case RtfWord::B:
        return setStyle(fsBold, on);
      case RtfWord::I:
        return setStyle(fsItalic, on);
      case RtfWord::Strike:
      case RtfWord::Striked:
        return setStyle(fsStrikeOut, on);
      case RtfWord::V:
        state_.chars.hidden = on;
        return;
      default:
        return setStyle(fsUnderline, on);  // every kind of underline
    }
  }
  switch (w.id) {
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
    case RtfWord::S:
      // Character formatting comes from the style unless \plain has set
      // the paragraph's own: the RTF reference has a paragraph restate its
      // style's properties after \s, and Word leaves out those its text does
      // not have, as LibreOffice reads them.
      if (state_.dest != Dest::Text) return;
      state_.paraStyle = t.hasParam ? p : 0;
      return applyStyle(state_.paraStyle, false,
                        state_.plain ? StylePart::Paragraph : StylePart::All);
    case RtfWord::Cs:
      if (state_.dest != Dest::Text) return;
      return applyStyle(t.hasParam ? p : 0, true, StylePart::Character);
    case RtfWord::Ud:
      state_.dest = Dest::Text;
      return;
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
    case RtfWord::F:
      state_.chars.font = t.hasParam ? p : 0;
      return;
    case RtfWord::Af:
      state_.chars.associatedFont = t.hasParam ? p : 0;
      return;
    case RtfWord::Fs:
      if (p > 0 && p <= kMaxHalfPoints) state_.chars.halfPoints = p;
      return;
    case RtfWord::Cf:
      if (p >= 0) state_.chars.color = p;
      return;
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
      break;
  }
  if (state_.dest != Dest::Text) return;
  switch (w.id) {
    case RtfWord::Par:
    case RtfWord::Line:
    case RtfWord::Row:
      pendingTabs_ = 0;
      return breakParagraph();
    case RtfWord::Cell:
    case RtfWord::Nestcell:
      if (!state_.chars.hidden) ++pendingTabs_;
      return;
    case RtfWord::Tab:
      return putChar('\t');
    case RtfWord::Emdash:
      return putChar(0x2014);
    case RtfWord::Endash:
      return putChar(0x2013);
    case RtfWord::Emspace:
      return putChar(0x2003);
    case RtfWord::Enspace:
      return putChar(0x2002);
    case RtfWord::Qmspace:
      return putChar(0x2005);
    case RtfWord::Lquote:
      return putChar(0x2018);
    case RtfWord::Rquote:
      return putChar(0x2019);
    case RtfWord::Ldblquote:
      return putChar(0x201C);
    case RtfWord::Rdblquote:
      return putChar(0x201D);
    case RtfWord::Bullet:
      return putChar(0x2022);
    default:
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
      if (skipCount_ > 0) {
        --skipCount_;
        return;
      }
      return putChar(0x00A0);
    case '_':
      if (skipCount_ > 0) {
        --skipCount_;
        return;
      }
      return putChar('-');
    case '-':  // an optional hyphen shows only at a line end: left out
      if (skipCount_ > 0) --skipCount_;
      return;
    default:
      return;
  }
}

void Reader::text(std::string_view bytes) {
  if (skipCount_ > 0) {
    const auto n = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(skipCount_));
    skipCount_ -= static_cast<int>(n);
    bytes.remove_prefix(n);
    if (bytes.empty()) return;
  }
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
      return;
  }
}

void Reader::hexByte(unsigned char b) {
  if (skipCount_ > 0) {
    --skipCount_;
    return;
  }
  // A line break or NUL written as \'hh is not text.
  if (b == '\r' || b == '\n' || b == 0) return;
  const char c = static_cast<char>(b);
  if (state_.dest == Dest::FontTable)
    tables_.fontNameBytes(std::string_view(&c, 1));  // \'3b is a ';' of the name
  else if (state_.dest == Dest::Text)
    putBytes(std::string_view(&c, 1));
  else if (state_.dest == Dest::FieldInst)
    text(std::string_view(&c, 1));
}

void Reader::putBytes(std::string_view bytes) {
  if (state_.chars.hidden) return;
  startContent();
  syncFormat();
  if (glyphs_ != SymbolFont::None) return putSymbolBytes(bytes);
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

void Reader::putSymbolBytes(std::string_view bytes) {
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    char32_t cp = symbolChar(glyphs_, b);
    if (cp == 0) cp = b < 0x80 || !highHalf_ ? decodeByte(1252, b) : highHalf_[b - 0x80];
    appendUtf8(run_, cp);
  }
}

void Reader::putChar(char32_t cp) {
  if (state_.dest != Dest::Text || state_.chars.hidden) return;
  startContent();
  syncFormat();
  appendUtf8(run_, cp);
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
  if (hasHeld_) {
    deliver(held_, false);
    hasHeld_ = false;
  }
  if (highSurrogate_) {
    highSurrogate_ = 0;
    syncFormat();
    appendUtf8(run_, 0xFFFD);
  }
  if (pendingTabs_ > 0) {
    syncFormat();
    run_.append(static_cast<std::size_t>(pendingTabs_), '\t');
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
  const TColor color = tables_.colorOf(state_.chars.color);
  const bool nameDiffers = !nameChecked_ && runFormat_.name != *fontKeyName_;
  if (nameDiffers || runFormat_.halfPoints != state_.chars.halfPoints ||
      runFormat_.color != color || runFormat_.style != state_.chars.style) {
    flushMultiByte();
    flushRun();
    if (nameDiffers) runFormat_.name = *fontKeyName_;
    runFormat_.halfPoints = state_.chars.halfPoints;
    runFormat_.color = color;
    runFormat_.style = state_.chars.style;
  }
  nameChecked_ = true;
  if (fontKeyCodepage_ != codepage_ || fontKeyGlyphs_ != glyphs_) {
    flushMultiByte();  // in the page it was written in
    codepage_ = fontKeyCodepage_;
    glyphs_ = fontKeyGlyphs_;
  }
  if (highHalfPage_ != codepage_) {
    highHalfPage_ = codepage_;
    highHalf_ = singleByteHighHalf(codepage_);
  }
}

void Reader::flushMultiByte() {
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
void Reader::flushRun() {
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

void Reader::recycle(Paragraph& p) {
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

void Reader::breakParagraph() {
  startContent();
  flushMultiByte();
  syncFormat();
  flushRun();
  cur_.format = paraFormat();
  cur_.mark = charFormat();
  std::swap(held_, cur_);  // cur_ is now the emptied paragraph delivered last
  hasHeld_ = true;
}

ParaFormat Reader::paraFormat() const {
  ParaFormat f;
  f.alignment = state_.alignment;
  f.firstIndent = state_.li + state_.fi;
  f.offset = -state_.fi;
  f.rightIndent = state_.ri;
  return f;
}

CharFormat Reader::charFormat() {
  syncFormat();
  return runFormat_;
}

void Reader::deliver(Paragraph& p, bool last) {
  if (!tablesSent_) {
    tablesSent_ = true;
    if (onTables_) onTables_(tables_.tables());
  }
  if (last)
    sink_.finish(p);
  else
    sink_.paragraph(p);
  recycle(p);
}

void Reader::finishDocument() {
  flushMultiByte();
  if (highSurrogate_ && !state_.chars.hidden) {
    highSurrogate_ = 0;
    syncFormat();
    appendUtf8(run_, 0xFFFD);
  }
  syncFormat();
  flushRun();
  // The last \par of a document ends its last paragraph; it does not start
  // an empty one. Writers end every paragraph with \par, the last included.
  if (hasHeld_ && cur_.runs.empty()) return deliver(held_, true);
  if (hasHeld_) deliver(held_, false);
  cur_.format = paraFormat();
  cur_.mark = charFormat();
  deliver(cur_, true);
}

}  // namespace

bool looksLikeRtf(std::string_view bytes) {
  return bytes.substr(0, 5) == "{\\rtf";
}

void readRtf(std::string_view bytes, ParagraphSink& sink) {
  StringSource source(bytes);
  readRtf(source, sink);
}

void readRtf(ByteSource& source, ParagraphSink& sink,
             const std::function<void(const RtfTables&)>& onTables) {
  Reader reader(source, sink, onTables);
  reader.run();
}

}  // namespace quillet
