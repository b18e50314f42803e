#pragma once
// Whether spelling is checked and in which language, kept in a file of its
// own ("Spelling.ini", Name=Value lines) beside the settings file, so that
// the settings file keeps exactly its own lines. The writer's desk keeps
// its choices there too: typographic punctuation (which follows the
// spelling language), the book panel, the zoom and the daily goal.
#include <functional>
#include <string>

namespace quillet {

struct SpellingSettings {
  bool check = true;             ///< CheckSpelling=1 or 0
  std::string language;          ///< Language=en_US; empty: the locale's (chooseLanguage)
  bool smartPunctuation = true;  ///< SmartPunctuation=1 or 0
  bool bookPanel = false;        ///< BookPanel=1 or 0: shown
  int bookPanelWidth = 220;      ///< BookPanelWidth, pixels, 120 to 800
  int zoom = 100;                ///< Zoom, percent, 50 to 400
  int dailyGoal = 0;             ///< DailyGoal, words, 0 (none) to 1,000,000
  std::string wordsDay;          ///< WordsDay=2027-01-03: the day WordsToday counts
  int wordsToday = 0;            ///< WordsToday: words written that day before this session
};

/// "Spelling.ini" in the folder of `settingsPath`.
std::string spellingSettingsPath(const std::string& settingsPath);

/// The settings of the file; the defaults when it is missing or unreadable,
/// and for a value it does not hold or that makes no sense (a number out of
/// its range is brought into it).
SpellingSettings readSpellingSettings(const std::string& path);

/// Writes the file whole or not at all, the desk's values only where they
/// are not the defaults; throws "Cannot create file <path>".
void writeSpellingSettings(const std::string& path, const SpellingSettings& s);

/// Reads the file, lets `change` change the settings and writes them, so
/// that each of the file's users keeps the others' values; throws as
/// writeSpellingSettings.
void updateSpellingSettings(const std::string& path,
                            const std::function<void(SpellingSettings&)>& change);

}  // namespace quillet
