// Whole-or-nothing file writing.
#include "util/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "util/Errors.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {
fs::path freshDir() {
  auto d = fs::temp_directory_path() / ("quillet-safefile-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}
}  // namespace

TEST(SafeFile, WritesAndReplaces) {
  const auto dir = freshDir();
  const std::string path = (dir / "a.txt").string();
  writeWholeFile(path, "first");
  writeWholeFile(path, "second");
  EXPECT_EQ(readWholeFile(path), "second");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST(SafeFile, AbandonedWriteLeavesTheOldFile) {
  const auto dir = freshDir();
  const std::string path = (dir / "keep.txt").string();
  writeWholeFile(path, "good");
  {
    SafeFileWriter w(path);
    w.write("half");
  }  // no commit: as when a writer throws halfway
  EXPECT_EQ(readWholeFile(path), "good");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST(SafeFile, LargeFilesInPiecesOfEverySize) {
  // Small pieces are gathered, large ones written as they come, and a file
  // this large is synced in the background while it grows.
  const auto dir = freshDir();
  const std::string path = (dir / "big.bin").string();
  writeWholeFile(path, "old");
  const std::size_t sizes[] = {1, 7, 4096, 65535, 65536, 65537, 1 << 20, 3 << 20, 100};
  std::string expected;
  {
    SafeFileWriter w(path);
    for (int round = 0; expected.size() < (20u << 20); ++round) {
      for (std::size_t n : sizes) {
        std::string piece(n, static_cast<char>('a' + round % 26));
        piece.back() = static_cast<char>(n % 251);
        w.write(piece);
        expected += piece;
      }
    }
    EXPECT_EQ(readWholeFile(path), "old");  // nothing replaced before the commit
    w.commit();
  }
  EXPECT_EQ(readWholeFile(path), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST(SafeFile, AbandonedLargeWriteLeavesTheOldFile) {
  const auto dir = freshDir();
  const std::string path = (dir / "keep.bin").string();
  writeWholeFile(path, "good");
  {
    SafeFileWriter w(path);
    const std::string block(1 << 20, 'x');
    for (int k = 0; k < 20; ++k) w.write(block);  // past the first background syncs
  }
  EXPECT_EQ(readWholeFile(path), "good");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST(SafeFile, ErrorsNameThePath) {
  const auto dir = freshDir();
  const std::string missing = (dir / "nope" / "x.txt").string();
  try {
    writeWholeFile(missing, "x");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + missing);
  }
  try {
    readWholeFile(missing);
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + missing);
  }
  EXPECT_THROW(readWholeFile(dir.string()), FileError);
  EXPECT_THROW(writeWholeFile(dir.string(), "x"), FileError);
}
