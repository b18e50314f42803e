#pragma once
// The RTF reader's font and colour tables, with the document settings that
// decide what their entries mean: the document's code page (\ansi, \mac,
// \pc, \pca, \ansicpg) and the default font (\deff). The reader hands over
// the words and text of the two table destinations; any change that may
// alter the face, code page or colour of a \f or \cf value moves version(),
// which the reader compares to know when to look its format up again.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"
#include "formats/rtf/RtfControlWords.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/SymbolFonts.h"

namespace quillet {

/// A \f value meaning "the default font" (\deff), whatever \deff turns out to be.
constexpr int kRtfDefaultFont = -2147483647 - 1;

struct RtfFont {
  std::string name;
  int codepage = 0;                          ///< 0: the document's
  bool symbolCharset = false;                ///< \fcharset2: bytes number glyphs
  SymbolFont glyphs = SymbolFont::None;      ///< the table of its bytes
  SymbolFont privateUse = SymbolFont::None;  ///< the table of its U+F020..U+F0FF
};

class RtfDocumentTables {
 public:
  // Document settings, wherever they appear.
  void setDocCodepage(int codepage);
  void setDefaultFont(int index);

  // The font table: \fonttbl, then its words, text and \uN characters.
  void startFontTable() { entryIndex_ = -1; }
  /// \f, \fcharset or \cpg inside the font table.
  void fontWord(RtfWord id, bool hasParam, int param);
  /// Text: names, each ended by ';'.
  void fontText(std::string_view bytes);
  /// A byte given as \'hh: part of the name, a ';' included.
  void fontNameBytes(std::string_view bytes);
  void fontNameChar(char32_t cp);
  /// A group of the font table closes: its entry, if any, is complete.
  void endFontGroup() { commitFont(); }

  // The colour table: \colortbl, then \red \green \blue and ';'.
  void startColorTable();
  void colorWord(RtfWord id, int param);
  void colorText(std::string_view bytes);

  int docCodepage() const { return docCodepage_; }
  int defaultFont() const { return deff_; }
  /// The entry of a \f value; a value with none falls back to the default
  /// font's. Null when neither exists.
  const RtfFont* find(int index) const;
  /// The face of a \f value ("Arial" without an entry).
  const std::string& faceOf(int index) const;
  /// The code page text in a \f value is read in.
  int codepageOf(int index) const;
  /// The colour of a \cf value; 0 and values past the table are automatic.
  TColor colorOf(int index) const;
  /// The faces and colours declared, for a streaming writer.
  RtfTables tables() const;
  std::uint64_t version() const { return version_; }

 private:
  void flushFontName();
  void commitFont();

  int docCodepage_ = 1252;
  int deff_ = 0;
  std::map<int, RtfFont> fonts_;
  std::vector<TColor> colors_;
  RtfFont entry_;        ///< the font table entry being read
  std::string raw_;      ///< bytes of its name not yet decoded
  int entryIndex_ = -1;  ///< its \f, or -1 when no entry is open
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorGiven_ = false;
  std::uint64_t version_ = 0;
};

}  // namespace quillet
