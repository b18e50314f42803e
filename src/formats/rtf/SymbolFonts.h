#pragma once
// The symbol fonts of Windows (Symbol, Wingdings, Webdings). A font declared
// with the symbol character set (RTF \fcharset2) numbers glyphs, not
// characters: byte 0xB7 of Symbol is a bullet, not a middle dot, and Word
// writes the same glyph as U+F0B7, the private-use form of the glyph number.
// These tables give the Unicode characters of the glyphs that have one.
#include <string>
#include <string_view>

namespace quillet {

enum class SymbolFont : unsigned char { None, Symbol, Wingdings, Webdings };

/// The symbol font a face name stands for, by name (case ignored); None for
/// any other face.
SymbolFont symbolFontOf(std::string_view face);

/// The table for a face the file declares with the symbol character set
/// (\fcharset2). Besides the faces symbolFontOf knows, a face of another
/// name is read as Symbol: its layout (Adobe's symbol encoding) is the one
/// most such fonts share (Symbol MT, Standard Symbols), and a list bullet in
/// a face the reader does not know is far likelier Symbol's "•" than a
/// Windows-1252 "·". Symbol fonts known to have layouts of their own keep
/// their glyphs as they are (None).
SymbolFont symbolCharsetFontOf(std::string_view face);

/// The character of glyph `code` (0x20..0xFF, or its private-use form
/// 0xF020..0xF0FF) in `font`, or 0 when the table has none for it.
char32_t symbolChar(SymbolFont font, char32_t code);

/// A SYMBOL field's instruction: SYMBOL code [\f "face"] [\s points] [\u].
/// Word writes inserted symbols as such fields, often with an empty result.
struct SymbolInstruction {
  char32_t code = 0;
  std::string face;      ///< empty: the field's own font
  bool unicode = false;  ///< \u: the code is a Unicode character
};

/// Reads a SYMBOL field's instruction; false for any other field.
bool parseSymbolInstruction(std::string_view inst, SymbolInstruction& out);

}  // namespace quillet
