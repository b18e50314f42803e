#pragma once
// The settings file "Quillet.ini" (beside the executable, or in the user's
// configuration folder when the program is installed; SettingsLocation.h
// decides): the last document
// folder ("SourcePath") and the main window's placement (prefix + "Height",
// "Left", "Top", "Width"). Qt-free: the form routines in settings/qt apply
// what is read here to widgets.
//
// Life of the file: created at start-up when missing with "SourcePath=" and
// the first document folder (the program's folder in portable use); read at start-up and at the
// main window's first show; rewritten at every attempt to close the main window, first with the
// single SourcePath line, then with the placement lines added and all lines sorted.
#include <optional>
#include <string>

#include "settings/NameValueLines.h"

namespace quillet {

inline constexpr const char* kSettingsFileName = "Quillet.ini";
inline constexpr const char* kSourcePathKey = "SourcePath";

/// `folder` (ending in "/") + "Quillet.ini".
std::string settingsPath(const std::string& folder);

/// Creates the file with the single line "SourcePath=" + `firstFolder` when
/// no file exists at `iniPath`, then reads it and returns the SourcePath value
/// (empty when the file has no such line). Throws "Cannot create file <path>"
/// or "Cannot open file <path>".
std::string prepareSettings(const std::string& iniPath, const std::string& firstFolder);

/// Writes the file anew with the single line "SourcePath=" + `currentFolder`;
/// every other line is dropped. Throws "Cannot create file <path>".
void writeSettings(const std::string& iniPath, const std::string& currentFolder);

/// A form's outer bounds in screen pixels.
struct FormBounds {
  int height = 0;
  int left = 0;
  int top = 0;
  int width = 0;
};

/// Placement values as stored; a value that is missing or not a whole number
/// is absent.
struct StoredPlacement {
  std::optional<int> height;
  std::optional<int> left;
  std::optional<int> top;
  std::optional<int> width;
};

/// The placement stored under `prefix`. Nothing when the file is missing, the
/// prefix is empty or the file has no lines at all (a file holding one empty
/// line does have lines). Throws "Cannot open file <path>" when an existing
/// file cannot be read.
std::optional<StoredPlacement> readFormPlacement(const std::string& iniPath,
                                                 const std::string& prefix);

/// Deletes the first line matching each of prefix + "Height", "Left", "Top",
/// "Width", appends the four lines of `bounds` in that order and sorts all
/// lines without regard to letter case.
void replacePlacementLines(Lines& lines, const std::string& prefix, const FormBounds& bounds);

/// replacePlacementLines on the file's lines, written back whole. Does nothing
/// when the file is missing or the prefix is empty. Throws "Cannot open file
/// <path>" or "Cannot create file <path>".
void writeFormPlacement(const std::string& iniPath, const std::string& prefix,
                        const FormBounds& bounds);

}  // namespace quillet
