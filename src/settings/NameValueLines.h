#pragma once
// Text files of Name=Value lines, the form the settings file takes: no
// sections, no comments, every line ending in CR LF when written. A name
// matches a line when the text before the line's first "=" equals it without
// regard to letter case; the first matching line wins.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

using Lines = std::vector<std::string>;

/// Splits text into lines at CR LF, CR or LF. A break at the very end starts
/// no further line, so "" gives no lines and "\r\n" one empty line.
Lines splitLines(std::string_view text);

/// Joins lines with CR LF after every line, the last one included.
std::string joinLines(const Lines& lines);

/// Whether a regular file exists at `path` (a folder does not count).
bool fileExists(const std::string& path);

/// The lines of a file; throws "Cannot open file <path>" when it cannot be read.
Lines readLinesFile(const std::string& path);

/// Writes the lines as the whole file, CR LF after each, whole or not at all;
/// throws "Cannot create file <path>".
void writeLinesFile(const std::string& path, const Lines& lines);

/// Index of the first line whose name equals `name` in any letter case.
std::optional<std::size_t> indexOfName(const Lines& lines, std::string_view name);

/// Everything after the first "=" of the first matching line; empty when no
/// line matches.
std::string valueOf(const Lines& lines, std::string_view name);

/// A whole number in decimal: optional leading spaces, an optional sign and
/// digits that fit an int. Anything else gives nothing.
std::optional<int> parseWholeNumber(std::string_view text);

/// Sorts whole lines without regard to letter case, in the collation order of
/// the C library's current locale (the user's locale once the GUI has started).
void sortCaseInsensitive(Lines& lines);

}  // namespace quillet
