#pragma once
// The RTF reader's inner parts, shared by its two files: RtfReader.cpp
// (groups, text, runs and paragraphs) and RtfReaderWords.cpp (control words
// and symbols, dispatched by their kind in the shared table). Not for use
// outside the reader.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/rtf/RtfControlWords.h"
#include "formats/rtf/RtfDocumentInfo.h"
#include "formats/rtf/RtfDocumentTables.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfRunBuilder.h"
#include "formats/rtf/RtfStyleSheet.h"
#include "formats/rtf/RtfTokenizer.h"
#include "formats/rtf/SymbolFonts.h"
#include "util/ByteSource.h"

namespace quillet::rtfreader {

/// Where the text of a group goes.
enum class Dest : std::uint8_t {
  Text,        ///< the document
  FontTable,   ///< face names
  ColorTable,  ///< colour entries
  Upr,         ///< the ANSI half of \upr, whose \ud half is read instead
  StyleSheet,  ///< style entries
  FieldInst,   ///< a field's instruction
  // The book's details (RtfDocumentInfo)
  Info,          ///< \info, between its fields
  UserProps,     ///< \userprops, between its properties
  InfoText,      ///< the text of a field or property (State::infoField)
  Cover,         ///< Quillet's cover destination
  CoverPicture,  ///< its \pict, whose hexadecimal digits are the picture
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
  RtfInfoField infoField = RtfInfoField::None;  ///< where Dest::InfoText goes
  int uc = 1;                                   ///< bytes of fallback text after each \uN
};

/// A field whose group is open.
struct OpenField {
  std::size_t depth;        ///< groups open where its \field appeared
  std::string instruction;  ///< the start of the instruction's text
  std::uint64_t emitted;    ///< the reader's count of content when it opened
};

/// Instruction text kept per field: enough for every field the reader acts on.
constexpr std::size_t kMaxInstruction = 256;

class Reader {
 public:
  Reader(ByteSource& source, ParagraphSink& sink,
         const std::function<void(const RtfTables&)>& onTables)
      : tokens_(source), onTables_(onTables), sink_(sink), runs_(sink, [this] {
          if (details_.any()) {
            DocumentInfo info = details_.take();
            sink_.documentInfo(info);
          }
          if (onTables_) onTables_(tables_.tables());
        }) {}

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
  /// A word of the text, handed on by its kind to one of the four below.
  void textWord(const RtfControlWord& w, const RtfToken& t);
  void toggleWord(RtfWord id, bool on);
  void destinationWord(RtfWord id);
  void valueWord(RtfWord id, bool hasParam, int param);
  void flagWord(RtfWord id);
  void symbol(unsigned char c);
  void setStyle(FontStyle bit, bool on);
  /// Replays the formatting words of a style onto the state.
  void applyStyle(int n, bool character, StylePart part);
  void styleSheetWord(const RtfControlWord& w, const RtfToken& t);
  /// The words of the book's details (RtfReaderDetails.cpp); false for a
  /// word that is none of them.
  bool detailsWord(const RtfControlWord& w, const RtfToken& t);
  /// Text of the details' destinations, decoded.
  void detailsText(std::string_view bytes);
  void detailsChar(char32_t cp);
  void endField();

  // Text
  void text(std::string_view bytes);
  void hexByte(unsigned char b);
  /// Bytes in the current code page, after fallback skipping.
  void putBytes(std::string_view bytes);
  void putChar(char32_t cp);
  void unicode(int param);
  /// How many of the next `n` characters are stand-ins still to skip after
  /// a \uN (\ucN of them, each a byte, a \'hh, a symbol or a \bin): that
  /// many are counted as skipped.
  std::size_t skipFallback(std::size_t n) {
    const std::size_t k = std::min(n, static_cast<std::size_t>(skipCount_));
    skipCount_ -= static_cast<int>(k);
    return k;
  }
  /// Called before anything is added to the document's text.
  void startContent();
  /// Brings the run's format up to the state and the tables, where either
  /// may have changed since it was last done.
  void syncFormat() {
    if (state_.chars != formatOf_ || tables_.version() != tablesSeen_) refreshFormat();
  }
  void refreshFormat();

  // Paragraphs
  void breakParagraph();
  ParaFormat paraFormat() const;

  RtfTokenizer tokens_;
  const std::function<void(const RtfTables&)>& onTables_;
  ParagraphSink& sink_;
  RtfInfoCollector details_;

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

  // Text gathering.
  CharState formatOf_;  ///< the attributes the run's format was last built from
  RtfRunBuilder runs_;
  int pendingTabs_ = 0;  ///< cells ended in this row and not yet written
};

}  // namespace quillet::rtfreader
