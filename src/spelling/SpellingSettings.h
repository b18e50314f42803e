#pragma once
// Whether spelling is checked and in which language, kept in a file of its
// own ("Spelling.ini", Name=Value lines) beside the settings file, so that
// the settings file keeps exactly its own lines.
#include <string>

namespace quillet {

struct SpellingSettings {
  bool check = true;     ///< CheckSpelling=1 or 0
  std::string language;  ///< Language=en_US; empty: the locale's (chooseLanguage)
};

/// "Spelling.ini" in the folder of `settingsPath`.
std::string spellingSettingsPath(const std::string& settingsPath);

/// The settings of the file; the defaults when it is missing or unreadable,
/// and for a value it does not hold or that makes no sense.
SpellingSettings readSpellingSettings(const std::string& path);

/// Writes the file whole or not at all; throws "Cannot create file <path>".
void writeSpellingSettings(const std::string& path, const SpellingSettings& s);

}  // namespace quillet
