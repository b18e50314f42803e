#include "spelling/SpellingSettings.h"

#include "settings/NameValueLines.h"

namespace quillet {

std::string spellingSettingsPath(const std::string& settingsPath) {
  const std::size_t slash = settingsPath.rfind('/');
  return (slash == settingsPath.npos ? std::string() : settingsPath.substr(0, slash + 1)) +
         "Spelling.ini";
}

SpellingSettings readSpellingSettings(const std::string& path) {
  SpellingSettings s;
  if (!fileExists(path)) return s;
  Lines lines;
  try {
    lines = readLinesFile(path);
  } catch (...) {
    return s;
  }
  const std::string check = valueOf(lines, "CheckSpelling");
  if (check == "0") s.check = false;
  s.language = valueOf(lines, "Language");
  return s;
}

void writeSpellingSettings(const std::string& path, const SpellingSettings& s) {
  writeLinesFile(path,
                 {std::string("CheckSpelling=") + (s.check ? "1" : "0"), "Language=" + s.language});
}

}  // namespace quillet
