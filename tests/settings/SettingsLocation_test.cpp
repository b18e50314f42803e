// Where the settings file lives: beside a program whose folder is writable,
// in the user's configuration folder for one installed where the user may
// not write.
#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/ReadOnlyFolder.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

class SettingsLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillet-location-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "bin");
    fs::create_directories(dir_ / "home");
    home_ = (dir_ / "home").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string home_;
};

}  // namespace

TEST_F(SettingsLocationTest, AWritableProgramFolderKeepsTheFileBesideTheProgram) {
  const std::string bin = (dir_ / "bin").string() + "/";
  const SettingsLocation where = locateSettings(bin, {home_, "/elsewhere"});
  EXPECT_TRUE(where.portable);
  EXPECT_EQ(where.iniPath, bin + "Quillet.ini");
  EXPECT_EQ(where.firstFolder, bin);
  EXPECT_FALSE(fs::exists("/elsewhere/quillet"));
}

TEST_F(SettingsLocationTest, AnInstalledProgramUsesTheConfigurationFolder) {
  const std::string bin = (dir_ / "bin").string() + "/";
  const ReadOnlyFolder readOnly(dir_ / "bin");
  if (!readOnly.ready()) GTEST_SKIP() << readOnly.reason();
  // XDG_CONFIG_HOME as set; unset, empty or relative it is ~/.config.
  const struct {
    const char* configHome;
    std::string folder;
  } rows[] = {
      {"", home_ + "/.config/quillet/"},
      {"relative/config", home_ + "/.config/quillet/"},
      {nullptr, (dir_ / "xdg" / "conf").string() + "/quillet/"},
  };
  for (const auto& row : rows) {
    const std::string configHome =
        row.configHome ? row.configHome : (dir_ / "xdg" / "conf").string();
    SCOPED_TRACE(configHome);
    const SettingsLocation where = locateSettings(bin, {home_, configHome});
    EXPECT_FALSE(where.portable);
    EXPECT_EQ(where.iniPath, row.folder + "Quillet.ini");
    EXPECT_EQ(where.firstFolder, home_ + "/");
    // Created, and private to the user, as the XDG rules ask.
    struct stat st {};
    ASSERT_EQ(::stat(row.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}
