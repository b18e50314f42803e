#pragma once
// Where the settings file lives. An installed program, one whose folder lies
// under an install prefix (/usr, /usr/local, /opt or the prefix the build
// installs into), follows the XDG base directories:
// $XDG_CONFIG_HOME/quillet/Quillet.ini, with ~/.config standing in for an
// unset variable. It does so even where it could write beside itself (run by
// root), so it never writes into /usr/bin. A program run from any other
// folder (the build folder, a copy on a stick) keeps "Quillet.ini" beside
// the executable when it may write there, so that its settings travel with
// it (portable use), and uses the configuration folder when it may not. The
// file's format and rules are the same in both places. QUILLET_SETTINGS_FOLDER
// names a folder that takes the place of both (each test program gets one, so
// that no test reads or writes the settings of the user's program).
#include <string>
#include <vector>

namespace quillet {

/// The folders of the user running the program.
struct UserFolders {
  std::string home;            ///< $HOME, or the home folder of the password database
  std::string configHome;      ///< $XDG_CONFIG_HOME as set; may be empty
  std::string settingsFolder;  ///< $QUILLET_SETTINGS_FOLDER as set; may be empty

  /// The folders of the process's environment.
  static UserFolders fromEnvironment();
};

/// The settings file and the document folder of a first run.
struct SettingsLocation {
  std::string iniPath;
  /// The document folder written into a new settings file, ending in "/":
  /// the program's folder in portable use, a named settings folder, or the
  /// home folder.
  std::string firstFolder;
  bool portable = true;
};

/// The install prefixes, absolute paths without a final "/": /usr (which
/// holds /usr/local), /opt and the build's install prefix (unless that is
/// "/"). Tests may add their own.
std::vector<std::string>& installPrefixes();

/// True when `programFolder` is one of `prefixes` or lies inside one, by
/// its path as given or with its symbolic links resolved.
bool isInstalledFolder(const std::string& programFolder, const std::vector<std::string>& prefixes);

/// In the settings folder the user names (an absolute path; a relative one
/// is ignored), which is then also the first folder, as if the program lived
/// there. Otherwise in the user's configuration folder for an installed
/// program, and for one whose folder (ending in "/") is not writable; beside
/// the program otherwise. The settings or configuration folder is created
/// (mode 0700) when missing.
/// An XDG_CONFIG_HOME that is not an absolute path is ignored, as the XDG
/// rules ask. Never throws: a folder that cannot be created shows up as
/// "Cannot create file <path>" when the file is first written.
SettingsLocation locateSettings(const std::string& programFolder, const UserFolders& user,
                                const std::vector<std::string>& prefixes = installPrefixes());

}  // namespace quillet
