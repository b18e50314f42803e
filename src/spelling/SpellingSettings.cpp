#include "spelling/SpellingSettings.h"

#include <algorithm>

#include "settings/NameValueLines.h"

namespace quillet {

namespace {

bool flag(const Lines& lines, std::string_view name, bool fallback) {
  const std::string v = valueOf(lines, name);
  return v == "0" ? false : v == "1" ? true : fallback;
}

int number(const Lines& lines, std::string_view name, int fallback, int low, int high) {
  const std::optional<int> v = parseWholeNumber(valueOf(lines, name));
  return v ? std::clamp(*v, low, high) : fallback;
}

std::string bit(bool b) {
  return b ? "1" : "0";
}

}  // namespace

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
  s.smartPunctuation = flag(lines, "SmartPunctuation", s.smartPunctuation);
  s.bookPanel = flag(lines, "BookPanel", s.bookPanel);
  s.bookPanelWidth = number(lines, "BookPanelWidth", s.bookPanelWidth, 120, 800);
  s.zoom = number(lines, "Zoom", s.zoom, 50, 400);
  s.dailyGoal = number(lines, "DailyGoal", s.dailyGoal, 0, 1000000);
  s.wordsDay = valueOf(lines, "WordsDay");
  s.wordsToday = number(lines, "WordsToday", 0, 0, 100000000);
  return s;
}

void writeSpellingSettings(const std::string& path, const SpellingSettings& s) {
  Lines lines{"CheckSpelling=" + bit(s.check), "Language=" + s.language};
  // The desk's values only where they are not the defaults.
  const SpellingSettings d;
  if (s.smartPunctuation != d.smartPunctuation)
    lines.push_back("SmartPunctuation=" + bit(s.smartPunctuation));
  if (s.bookPanel != d.bookPanel) lines.push_back("BookPanel=" + bit(s.bookPanel));
  if (s.bookPanelWidth != d.bookPanelWidth)
    lines.push_back("BookPanelWidth=" + std::to_string(s.bookPanelWidth));
  if (s.zoom != d.zoom) lines.push_back("Zoom=" + std::to_string(s.zoom));
  if (s.dailyGoal != d.dailyGoal) lines.push_back("DailyGoal=" + std::to_string(s.dailyGoal));
  if (!s.wordsDay.empty()) {
    lines.push_back("WordsDay=" + s.wordsDay);
    lines.push_back("WordsToday=" + std::to_string(s.wordsToday));
  }
  writeLinesFile(path, lines);
}

void updateSpellingSettings(const std::string& path,
                            const std::function<void(SpellingSettings&)>& change) {
  SpellingSettings s = readSpellingSettings(path);
  change(s);
  writeSpellingSettings(path, s);
}

}  // namespace quillet
