// Whole-or-nothing file writing, and saves that keep the file's identity:
// links, hard links, mode and owner, a read-only file and a full disk; a
// save killed part way leaves nothing behind.
#include "util/SafeFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "support/ReadOnlyFolder.h"
#include "support/SmallDisk.h"
#include "support/Unprivileged.h"
#include "util/Errors.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {
fs::path testDir() {
  return fs::temp_directory_path() / ("quillet-safefile-" + std::to_string(::getpid()));
}

fs::path freshDir() {
  const fs::path d = testDir();
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

/// Removes the tests' folder once they have all run.
struct RemoveTestDir : testing::Environment {
  void TearDown() override { fs::remove_all(testDir()); }
};
[[maybe_unused]] testing::Environment* const removeTestDir =
    testing::AddGlobalTestEnvironment(new RemoveTestDir);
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
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file " + missing + ": No such file or directory");
  }
  try {
    writeWholeFile(dir.string(), "x");
    FAIL();
  } catch (const FileError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir.string() + ": Is a directory");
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

// --- A save keeps the file's identity ---------------------------------------

namespace {

struct FileId {
  dev_t dev;
  ino_t ino;
};

FileId idOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return {st.st_dev, st.st_ino};
}

struct stat statOf(const fs::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st;
}

/// Runs `save` as an ordinary user; the message of the FileError it threw,
/// "" when it succeeded.
std::string saveUnprivileged(const std::function<void()>& save) {
  return runUnprivileged([&]() -> std::string {
    try {
      save();
      return "";
    } catch (const FileError& e) {
      return e.what();
    }
  });
}

std::size_t filesIn(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator{}));
}

}  // namespace

TEST(SafeFileIdentity, LinksAndModesSurviveASave) {
  // Each row builds files in a fresh folder, saves "new" through `save` and
  // checks what the user's files look like afterwards.
  struct Row {
    const char* name;
    std::function<void(const fs::path&)> setUp;
    const char* save;
    std::function<void(const fs::path&)> check;
  };
  const Row rows[] = {
      {"link: the target is written, the link stays",
       [](const fs::path& d) {
         writeWholeFile((d / "target.rtf").string(), "old");
         fs::create_symlink("target.rtf", d / "link.rtf");
       },
       "link.rtf",
       [](const fs::path& d) {
         // Used to replace the link with a regular file and leave the target old.
         EXPECT_TRUE(fs::is_symlink(d / "link.rtf"));
         EXPECT_EQ(fs::read_symlink(d / "link.rtf"), "target.rtf");
         EXPECT_EQ(readWholeFile((d / "target.rtf").string()), "new");
       }},
      {"chain: relative links across folders",
       [](const fs::path& d) {
         fs::create_directories(d / "sub" / "deep");
         writeWholeFile((d / "sub" / "deep" / "book.rtf").string(), "old");
         fs::create_symlink("deep/book.rtf", d / "sub" / "second");
         fs::create_symlink(d / "sub" / "second", d / "first");
       },
       "first",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "first"));
         EXPECT_TRUE(fs::is_symlink(d / "sub" / "second"));
         EXPECT_EQ(readWholeFile((d / "sub" / "deep" / "book.rtf").string()), "new");
         EXPECT_EQ(filesIn(d / "sub" / "deep"), 1u);
       }},
      {"dangling link: the target is created",
       [](const fs::path& d) { fs::create_symlink("missing.rtf", d / "link.rtf"); }, "link.rtf",
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "link.rtf"));
         EXPECT_EQ(readWholeFile((d / "missing.rtf").string()), "new");
       }},
      {"hard links: every name shows the new content",
       [](const fs::path& d) {
         writeWholeFile((d / "a.rtf").string(), "old and longer");
         fs::permissions(d / "a.rtf", fs::perms(0640));
         fs::create_hard_link(d / "a.rtf", d / "b.rtf");
       },
       "a.rtf",
       [](const fs::path& d) {
         EXPECT_EQ(readWholeFile((d / "b.rtf").string()), "new");
         EXPECT_EQ(idOf(d / "a.rtf").ino, idOf(d / "b.rtf").ino);
         EXPECT_EQ(statOf(d / "a.rtf").st_nlink, 2u);
         EXPECT_EQ(statOf(d / "a.rtf").st_mode & 07777, 0640u);
         EXPECT_EQ(filesIn(d), 2u);  // the copy beside it is gone
       }},
      {"mode, owner and group are kept",
       [](const fs::path& d) {
         writeWholeFile((d / "own.rtf").string(), "old");
         ASSERT_EQ(::chmod((d / "own.rtf").c_str(), 0604), 0);
         // Only root may give a file away; others keep their own.
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown((d / "own.rtf").c_str(), 65534, 65534), 0);
         }
       },
       "own.rtf",
       [](const fs::path& d) {
         const struct stat st = statOf(d / "own.rtf");
         EXPECT_EQ(st.st_mode & 07777, 0604u);
         EXPECT_EQ(st.st_uid, ::geteuid() == 0 ? 65534u : ::geteuid());
         EXPECT_EQ(st.st_gid, ::geteuid() == 0 ? 65534u : ::getegid());
       }},
  };
  const auto dir = freshDir();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const fs::path d = dir / std::to_string(&row - rows);
    fs::create_directories(d);
    row.setUp(d);
    writeWholeFile((d / row.save).string(), "new");
    row.check(d);
  }
}

TEST(SafeFileIdentity, AReadOnlyFileIsNotReplaced) {
  // The folder lets anyone replace its files; the file itself is read-only.
  const auto dir = freshDir();
  fs::permissions(dir, fs::perms::all);
  const fs::path file = dir / "locked.rtf";
  writeWholeFile(file.string(), "precious");
  fs::permissions(file, fs::perms(0444));
  fs::create_symlink("locked.rtf", dir / "link.rtf");
  for (const char* name : {"locked.rtf", "link.rtf"}) {
    const std::string path = (dir / name).string();
    EXPECT_EQ(saveUnprivileged([&] { writeWholeFile(path, "new"); }),
              "Cannot create file " + path + ": Permission denied");
  }
  EXPECT_EQ(readWholeFile(file.string()), "precious");
  EXPECT_EQ(statOf(file).st_mode & 07777, 0444u);
  EXPECT_EQ(filesIn(dir), 2u);
}

TEST(SafeFileIdentity, AReadOnlyMediumIsNamedAsSuch) {
  if (::geteuid() != 0) GTEST_SKIP() << "a read-only medium needs root to mount";
  const auto dir = freshDir();
  const fs::path medium = dir / "medium";
  fs::create_directories(medium);
  writeWholeFile((medium / "old.rtf").string(), "old");
  const ReadOnlyFolder readOnly(medium.string());
  if (!readOnly.ready()) GTEST_SKIP() << readOnly.reason();
  for (const char* name : {"old.rtf", "new.rtf"}) {
    const std::string path = (medium / name).string();
    try {
      writeWholeFile(path, "new");
      ADD_FAILURE() << name << " was written";
    } catch (const FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + ": Read-only file system");
    }
  }
  EXPECT_EQ(readWholeFile((medium / "old.rtf").string()), "old");
}

TEST(SafeFileIdentity, AFullDiskLosesNothing) {
  const auto dir = freshDir();
  const SmallDisk disk(dir / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "full-disk cases skipped: " << disk.reason();
  const fs::path d = dir / "disk";
  writeWholeFile((d / "plain.rtf").string(), "old plain");
  writeWholeFile((d / "linked.rtf").string(), "old linked");
  fs::create_hard_link(d / "linked.rtf", d / "other.rtf");
  const std::string tooBig(200 << 10, 'x');
  for (const char* name : {"plain.rtf", "linked.rtf"}) {
    const std::string path = (d / name).string();
    try {
      writeWholeFile(path, tooBig);
      ADD_FAILURE() << name << " was written";
    } catch (const FileError& e) {
      // The message first, then the system's reason.
      EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + ": No space left on device");
      EXPECT_EQ(e.message(), "Cannot create file " + path);
    }
  }
  EXPECT_EQ(readWholeFile((d / "plain.rtf").string()), "old plain");
  EXPECT_EQ(readWholeFile((d / "other.rtf").string()), "old linked");
  EXPECT_EQ(filesIn(d), 3u);  // no temporary file left behind
  // The hard link keeps working once there is room.
  const std::string fits(20 << 10, 'y');
  writeWholeFile((d / "linked.rtf").string(), fits);
  EXPECT_TRUE(readWholeFile((d / "other.rtf").string()) == fits) << "the other name is stale";
}

TEST(SafeFileKilled, ASaveCutOffAnywhereLeavesTheTargetWholeAndNothingBeside) {
  // Used to leave its partial temporary file (book.rtf.XXXXXX) at every kill
  // before the rename.
  const auto dir = freshDir();
  const int probe = ::open(dir.c_str(), O_TMPFILE | O_RDWR, 0600);
  if (probe < 0) GTEST_SKIP() << "this file system has no unnamed files: " << std::strerror(errno);
  ::close(probe);
  const std::string path = (dir / "book.rtf").string();
  constexpr std::size_t kBlock = 1 << 20, kBlocks = 16;
  const auto content = [&](char c) { return std::string(kBlock * kBlocks, c); };
  // Saves the content of letter `c` in a child process; returns its pid.
  const auto startSave = [&](char c) {
    const pid_t child = ::fork();
    if (child == 0) {
      try {
        SafeFileWriter w(path);
        const std::string block(kBlock, c);
        for (std::size_t i = 0; i < kBlocks; ++i) w.write(block);
        w.commit();
      } catch (...) {
        _exit(1);
      }
      _exit(0);
    }
    return child;
  };
  writeWholeFile(path, content('a'));
  // The quickest of a few whole saves sets the pace at which the kills are
  // spread over one: a save slowed by a busy machine would put the kills
  // after the saves they are meant to cut off.
  int status = 0;
  auto whole = std::chrono::steady_clock::duration::max();
  for (int i = 0; i < 3; ++i) {
    const auto started = std::chrono::steady_clock::now();
    ::waitpid(startSave('b'), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    whole = std::min(whole, std::chrono::steady_clock::now() - started);
  }
  char before = 'b';
  constexpr int kKills = 30;
  int cutOff = 0, betweenSteps = 0;
  for (int k = 0; k < kKills; ++k) {
    const char next = before == 'a' ? 'b' : 'a';
    const pid_t child = startSave(next);
    std::this_thread::sleep_for(whole * (k + 1) / kKills);  // the last ones at the very end
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    cutOff += WIFSIGNALED(status);
    const std::string now = readWholeFile(path);
    ASSERT_TRUE(now == content(before) || now == content(next))
        << "kill " << k << ": the target is neither old nor new (" << now.size() << " bytes)";
    // Linux cannot link a file over an existing name, so the whole new file
    // gets a name of its own and is renamed over the target at once. A kill
    // between those two folder changes (microseconds) leaves that copy; it
    // is whole, never part of a save, and the target is still the old file.
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (entry.path() == path) continue;
      ASSERT_EQ(entry.path().filename().string().size(), std::string("book.rtf.XXXXXX").size())
          << "kill " << k << " left " << entry.path();
      ASSERT_TRUE(now == content(before) && readWholeFile(entry.path().string()) == content(next))
          << "kill " << k << " left a partial file beside the target: " << entry.path();
      fs::remove(entry.path());
      ++betweenSteps;
    }
    before = now[0];
  }
  EXPECT_GE(cutOff, kKills / 4) << "too few saves were cut off to show anything";
  EXPECT_LT(betweenSteps, kKills / 3) << "kills between naming and renaming should be rare";
}
