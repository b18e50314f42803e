#pragma once
// Filter specifications of the file dialog. A specification is a small table
// written as text: one line per file kind, each line "title|description|mask",
// for example "Save As HTML|HTML documents (*.html)|*.html". The line that is
// current decides the dialog's caption, the entry of its type combo, the file
// list's pattern and, when saving, the extension put on the file name. The
// line number (from 1) is the filter index the caller reads back.
//
// Everything here never fails: empty or malformed input gives empty or
// unchanged results. The specifications are byte strings; the file list's
// masks are matched against names in UTF-16, as the list holds them.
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
std::u16string_view fileExtension(std::u16string_view name);

/// Maps one UTF-16 unit to the form compared when case is ignored. The file
/// list passes the full Unicode case folding of its toolkit.
using CaseFold = char16_t (*)(char16_t);
/// Folds the ASCII letters alone.
char16_t foldAsciiCase(char16_t c);

/// Whether the whole of `name` matches `pattern`: "*" stands for any run of
/// units (none included), "?" for any one, every other unit for itself after
/// `fold`.
bool wildcardMatch(std::u16string_view pattern, std::u16string_view name, CaseFold fold);

/// Whether one pattern of a mask (the mask field split at ";") lists the file
/// `name`: the whole name matches the pattern and the name's extension the
/// pattern's extension, so "*.htm" lists no "a.html" and "a*" no "a.txt".
bool maskPatternMatches(std::u16string_view pattern, std::u16string_view name, CaseFold fold);

/// Whether `name` ends in `suffix` after `fold`: how a pattern "*.ext"
/// matches, without the wildcard walk.
bool endsWithFolded(std::u16string_view name, std::u16string_view suffix, CaseFold fold);

}  // namespace quillet
