#include "settings/SettingsFile.h"

namespace quillet {

namespace {
constexpr const char* kPlacementWords[] = {"Height", "Left", "Top", "Width"};
}

std::string settingsPath(const std::string& folder) {
  return folder + kSettingsFileName;
}

std::string prepareSettings(const std::string& iniPath, const std::string& firstFolder) {
  if (!fileExists(iniPath)) writeSettings(iniPath, firstFolder);
  return valueOf(readLinesFile(iniPath), kSourcePathKey);
}

void writeSettings(const std::string& iniPath, const std::string& currentFolder) {
  writeLinesFile(iniPath, {std::string(kSourcePathKey) + "=" + currentFolder});
}

std::optional<StoredPlacement> readFormPlacement(const std::string& iniPath,
                                                 const std::string& prefix) {
  if (prefix.empty() || !fileExists(iniPath)) return std::nullopt;
  const Lines lines = readLinesFile(iniPath);
  if (lines.empty()) return std::nullopt;
  auto number = [&](const char* word) { return parseWholeNumber(valueOf(lines, prefix + word)); };
  return StoredPlacement{number("Height"), number("Left"), number("Top"), number("Width")};
}

void replacePlacementLines(Lines& lines, const std::string& prefix, const FormBounds& bounds) {
  for (const char* word : kPlacementWords) {
    if (const auto i = indexOfName(lines, prefix + word)) lines.erase(lines.begin() + *i);
  }
  const int values[] = {bounds.height, bounds.left, bounds.top, bounds.width};
  for (int i = 0; i < 4; ++i)
    lines.push_back(prefix + kPlacementWords[i] + "=" + std::to_string(values[i]));
  sortCaseInsensitive(lines);
}

void writeFormPlacement(const std::string& iniPath, const std::string& prefix,
                        const FormBounds& bounds) {
  if (prefix.empty() || !fileExists(iniPath)) return;
  Lines lines = readLinesFile(iniPath);
  replacePlacementLines(lines, prefix, bounds);
  writeLinesFile(iniPath, lines);
}

}  // namespace quillet
