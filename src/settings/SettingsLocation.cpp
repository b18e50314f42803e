#include "settings/SettingsLocation.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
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

/// `path` without its final "/" (the root stays "/").
std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool isUnder(const std::string& folder, const std::string& prefix) {
  return folder == prefix ||
         (folder.size() > prefix.size() && folder.compare(0, prefix.size(), prefix) == 0 &&
          folder[prefix.size()] == '/');
}

}  // namespace

std::vector<std::string>& installPrefixes() {
  static std::vector<std::string> prefixes = [] {
    std::vector<std::string> p = {"/usr", "/opt"};
    const std::string own = withoutSlash(QUILLET_INSTALL_PREFIX);
    // A prefix of "/" would hold every folder; a relative one none.
    if (own.size() > 1 && own[0] == '/') p.push_back(own);
    return p;
  }();
  return prefixes;
}

bool isInstalledFolder(const std::string& programFolder, const std::vector<std::string>& prefixes) {
  std::vector<std::string> names = {withoutSlash(programFolder)};
  char resolved[PATH_MAX];
  if (realpath(programFolder.c_str(), resolved)) names.push_back(resolved);
  for (const std::string& name : names)
    for (const std::string& prefix : prefixes)
      if (isUnder(name, withoutSlash(prefix))) return true;
  return false;
}

UserFolders UserFolders::fromEnvironment() {
  UserFolders user;
  if (const char* home = std::getenv("HOME"); home && *home) {
    user.home = home;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
    user.home = pw->pw_dir;
  }
  if (const char* config = std::getenv("XDG_CONFIG_HOME")) user.configHome = config;
  if (const char* settings = std::getenv("QUILLET_SETTINGS_FOLDER")) user.settingsFolder = settings;
  return user;
}

SettingsLocation locateSettings(const std::string& programFolder, const UserFolders& user,
                                const std::vector<std::string>& prefixes) {
  if (!user.settingsFolder.empty() && user.settingsFolder[0] == '/') {
    const std::string folder = withSlash(user.settingsFolder);
    makeFolders(folder);
    return {settingsPath(folder), folder, false};
  }
  // Root may write into /usr/bin: being writable proves no portable copy.
  if (!isInstalledFolder(programFolder, prefixes) && access(programFolder.c_str(), W_OK) == 0)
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
