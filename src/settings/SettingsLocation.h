#pragma once
// Where the settings file lives. A program run from a folder it may write
// keeps "Quillet.ini" beside the executable, so a copy on a stick carries its
// settings along (portable use). A program installed where the user may not
// write (/usr/bin, /usr/local/bin) follows the XDG base directories instead:
// $XDG_CONFIG_HOME/quillet/Quillet.ini, with ~/.config standing in for an
// unset variable. The file's format and rules are the same in both places.
#include <string>

namespace quillet {

/// The folders of the user running the program.
struct UserFolders {
  std::string home;        ///< $HOME, or the home folder of the password database
  std::string configHome;  ///< $XDG_CONFIG_HOME as set; may be empty

  /// The folders of the process's environment.
  static UserFolders fromEnvironment();
};

/// The settings file and the document folder of a first run.
struct SettingsLocation {
  std::string iniPath;
  /// The document folder written into a new settings file, ending in "/":
  /// the program's folder in portable use, the home folder otherwise.
  std::string firstFolder;
  bool portable = true;
};

/// Beside the program when `programFolder` (ending in "/") is writable;
/// otherwise in the user's configuration folder, which is created (mode 0700)
/// when missing. An XDG_CONFIG_HOME that is not an absolute path is ignored,
/// as the XDG rules ask. Never throws: a folder that cannot be created shows
/// up as "Cannot create file <path>" when the file is first written.
SettingsLocation locateSettings(const std::string& programFolder, const UserFolders& user);

}  // namespace quillet
