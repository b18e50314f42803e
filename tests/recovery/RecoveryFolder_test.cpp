// The recovery folder's rules: where it is, how it is created, the record
// beside each snapshot, and which snapshots belong to programs that ended.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>

#include "recovery/RecoveryFolder.h"
#include "util/SafeFile.h"

using namespace quillet;
namespace fs = std::filesystem;

namespace {

// Makes a fresh folder for one test and removes the whole tree when the test's scope ends, also
// when a failed ASSERT returns early.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp overwrites the X's in place, so the template has to be a writable array and not a
    // pointer to a literal. The name is copied into path before the array goes out of scope.
    char tmpl[] = "/tmp/quillet-recovery-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// The values hold the characters that a "Key=value" line format uses itself: a line break, quotes
// and a backslash in the file name, an equals sign in the folder. A round trip succeeds only if
// such values cannot be mistaken for the record's own structure.
SnapshotRecord sample() {
  SnapshotRecord r;
  r.fileName = "chapter\n\"one\"\\.rtf";
  r.folder = "/home/a/Books=2/";
  r.time = 1765000000;
  r.owner = {4242, 987654, "boot-a"};
  return r;
}

}  // namespace

TEST(RecoveryFolder, LocationFollowsTheStateHome) {
  // A trailing slash on the state home must not be doubled. An unset, empty or relative state home
  // falls back to .local/state under the home folder, and with neither variable the location is
  // the empty string.
  struct Row {
    const char* xdg;
    const char* home;
    const char* expected;
  } rows[] = {
      {"/var/state", "/home/a", "/var/state/quillet/recovery/"},
      {"/var/state/", "/home/a", "/var/state/quillet/recovery/"},
      {nullptr, "/home/a", "/home/a/.local/state/quillet/recovery/"},
      {"", "/home/a", "/home/a/.local/state/quillet/recovery/"},
      {"relative/state", "/home/a", "/home/a/.local/state/quillet/recovery/"},
      {nullptr, nullptr, ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(RecoveryFolder::location(r.xdg, r.home), r.expected)
        << (r.xdg ? r.xdg : "(unset)") << " " << (r.home ? r.home : "(unset)");
}

TEST(RecoveryFolder, CreatedForTheUserAlone) {
  TempDir tmp;
  // None of the three levels below the temporary folder exists yet, so create() has to make the
  // parents as well.
  RecoveryFolder folder(tmp.path + "/state/quillet/recovery/");
  folder.create();
  struct stat st {};
  ASSERT_EQ(::stat((tmp.path + "/state/quillet/recovery").c_str(), &st), 0);
  // st_mode also carries the file type, so the mask leaves only the nine permission bits to
  // compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder made by someone else with wider permissions is narrowed.
  ::chmod((tmp.path + "/state/quillet/recovery").c_str(), 0755);
  // create() must accept a folder that is already there and still set its mode: 0755 goes back to
  // 0700.
  folder.create();
  ::stat((tmp.path + "/state/quillet/recovery").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A file where a folder should be is an error, not a crash.
  writeWholeFile(tmp.path + "/file", "x");
  // No folder can be made below a regular file, whatever the user's rights, so this fails for root
  // too.
  EXPECT_THROW(RecoveryFolder(tmp.path + "/file/quillet/recovery/").create(), std::exception);
}

TEST(SnapshotRecord, RoundTripAndMalformedRecords) {
  SnapshotRecord back;
  // An ASSERT, because the comparison below means something only if parsing filled the record.
  ASSERT_TRUE(parseRecord(formatRecord(sample()), back));
  EXPECT_EQ(back, sample());

  // The "truncated" row keeps the text before "Pid=" and loses the rest. If formatRecord() stopped
  // writing that key, find() would give npos, the row would hold the whole valid record, and the
  // test would fail.
  const std::string good = formatRecord(sample());
  struct Row {
    const char* name;
    std::string text;
  } bad[] = {
      {"empty", ""},
      {"truncated", good.substr(0, good.find("Pid="))},
      {"no number",
       "QuilletRecovery=1\nCurrentFileName=a\nCurrentFolder=/\nTime=x\nPid=1\n"
       "StartTime=1\nBootId=b\n"},
      {"pid zero",
       "QuilletRecovery=1\nCurrentFileName=a\nCurrentFolder=/\nTime=1\nPid=0\n"
       "StartTime=1\nBootId=b\n"},
      {"bad escape",
       "QuilletRecovery=1\nCurrentFileName=a\\q\nCurrentFolder=/\nTime=1\nPid=1\n"
       "StartTime=1\nBootId=b\n"},
      {"other version",
       "QuilletRecovery=2\nCurrentFileName=a\nCurrentFolder=/\nTime=1\nPid=1\n"
       "StartTime=1\nBootId=b\n"},
      {"binary", std::string("\0\1\2", 3)},
  };
  // The same record is passed for every row, still holding what the round trip put there. Only the
  // return value counts here, not what a refused text leaves in it.
  for (const Row& r : bad) EXPECT_FALSE(parseRecord(r.text, back)) << r.name;
}

TEST(RecoveryFolder, OrphansAreSnapshotsOfProgramsThatEnded) {
  // A process is told by pid, start tick and boot together, because a pid alone can be given out
  // again.
  const ProcessIdentity self{100, 5000, "boot-a"};
  // The system's view: pid 200 runs since tick 7000 in this boot, 300 is gone.
  ProcessProbe probe = [](std::int64_t pid) -> std::optional<ProcessIdentity> {
    // A fixed answer replaces the real process table, so the rows don't depend on what happens to
    // run on the machine. For an owner of {200, 6000} the probe reports tick 7000: the pid is
    // alive but belongs to a later program, so the snapshot is orphaned.
    if (pid == 200) return ProcessIdentity{200, 7000, "boot-a"};
    if (pid == 100) return ProcessIdentity{100, 5000, "boot-a"};
    return std::nullopt;
  };
  auto withOwner = [](ProcessIdentity owner) {
    RecoveryFolder::Entry e;
    // The base name comes from the same owner as the record, so the two agree as they would for a
    // snapshot a program wrote.
    e.base = RecoveryFolder::baseName(owner);
    SnapshotRecord r;
    r.owner = owner;
    e.record = r;
    return e;
  };
  // With the record left empty, only the base name can decide. "200-7000" matches the running pid
  // and its start tick, "300-1" names a process that is gone, and "stray" gives no process at all
  // and counts as orphaned.
  auto withoutRecord = [](std::string base) {
    RecoveryFolder::Entry e;
    e.base = std::move(base);
    return e;
  };
  struct Row {
    const char* name;
    RecoveryFolder::Entry entry;
    bool orphaned;
  } rows[] = {
      {"our own", withOwner(self), false},
      {"another program still running", withOwner({200, 7000, "boot-a"}), false},
      {"process gone", withOwner({300, 7000, "boot-a"}), true},
      {"pid reused by a later program", withOwner({200, 6000, "boot-a"}), true},
      {"written before a restart", withOwner({200, 7000, "boot-b"}), true},
      {"running program's record not yet written", withoutRecord("200-7000"), false},
      {"record lost, program gone", withoutRecord("300-1"), true},
      {"name that says nothing", withoutRecord("stray"), true},
  };
  for (const Row& r : rows) EXPECT_EQ(isOrphaned(r.entry, self, probe), r.orphaned) << r.name;
}

TEST(RecoveryFolder, ListsSnapshotsOldestFirstAndRemovesThem) {
  TempDir tmp;
  RecoveryFolder folder(tmp.path + "/");
  // The older record goes to "b" and the newer to "a", so a list sorted by name instead of time
  // would come out in the wrong order.
  SnapshotRecord older = sample(), newer = sample();
  older.time = 10;
  newer.time = 20;
  writeWholeFile(folder.snapshotPath("b"), "{\\rtf1 b}");
  writeWholeFile(folder.recordPath("b"), formatRecord(older));
  writeWholeFile(folder.snapshotPath("a"), "{\\rtf1 a}");
  writeWholeFile(folder.recordPath("a"), formatRecord(newer));
  writeWholeFile(folder.snapshotPath("c"), "{\\rtf1 c}");            // its record is missing
  writeWholeFile(folder.recordPath("lonely"), formatRecord(older));  // no snapshot
  const auto entries = folder.list();
  // Of the four names written, "lonely" is not listed because it has no snapshot. The ASSERT
  // guards the indexing below.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].base, "b");
  EXPECT_EQ(entries[1].base, "a");
  // Without a record there is no time to sort by; such a snapshot comes after the dated ones and
  // is still listed.
  EXPECT_EQ(entries[2].base, "c");
  EXPECT_FALSE(entries[2].record);

  folder.remove("a");
  EXPECT_FALSE(fs::exists(folder.snapshotPath("a")));
  EXPECT_FALSE(fs::exists(folder.recordPath("a")));
  // Three entries less the removed one; the lone record still does not count.
  EXPECT_EQ(folder.list().size(), 2u);
}

TEST(RecoveryFolder, ThisProcessIsKnownByItsStartTime) {
  const ProcessIdentity self = currentProcess();
  EXPECT_EQ(self.pid, ::getpid());
  EXPECT_GT(self.startTime, 0u);
  // Both functions must give the same identity for a live process. If they differed, a running
  // program's snapshots would look like those of a reused pid and be offered as orphans.
  EXPECT_EQ(probeProcess(self.pid), self);
}
