#pragma once
// The formatting vocabulary: every family, size, colour, style, alignment and
// indent step the editor offers has exactly one HTML/CSS form. These tables
// tie the editor's stored attributes, the tool bar's names and the export's
// declarations together.
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentModel.h"

namespace quillet {

/// One indent command's step and one blockquote level, in points.
constexpr int IndentStep = 48;

/// "Monospace" -> "Courier New", "Sans Serif" -> "Arial", "Serif" ->
/// "Times New Roman"; exact and case-sensitive. Empty for any other text.
std::string FamilyToFace(std::string_view family);
/// The reverse; empty for a face that is none of the three.
std::string FaceToFamily(std::string_view face);
/// "font-family:'serif';" and so on; empty for other faces.
std::string FamilyDeclaration(std::string_view face);
/// The CSS generic family of a face, unquoted ("serif", "sans-serif",
/// "monospace"); empty for other faces.
std::string GenericFamily(std::string_view face);

/// The family box's list: "Monospace", "Sans Serif", "Serif".
std::vector<std::string> FamilyNames();
/// The size box's list: "xx-small" to "xx-large", then "H1" to "H6".
std::vector<std::string> SizeNames();

/// Point size -> size name; sizes outside the nine known ones give "medium".
std::string SizeName(int points);
/// Size name -> points (exact, case-sensitive); any other text gives 12.
int SizeFromName(std::string_view name);

/// Six upper-case hex digits red, green, blue; "080000" becomes "000000".
std::string HTMLColor(TColor color);

/// "text-align:left;" etc.; empty for other alignments.
std::string AlignmentDeclaration(TAlignment a);
/// Declarations of the set style bits: bold, italic, underline, strike-out.
std::string StyleDeclarations(TFontStyles style);

/// The opening div tag for a paragraph alignment, with CR LF.
std::string DivTag(TAlignment a);
/// The opening span tag for character attributes, with CR LF.
std::string SpanTag(const CharFormat& f);

/// Blockquote level of a first-line indent in points: points / IndentStep,
/// truncated toward zero (so it is negative for indents of -48 or less).
int IndentLevel(int firstIndentPoints);

}  // namespace quillet
