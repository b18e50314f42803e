// Where the settings file lives: beside a program run from a writable folder
// that is no install prefix, in the user's configuration folder for an
// installed program (even one that may write beside itself) and for one
// whose folder the user may not write.
#include "settings/SettingsLocation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/Unprivileged.h"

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
  // The program's folder is one the user may not write, as /usr/bin; the
  // checks run as an ordinary user (as root, as user nobody).
  const std::string bin = (dir_ / "bin").string() + "/";
  fs::create_directories(dir_ / "xdg");
  fs::permissions(dir_ / "bin", fs::perms(0555));
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(home_.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((dir_ / "xdg").c_str(), kNobody, kNobody), 0);
  }
  // XDG_CONFIG_HOME as set; unset, empty or relative it is ~/.config.
  const struct {
    std::string configHome;
    std::string folder;
  } rows[] = {
      {"", home_ + "/.config/quillet/"},
      {"relative/config", home_ + "/.config/quillet/"},
      {(dir_ / "xdg" / "conf").string(), (dir_ / "xdg" / "conf").string() + "/quillet/"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.configHome);
    // Reported as: portable, the file, the first folder, the folder's mode.
    const std::string report = runUnprivileged([&] {
      const SettingsLocation where = locateSettings(bin, {home_, row.configHome});
      struct stat st {};
      const unsigned mode = ::stat(row.folder.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
      return std::to_string(where.portable) + " " + where.iniPath + " " + where.firstFolder + " " +
             std::to_string(mode);
    });
    // Created, and private to the user, as the XDG rules ask (0700 = 448).
    EXPECT_EQ(report, "0 " + row.folder + "Quillet.ini " + home_ + "/ 448");
  }
  fs::permissions(dir_ / "bin", fs::perms(0755));
}

TEST(SettingsInstallPrefixes, AFolderIsInstalledUnderAPrefix) {
  const std::vector<std::string> prefixes = {"/usr", "/opt", "/srv/quillet/"};
  const struct {
    const char* folder;
    bool installed;
  } rows[] = {
      {"/usr/bin/", true},
      {"/usr/local/bin/", true},
      {"/opt/quillet/bin/", true},
      {"/opt/", true},
      {"/srv/quillet/bin/", true},
      {"/srv/quillet", true},
      {"/usrx/bin/", false},
      {"/srv/quilletx/bin/", false},
      {"/home/u/quillet/build/", false},
      {"/media/stick/quillet/", false},
  };
  for (const auto& r : rows)
    EXPECT_EQ(isInstalledFolder(r.folder, prefixes), r.installed) << r.folder;
  // The system's prefixes are always among them.
  EXPECT_TRUE(isInstalledFolder("/usr/bin/", installPrefixes()));
  EXPECT_TRUE(isInstalledFolder("/opt/x/", installPrefixes()));
}

TEST_F(SettingsLocationTest, AnInstalledProgramNeverWritesBesideItself) {
  // As root a program in /usr/bin may write there: it used to keep
  // /usr/bin/Quillet.ini. Here the prefix is a writable folder of the test's.
  const std::string prefix = (dir_ / "usr").string();
  fs::create_directories(dir_ / "usr" / "bin");
  fs::create_symlink(dir_ / "usr" / "bin", dir_ / "linked-bin");
  const std::string xdg = (dir_ / "xdg").string();
  for (const fs::path& bin : {dir_ / "usr" / "bin", dir_ / "linked-bin"}) {
    SCOPED_TRACE(bin.string());
    const SettingsLocation where =
        locateSettings(bin.string() + "/", {home_, xdg}, {"/usr", prefix});
    EXPECT_FALSE(where.portable);
    EXPECT_EQ(where.iniPath, xdg + "/quillet/Quillet.ini");
    EXPECT_EQ(where.firstFolder, home_ + "/");
  }
  // The same folder outside any prefix: a portable copy.
  EXPECT_TRUE(
      locateSettings((dir_ / "usr" / "bin").string() + "/", {home_, xdg}, {"/usr"}).portable);
}

TEST_F(SettingsLocationTest, ANamedSettingsFolderWinsOverBothPlaces) {
  // The tests' programs run from the build folder, which is writable: without
  // a folder of their own they would write the Quillet.ini that `make run`
  // keeps there.
  const std::string bin = (dir_ / "bin").string() + "/";
  const std::string prefix = (dir_ / "usr").string();
  fs::create_directories(dir_ / "usr" / "bin");
  const std::string named = (dir_ / "own" / "settings").string();
  const std::string xdg = (dir_ / "xdg").string();
  for (const std::string& program : {bin, prefix + "/bin/"}) {
    SCOPED_TRACE(program);
    const SettingsLocation where = locateSettings(program, {home_, xdg, named}, {prefix});
    EXPECT_EQ(where.iniPath, named + "/Quillet.ini");
    EXPECT_EQ(where.firstFolder, named + "/");
    EXPECT_FALSE(where.portable);
  }
  struct stat st {};
  ASSERT_EQ(::stat(named.c_str(), &st), 0) << "the folder and its parents are made";
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_FALSE(fs::exists(xdg));
  // A relative name is no folder of the user's: the usual rules apply.
  EXPECT_EQ(locateSettings(bin, {home_, xdg, "own/settings"}).iniPath, bin + "Quillet.ini");
}
