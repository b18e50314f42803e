#include "settings/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "settings/SettingsFile.h"

namespace quillet {

namespace {

std::string withSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

/// Creates `folder` ("/"-terminated) and its missing parents, private to the
/// user. Failures are left for the file's own creation to report.
void makeFolders(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700);
}

}  // namespace

UserFolders UserFolders::fromEnvironment() {
  UserFolders user;
  if (const char* home = std::getenv("HOME"); home && *home) {
    user.home = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    user.home = pw->pw_dir;
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME")) user.configHome = config;
  return user;
}

SettingsLocation locateSettings(const std::string& programFolder, const UserFolders& user) {
  if (access(programFolder.c_str(), W_OK) == 0)
    return {settingsPath(programFolder), programFolder, true};
  const std::string home = withSlash(user.home);
  const std::string config = !user.configHome.empty() && user.configHome[0] == '/'
                                 ? withSlash(user.configHome)
                                 : home + ".config/";
  const std::string folder = config + "quillet/";
  makeFolders(folder);
  return {settingsPath(folder), home, false};
}

}  // namespace quillet
