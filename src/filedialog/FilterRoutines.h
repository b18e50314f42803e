#pragma once
// Filter specifications of the file dialog. A specification is a small table
// written as text: one line per file kind, each line "title|description|mask",
// for example "Save As HTML|HTML documents (*.html)|*.html". The line that is
// current decides the dialog's caption, the entry of its type combo, the file
// list's pattern and, when saving, the extension put on the file name. The
// line number (from 1) is the filter index the caller reads back.
//
// Everything here works on byte strings and never fails: empty or malformed
// input gives empty or unchanged results.
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// The lines of a specification. CR LF, a lone CR and a lone LF each end a
/// line; a break at the very end adds no empty line; an empty text has none.
std::vector<std::string> splitFilterLines(std::string_view text);

/// The title field: what is left of the first "|"; empty without one.
std::string FilterTitle(std::string_view Line);
/// The description field: between the first and second "|"; with a single
/// "|" it is the first field; empty without one.
std::string FilterDescription(std::string_view Line);
/// The mask field: everything behind the second "|" (later separators
/// included); with a single "|" the second field; empty without one.
std::string FilterMask(std::string_view Line);

/// The text of the type combo: each line's description followed by CR LF,
/// so it splits back into exactly one entry per line. A line without any
/// "|" shows its whole text.
std::string FilterDescriptions(const std::vector<std::string>& Lines);

/// FileName with its extension swapped for the one of Line's mask (the mask
/// without its first character, "*.html" giving ".html"). The first
/// occurrence of the old extension's text is replaced, ignoring ASCII case.
/// A name without extension comes back unchanged; an empty name or line
/// gives an empty result.
std::string ApplyFilterExt(std::string_view FileName, std::string_view Line);

/// The name part of a path: the text after the last "/".
std::string_view fileNamePart(std::string_view path);
/// The extension of a name: from its last dot to the end, dot included, when
/// that dot comes after the last "/"; empty otherwise.
std::string_view fileExtension(std::string_view name);

}  // namespace quillet
