// Earlier versions: what a save keeps, and the limits that keep the folder
// small.
#include "files/core/Versions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

fs::path testRoot() {
  return fs::temp_directory_path() / ("quillet-versions-" + std::to_string(::getpid()));
}

fs::path freshDir(const std::string& name) {
  const fs::path d = testRoot() / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct RemoveTestDir : testing::Environment {
  void TearDown() override { fs::remove_all(testRoot()); }
};
[[maybe_unused]] testing::Environment* const removeTestDir =
    testing::AddGlobalTestEnvironment(new RemoveTestDir);

/// A save as the window makes one: the old content kept first, counted once
/// the new one is written.
void save(VersionStore& store, const std::string& doc, const std::string& content) {
  VersionStore::Pending kept = store.keep(doc);
  writeWholeFile(doc, content);
  store.commit(kept);
}

std::vector<std::string> contents(const VersionStore& store, const std::string& doc) {
  std::vector<std::string> out;
  for (const KeptVersion& v : store.list(doc)) out.push_back(readWholeFile(v.path));
  return out;
}

}  // namespace

TEST(Versions, TwentyFiveSavesKeepTheLastTwenty) {
  const fs::path dir = freshDir("twenty");
  VersionStore store((dir / "versions").string());
  const std::string doc = (dir / "novel.rtf").string();
  save(store, doc, "v0");  // a new file: nothing before it to keep
  EXPECT_TRUE(store.list(doc).empty());
  for (int i = 1; i <= 25; ++i) save(store, doc, "v" + std::to_string(i));
  const std::vector<std::string> kept = contents(store, doc);
  ASSERT_EQ(kept.size(), 20u);
  // Newest first: the content each of the last twenty saves replaced.
  for (int k = 0; k < 20; ++k) EXPECT_EQ(kept[k], "v" + std::to_string(24 - k));
  EXPECT_EQ(readWholeFile(doc), "v25");
}

TEST(Versions, AVersionIsTheFileAsItWasWithItsDateAndSize) {
  const fs::path dir = freshDir("dated");
  VersionStore store((dir / "versions").string());
  const std::string doc = (dir / "novel.rtf").string();
  writeWholeFile(doc, "first draft");
  struct stat before {};
  ASSERT_EQ(::stat(doc.c_str(), &before), 0);
  save(store, doc, "second draft");
  const auto versions = store.list(doc);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(versions[0].size, 11u);
  EXPECT_EQ(versions[0].modifiedNs,
            std::int64_t(before.st_mtim.tv_sec) * 1'000'000'000 + before.st_mtim.tv_nsec);
  EXPECT_EQ(fs::path(versions[0].path).extension(), ".rtf");
  // The same file under another spelling is the same document; another file
  // is not.
  fs::create_symlink(doc, dir / "link.rtf");
  EXPECT_EQ(store.list((dir / "link.rtf").string()).size(), 1u);
  EXPECT_EQ(store.list((dir / "." / "novel.rtf").string()).size(), 1u);
  writeWholeFile((dir / "other.rtf").string(), "x");
  EXPECT_TRUE(store.list((dir / "other.rtf").string()).empty());
  // The versions are the user's alone.
  struct stat folder {};
  ASSERT_EQ(::stat(fs::path(versions[0].path).parent_path().c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 077, 0u);
}

TEST(Versions, ASaveThatFailsLeavesThemAsTheyWere) {
  const fs::path dir = freshDir("failed");
  VersionStore store((dir / "versions").string());
  const std::string doc = (dir / "novel.rtf").string();
  writeWholeFile(doc, "one");
  save(store, doc, "two");
  const auto folder = fs::path(store.list(doc).at(0).path).parent_path();
  const auto filesBefore = std::distance(fs::directory_iterator(folder), fs::directory_iterator{});
  {
    VersionStore::Pending kept = store.keep(doc);
    EXPECT_TRUE(kept);
    // The save failed here: the copy is never committed.
  }
  EXPECT_EQ(contents(store, doc), std::vector<std::string>{"one"});
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator{}), filesBefore);
}

TEST(Versions, AllOfThemStayWithinTheirSizeOldestFirstOut) {
  const fs::path dir = freshDir("size");
  VersionStore store((dir / "versions").string(), VersionLimits{20, 1000});
  const std::string a = (dir / "a.rtf").string(), b = (dir / "b.rtf").string();
  writeWholeFile(a, std::string(400, 'a'));
  save(store, a, std::string(400, 'A'));  // keeps 400 of a
  writeWholeFile(b, std::string(400, 'b'));
  save(store, b, std::string(400, 'B'));  // 800 in all
  save(store, a, "small");                // 1200: a's oldest goes
  EXPECT_EQ(contents(store, a), std::vector<std::string>{std::string(400, 'A')});
  EXPECT_EQ(contents(store, b), std::vector<std::string>{std::string(400, 'b')});
  EXPECT_LE(store.totalBytes(), 1000u);
  // A file larger than all the versions may hold is not kept at all, and
  // takes nothing from the others.
  writeWholeFile(b, std::string(1001, 'x'));
  save(store, b, "after");
  EXPECT_EQ(contents(store, b), std::vector<std::string>{std::string(400, 'b')});
}

TEST(Versions, ADocumentOf150MBSavedTwiceStaysWithin200MB) {
  const fs::path dir = freshDir("large");
  VersionStore store((dir / "versions").string());
  ASSERT_EQ(store.limits().totalBytes, 200u << 20);
  const std::string doc = (dir / "novel.rtf").string();
  const std::size_t size = std::size_t(150) << 20;
  writeWholeFile(doc, std::string(size, 'a'));
  save(store, doc, std::string(size, 'b'));
  save(store, doc, std::string(size, 'c'));
  const auto versions = store.list(doc);
  ASSERT_EQ(versions.size(), 1u);
  EXPECT_EQ(readWholeFile(versions[0].path), std::string(size, 'b'));
  EXPECT_LE(store.totalBytes(), std::uint64_t(200) << 20);
}

TEST(Versions, TheFolderFollowsXdgStateHome) {
  const char* oldState = std::getenv("XDG_STATE_HOME");
  const std::string saved = oldState ? oldState : "";
  ::setenv("XDG_STATE_HOME", "/state/here", 1);
  EXPECT_EQ(VersionStore::defaultRoot(), "/state/here/quillet/versions");
  ::setenv("XDG_STATE_HOME", "relative", 1);  // not absolute: not used
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  EXPECT_EQ(VersionStore::defaultRoot(), home + "/.local/state/quillet/versions");
  if (oldState)
    ::setenv("XDG_STATE_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_STATE_HOME");
}
