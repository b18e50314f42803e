#pragma once
// A test program run by hand, outside ctest (which gives every test its own
// folders, cmake/Quillet.cmake), gets folders of its own too: each of the
// user's folders the environment does not name yet is set to a subfolder of
// a temporary folder, removed when the program ends. So no test run reads or
// writes the settings, word lists, snapshots or versions of the user's
// program.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quillet::test {

class OwnFolders {
 public:
  OwnFolders() {
    const char* names[][2] = {{"XDG_CONFIG_HOME", "config"},
                              {"XDG_STATE_HOME", "state"},
                              {"XDG_DATA_HOME", "data"},
                              {"XDG_CACHE_HOME", "cache"},
                              {"QUILLET_SETTINGS_FOLDER", "settings"}};
    for (const auto& [variable, folder] : names) {
      const char* set = getenv(variable);
      if (set && *set) continue;
      if (root_.empty() && !makeRoot()) return;
      const std::filesystem::path path = root_ / folder;
      std::error_code ignored;
      std::filesystem::create_directories(path, ignored);
      setenv(variable, path.c_str(), 1);
    }
  }
  ~OwnFolders() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  OwnFolders(const OwnFolders&) = delete;
  OwnFolders& operator=(const OwnFolders&) = delete;

 private:
  bool makeRoot() {
    std::error_code ignored;
    std::string templ = (std::filesystem::temp_directory_path(ignored) / "quillet-test-XXXXXX");
    if (!mkdtemp(templ.data())) return false;
    root_ = templ;
    return true;
  }

  std::filesystem::path root_;
};

}  // namespace quillet::test
