// The settings file's life: created at start-up, rewritten at close with the
// folder and the placement lines.
#include "settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "util/Errors.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillet-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    folder_ = dir_.string() + "/";
    ini_ = settingsPath(folder_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string folder_;
  std::string ini_;
};

}  // namespace

TEST_F(SettingsFileTest, FirstRunThenClose) {
  EXPECT_EQ(ini_, folder_ + "Quillet.ini");
  EXPECT_EQ(prepareSettings(ini_, folder_), folder_);
  EXPECT_EQ(readWholeFile(ini_), "SourcePath=" + folder_ + "\r\n");
  // No placement yet: the window keeps its designed bounds.
  const auto stored = readFormPlacement(ini_, "Form");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->height || stored->left || stored->top || stored->width);

  writeSettings(ini_, "/docs/");
  writeFormPlacement(ini_, "Form", {426, -8, 107, 521});
  EXPECT_EQ(readWholeFile(ini_),
            "FormHeight=426\r\nFormLeft=-8\r\nFormTop=107\r\nFormWidth=521\r\n"
            "SourcePath=/docs/\r\n");

  // The next start reads the folder back and leaves the file alone.
  EXPECT_EQ(prepareSettings(ini_, "/elsewhere/"), "/docs/");
  const auto again = readFormPlacement(ini_, "Form");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->height, 426);
  EXPECT_EQ(again->left, -8);
  EXPECT_EQ(again->top, 107);
  EXPECT_EQ(again->width, 521);
}

TEST_F(SettingsFileTest, CloseDropsEveryOtherLine) {
  writeWholeFile(ini_, "Zebra=1\r\nFormWidth=3\r\nsourcepath=/old/\r\n");
  writeSettings(ini_, "/new/");
  writeFormPlacement(ini_, "Form", {1, 2, 3, 4});
  EXPECT_EQ(readLinesFile(ini_),
            (Lines{"FormHeight=1", "FormLeft=2", "FormTop=3", "FormWidth=4", "SourcePath=/new/"}));
}

TEST_F(SettingsFileTest, HandWrittenKeyInOtherCaseIsReadAndReplaced) {
  writeWholeFile(ini_, "SourcePath=/a/\r\nFORMWIDTH=640\r\n");
  EXPECT_EQ(readFormPlacement(ini_, "Form")->width, 640);
  writeFormPlacement(ini_, "Form", {10, 20, 30, 700});
  EXPECT_EQ(readLinesFile(ini_), (Lines{"FormHeight=10", "FormLeft=20", "FormTop=30",
                                        "FormWidth=700", "SourcePath=/a/"}));
}

TEST(PlacementLines, OnlyTheFirstMatchOfEachKeyIsDeleted) {
  Lines lines = {"FormTop=1", "formtop=2", "Other=x"};
  replacePlacementLines(lines, "Form", {5, 6, 7, 8});
  EXPECT_EQ(lines, (Lines{"FormHeight=5", "FormLeft=6", "formtop=2", "FormTop=7", "FormWidth=8",
                          "Other=x"}));
}

TEST_F(SettingsFileTest, MissingOrOddValues) {
  // A missing SourcePath gives an empty folder.
  writeWholeFile(ini_, "Other=1\r\n");
  EXPECT_EQ(prepareSettings(ini_, folder_), "");

  writeWholeFile(ini_, "FormHeight=abc\r\nFormLeft=\r\nFormTop=12\r\n");
  const auto stored = readFormPlacement(ini_, "Form");
  ASSERT_TRUE(stored);
  EXPECT_FALSE(stored->height);
  EXPECT_FALSE(stored->left);
  EXPECT_EQ(stored->top, 12);
  EXPECT_FALSE(stored->width);
  EXPECT_FALSE(readFormPlacement(ini_, ""));

  // An empty file has no lines: nothing to apply. One empty line is a line.
  writeWholeFile(ini_, "");
  EXPECT_FALSE(readFormPlacement(ini_, "Form"));
  writeWholeFile(ini_, "\r\n");
  EXPECT_TRUE(readFormPlacement(ini_, "Form"));
}

TEST_F(SettingsFileTest, MissingFileIsLeftAlone) {
  EXPECT_FALSE(readFormPlacement(ini_, "Form"));
  writeFormPlacement(ini_, "Form", {1, 2, 3, 4});
  EXPECT_FALSE(fs::exists(ini_));
}

TEST_F(SettingsFileTest, ErrorsNameThePath) {
  // A folder where the file should be can be neither created nor read.
  fs::create_directory(ini_);
  try {
    prepareSettings(ini_, folder_);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + ini_ + ": Is a directory");
  }
  const std::string nowhere = folder_ + "missing/Quillet.ini";
  try {
    writeSettings(nowhere, folder_);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file " + nowhere + ": No such file or directory");
  }
  EXPECT_NO_THROW(writeFormPlacement(nowhere, "Form", {}));
}
