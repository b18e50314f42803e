#include "recovery/RecoveryFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/Errors.h"
#include "util/SafeFile.h"

namespace quillet {

namespace fs = std::filesystem;

std::string RecoveryFolder::location(const char* xdgStateHome, const char* home) {
  std::string base;
  // The base directory specification ignores relative paths.
  if (xdgStateHome && xdgStateHome[0] == '/') {
    base = xdgStateHome;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.local/state";
  } else {
    return std::string();
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/quillet/recovery/";
}

RecoveryFolder RecoveryFolder::fromEnvironment() {
  return RecoveryFolder(location(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
}

void RecoveryFolder::create() const {
  if (path_.empty()) throw cannotCreate("recovery folder");
  const std::string dir = path_.substr(0, path_.size() - 1);
  std::error_code ec;
  // The parents as the user's umask has them; the folder for the user alone.
  fs::create_directories(fs::path(dir).parent_path(), ec);
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) throw cannotCreate(dir);
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw cannotCreate(dir);
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) throw cannotCreate(dir);
}

std::string RecoveryFolder::baseName(const ProcessIdentity& id) {
  return std::to_string(id.pid) + "-" + std::to_string(id.startTime);
}

std::vector<RecoveryFolder::Entry> RecoveryFolder::list() const {
  std::vector<Entry> out;
  std::error_code ec;
  fs::directory_iterator it(path_, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::path p = it->path();
    if (p.extension() != ".rtf") continue;
    Entry e;
    e.base = p.stem().string();
    try {
      SnapshotRecord r;
      if (parseRecord(readWholeFile(recordPath(e.base)), r)) e.record = std::move(r);
    } catch (const FileError&) {
    }
    out.push_back(std::move(e));
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    if (a.record.has_value() != b.record.has_value()) return a.record.has_value();
    if (a.record && a.record->time != b.record->time) return a.record->time < b.record->time;
    return a.base < b.base;
  });
  return out;
}

void RecoveryFolder::remove(const std::string& base) const {
  std::error_code ec;
  // The record goes last: a snapshot without a record is still offered.
  fs::remove(snapshotPath(base), ec);
  fs::remove(recordPath(base), ec);
}

bool RecoveryFolder::rename(const std::string& from, const std::string& to) const {
  std::error_code ec;
  fs::rename(snapshotPath(from), snapshotPath(to), ec);
  if (ec) return false;
  fs::rename(recordPath(from), recordPath(to), ec);
  return !ec;
}

namespace {

std::string bootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  std::getline(in, id);
  return id;
}

}  // namespace

std::optional<ProcessIdentity> probeProcess(std::int64_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!in || !std::getline(in, stat)) return std::nullopt;
  // The command name, field 2, is in parentheses and may hold spaces; the
  // start time is field 22, the 20th after the closing parenthesis.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  std::string field;
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  ProcessIdentity id;
  id.pid = pid;
  try {
    id.startTime = std::stoull(field);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  id.bootId = bootId();
  return id;
}

ProcessIdentity currentProcess() {
  static const ProcessIdentity self = [] {
    auto id = probeProcess(static_cast<std::int64_t>(::getpid()));
    if (id) return *id;
    ProcessIdentity fallback;
    fallback.pid = ::getpid();
    return fallback;
  }();
  return self;
}

bool isOrphaned(const RecoveryFolder::Entry& entry, const ProcessIdentity& self,
                const ProcessProbe& probe) {
  if (entry.base == RecoveryFolder::baseName(self)) return false;
  if (!entry.record) {
    // The snapshot of a running program is briefly without its record; its
    // name tells whose it is.
    std::int64_t pid = 0;
    std::uint64_t start = 0;
    if (std::sscanf(entry.base.c_str(), "%" SCNd64 "-%" SCNu64, &pid, &start) != 2) return true;
    const std::optional<ProcessIdentity> now = probe(pid);
    return !now || now->startTime != start;
  }
  const ProcessIdentity& owner = entry.record->owner;
  if (owner == self) return false;
  const std::optional<ProcessIdentity> now = probe(owner.pid);
  return !now || now->startTime != owner.startTime || now->bootId != owner.bootId;
}

}  // namespace quillet
