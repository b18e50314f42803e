#pragma once
// Checks made before a package is opened, so that a file of another kind
// gets an error that says what it is.
#include <string>
#include <string_view>
#include <vector>

namespace quillet::office {

/// Throws FileError unless `path` starts as a ZIP archive: "Cannot open file
/// PATH" when it cannot be read, "Cannot open NAME: it is empty", an old
/// binary Word document ("save it as .docx or .rtf"), a package protected
/// by a password, or "it is not WHAT".
void checkPackageFile(const std::string& path, const std::string& what);

/// The file's name without its folder: how messages name it.
std::string fileNameOf(const std::string& path);

/// `s` without white space at either end.
std::string trimmed(std::string_view s);
/// The non-empty items of `s` between any of the characters of `separators`, trimmed.
std::vector<std::string> splitList(std::string_view s, std::string_view separators);

/// The message of a password-protected package.
std::string protectedMessage(const std::string& name);

}  // namespace quillet::office
