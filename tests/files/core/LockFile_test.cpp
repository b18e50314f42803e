// Lock files as LibreOffice writes and reads them, and who may take one over.
#include "files/core/LockFile.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/ReadOnlyFolder.h"
#include "support/Unprivileged.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

fs::path freshDir(const std::string& name) {
  const fs::path d =
      fs::temp_directory_path() / ("quillet-lock-" + std::to_string(::getpid())) / name;
  fs::remove_all(d);
  fs::create_directories(d);
  return d;
}

struct RemoveTestDir : testing::Environment {
  void TearDown() override {
    fs::remove_all(fs::temp_directory_path() / ("quillet-lock-" + std::to_string(::getpid())));
  }
};
[[maybe_unused]] testing::Environment* const removeTestDir =
    testing::AddGlobalTestEnvironment(new RemoveTestDir);

const LockOwner kMe{"Ann Author", "ann", "desk", "03.01.2027 10:00",
                    "file:///home/ann/.config/quillet"};

std::string recordedLibreOfficeLock() {
  return readWholeFile(std::string(QUILLET_TEST_DATA) + "/libreoffice/lock-recorded-7.4");
}

}  // namespace

TEST(LockEntry, WritesAndReadsLibreOfficesFormat) {
  struct Case {
    LockOwner owner;
    std::string entry;
  };
  const Case cases[] = {
      {kMe, "Ann Author,ann,desk,03.01.2027 10:00,file:///home/ann/.config/quillet;"},
      // LibreOffice's own name field is empty until the user sets one.
      {{"", "bob", "lab.example.org", "31.12.2026 23:59", "file:///home/bob/.config/libreoffice/4"},
       ",bob,lab.example.org,31.12.2026 23:59,file:///home/bob/.config/libreoffice/4;"},
      // Its separators and the escape inside a field are escaped.
      {{"Smith, Jo; \\x", "jo", "h", "01.01.2027 00:00", "file:///p"},
       "Smith\\, Jo\\; \\\\x,jo,h,01.01.2027 00:00,file:///p;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatLockEntry(c.owner), c.entry);
    const auto back = parseLockEntry(c.entry);
    ASSERT_TRUE(back) << c.entry;
    EXPECT_EQ(*back, c.owner) << c.entry;
  }
}

TEST(LockEntry, ReadsTheLockLibreOfficeWrote) {
  // Recorded from LibreOffice 7.4 opening a document through its Python
  // bridge (tests/files/libreoffice/lo-lock.py record).
  const std::string recorded = recordedLibreOfficeLock();
  const auto owner = parseLockEntry(recorded);
  ASSERT_TRUE(owner) << recorded;
  EXPECT_EQ(owner->name, "");
  EXPECT_EQ(owner->login, "root");
  EXPECT_EQ(owner->host, "vm");
  EXPECT_TRUE(std::regex_match(owner->date, std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)")));
  EXPECT_EQ(owner->profile.rfind("file:///", 0), 0u);
  EXPECT_EQ(owner->who(), "root");
  // Ours has the shape of LibreOffice's: five fields, ';' and no line end.
  EXPECT_EQ(formatLockEntry(*owner), recorded);
  EXPECT_TRUE(std::regex_match(lockDate(0), std::regex(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)")));
}

TEST(LockEntry, RefusesWhatIsNotOneEntry) {
  for (const char* text : {"", "garbage", "a,b,c,d;", "a,b,c,d,e", "a,b,c,d,e,f;", "\\;a,b,c,d;"})
    EXPECT_FALSE(parseLockEntry(text)) << text;
  // Whatever follows the first entry does not count.
  EXPECT_TRUE(parseLockEntry("a,b,c,d,e;\nmore"));
}

TEST(LockEntry, NamesAndAddresses) {
  EXPECT_EQ(lockFilePath("/docs/My Novel.rtf"), "/docs/.~lock.My Novel.rtf#");
  EXPECT_EQ(lockFilePath("novel.rtf"), ".~lock.novel.rtf#");
  EXPECT_EQ(fileUrl("/home/ann/My Files/quillet"), "file:///home/ann/My%20Files/quillet");
  EXPECT_EQ(fileUrl("/h/\xC3\xA9#"), "file:///h/%C3%A9%23");
  EXPECT_EQ((LockOwner{"", "", "h", "", ""}).who(), "unknown");
  const LockOwner me = currentLockOwner("file:///p");
  EXPECT_FALSE(me.login.empty());
  EXPECT_FALSE(me.host.empty());
  EXPECT_EQ(me.profile, "file:///p");
}

TEST(DocumentLockFile, IsThereWhileHeldAndGoneAfter) {
  const fs::path dir = freshDir("held");
  const std::string doc = (dir / "novel.rtf").string();
  {
    DocumentLock lock;
    ASSERT_EQ(lock.take(doc, kMe), DocumentLock::Outcome::Taken);
    EXPECT_EQ(readWholeFile(lockFilePath(doc)), formatLockEntry(kMe));
    // Another program, or this one in a second window, finds it in use.
    DocumentLock second;
    EXPECT_EQ(second.take(doc, kMe), DocumentLock::Outcome::HeldByOther);
    EXPECT_EQ(second.other(), kMe);
    EXPECT_FALSE(second.held());
    // Moving the lock keeps it.
    DocumentLock moved = std::move(lock);
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(fs::exists(lockFilePath(doc)));
  }
  EXPECT_FALSE(fs::exists(lockFilePath(doc)));
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST(DocumentLockFile, OwnStaleLockIsTakenOverOthersAreNot) {
  const fs::path dir = freshDir("stale");
  const std::string doc = (dir / "novel.rtf").string();
  const std::string lockPath = lockFilePath(doc);
  // A process of ours that ended without letting go, as kill -9 does.
  const pid_t child = ::fork();
  if (child == 0) {
    DocumentLock* lost = new DocumentLock;
    _exit(lost->take(doc, kMe) == DocumentLock::Outcome::Taken ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(fs::exists(lockPath));

  LockOwner later = kMe;
  later.date = "03.01.2027 11:30";
  struct Case {
    const char* what;
    std::string entry;
    DocumentLock::Outcome outcome;
  };
  LockOwner otherHost = kMe, otherProfile = kMe;
  otherHost.host = "laptop";
  otherProfile.profile = "file:///home/ann/.config/libreoffice/4";
  const Case cases[] = {
      {"ours, its process gone", readWholeFile(lockPath), DocumentLock::Outcome::Taken},
      {"another computer's", formatLockEntry(otherHost), DocumentLock::Outcome::HeldByOther},
      {"another program's on this one", formatLockEntry(otherProfile),
       DocumentLock::Outcome::HeldByOther},
      {"LibreOffice's", recordedLibreOfficeLock(), DocumentLock::Outcome::HeldByOther},
      {"unreadable", "garbage", DocumentLock::Outcome::HeldByOther},
  };
  for (const Case& c : cases) {
    writeWholeFile(lockPath, c.entry);
    DocumentLock lock;
    EXPECT_EQ(lock.take(doc, later), c.outcome) << c.what;
    if (c.outcome == DocumentLock::Outcome::Taken) {
      EXPECT_EQ(readWholeFile(lockPath), formatLockEntry(later)) << c.what;
    } else {
      EXPECT_EQ(readWholeFile(lockPath), c.entry) << c.what << ": left as it was";
      const auto named = parseLockEntry(c.entry);
      EXPECT_EQ(lock.other(), named.value_or(LockOwner{})) << c.what;
    }
  }
}

TEST(DocumentLockFile, LetsALockPutInItsPlaceBe) {
  const fs::path dir = freshDir("replaced");
  const std::string doc = (dir / "novel.rtf").string();
  DocumentLock lock;
  ASSERT_EQ(lock.take(doc, kMe), DocumentLock::Outcome::Taken);
  // Someone removed ours and wrote theirs.
  fs::remove(lockFilePath(doc));
  writeWholeFile(lockFilePath(doc), recordedLibreOfficeLock());
  lock.release();
  EXPECT_EQ(readWholeFile(lockFilePath(doc)), recordedLibreOfficeLock());
}

TEST(DocumentLockFile, NoneWhereNoneCanBeWritten) {
  const fs::path dir = freshDir("readonly");
  const std::string doc = (dir / "novel.rtf").string();
  writeWholeFile(doc, "{\\rtf1 x}");
  const ReadOnlyFolder readOnly(dir.string());
  if (!readOnly.ready()) GTEST_SKIP() << readOnly.reason();
  DocumentLock lock;
  EXPECT_EQ(lock.take(doc, kMe), DocumentLock::Outcome::NotWritable);
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(fs::exists(lockFilePath(doc)));
}
