#include "files/core/Versions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "util/SafeFile.h"

namespace fs = std::filesystem;

namespace quillet {

namespace {

/// What a version's name starts with: the UTC time it was kept,
/// "YYYYMMDDTHHMMSS.NNNNNNNNN", so that names sort as times do.
constexpr std::size_t kStampChars = 25;

bool isVersionName(const std::string& name) {
  if (name.size() < kStampChars || name[8] != 'T' || name[15] != '.') return false;
  for (std::size_t i = 0; i < kStampChars; ++i)
    if (i != 8 && i != 15 && (name[i] < '0' || name[i] > '9')) return false;
  return true;
}

std::string keptNow(unsigned sequence) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm utc{};
  gmtime_r(&now.tv_sec, &utc);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d%02d.%09ld-%u", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, now.tv_nsec,
                sequence);
  return buf;
}

/// One spelling per file: links and "./" resolved where the file exists.
std::string canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::canonical(path, ec);
  if (ec) p = fs::absolute(path, ec);
  return p.string();
}

/// 64-bit FNV-1a: short, stable across runs and builds.
std::string hashOf(const std::string& text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

/// The file name's extension with its dot ("" for none).
std::string extensionOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  std::string ext = name.substr(dot);
  // Only letters and digits make it into a name of the store's own.
  if (ext.size() > 16 || !std::all_of(ext.begin() + 1, ext.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      }))
    return std::string();
  return ext;
}

bool makeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (!fs::is_directory(path, ec)) return false;
  return chmod(path.c_str(), 0700) == 0 || errno == EPERM;
}

struct Entry {
  std::string name;
  std::string path;
  std::uint64_t size;
};

std::vector<Entry> versionsIn(const std::string& folder) {
  std::vector<Entry> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isVersionName(name) || !it->is_regular_file(ec)) continue;
    const auto size = it->file_size(ec);
    if (ec) continue;
    out.push_back({name, it->path().string(), static_cast<std::uint64_t>(size)});
  }
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return out;
}

void removeFile(const std::string& path) {
  unlink(path.c_str());
}

}  // namespace

VersionStore::Pending::Pending() = default;
VersionStore::Pending::~Pending() = default;
VersionStore::Pending::Pending(Pending&&) noexcept = default;
VersionStore::Pending& VersionStore::Pending::operator=(Pending&&) noexcept = default;

VersionStore::VersionStore(std::string root, VersionLimits limits)
    : root_(std::move(root)), limits_(limits) {}

std::string VersionStore::defaultRoot() {
  const char* state = std::getenv("XDG_STATE_HOME");
  std::string base;
  if (state && state[0] == '/') {
    base = state;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home ? home : "") + "/.local/state";
  }
  return base + "/quillet/versions";
}

std::string VersionStore::folderFor(const std::string& document) const {
  const std::string path = canonical(document);
  std::string name = fs::path(path).filename().string();
  // A readable start for people looking in the folder; the hash tells apart.
  std::string readable;
  for (const char c : name.substr(0, 40))
    readable.push_back((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               c == '.' || c == '-' || c == '_'
                           ? c
                           : '_');
  return root_ + "/" + readable + "-" + hashOf(path);
}

VersionStore::Pending VersionStore::keep(const std::string& document) {
  Pending pending;
  try {
    struct stat st {};
    if (stat(document.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return pending;
    if (static_cast<std::uint64_t>(st.st_size) > limits_.totalBytes) return pending;
    const std::string folder = folderFor(document);
    if (!makeFolder(root_) || !makeFolder(folder)) return pending;
    // Which document the folder is for, for anyone who looks.
    const std::string origin = folder + "/document";
    if (access(origin.c_str(), F_OK) != 0) writeWholeFile(origin, canonical(document) + "\n");

    const int in = open(document.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return pending;
    auto writer = std::make_unique<SafeFileWriter>(folder + "/" + keptNow(++sequence_) +
                                                   extensionOf(document));
    std::vector<char> buf(1 << 20);
    bool ok = true;
    for (;;) {
      const ssize_t n = read(in, buf.data(), buf.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      writer->write(std::string_view(buf.data(), static_cast<std::size_t>(n)));
    }
    close(in);
    if (!ok) return pending;
    pending.writer_ = std::move(writer);
    pending.modifiedNs_ =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  } catch (const std::exception&) {
    pending = Pending();
  }
  return pending;
}

void VersionStore::commit(Pending& pending) {
  if (!pending) return;
  try {
    pending.writer_->commit();
    const std::string path = pending.writer_->target();
    // The version shows when its content was written, not when it was kept.
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(pending.modifiedNs_ / 1'000'000'000);
    times[1].tv_nsec = static_cast<long>(pending.modifiedNs_ % 1'000'000'000);
    utimensat(AT_FDCWD, path.c_str(), times, 0);
    pending.writer_.reset();
    prune(fs::path(path).parent_path().string());
  } catch (const std::exception&) {
    pending.writer_.reset();
  }
}

std::vector<KeptVersion> VersionStore::list(const std::string& document) const {
  std::vector<KeptVersion> out;
  const std::vector<Entry> entries = versionsIn(folderFor(document));
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    struct stat st {};
    if (stat(it->path.c_str(), &st) != 0) continue;
    out.push_back(
        {it->path,
         static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
         it->size});
  }
  return out;
}

std::uint64_t VersionStore::totalBytes() const {
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec))
      for (const Entry& e : versionsIn(it->path().string())) total += e.size;
  return total;
}

void VersionStore::prune(const std::string& keepFolder) {
  // The document's own: its last perDocument.
  std::vector<Entry> own = versionsIn(keepFolder);
  const std::size_t most = static_cast<std::size_t>(std::max(limits_.perDocument, 1));
  while (own.size() > most) {
    removeFile(own.front().path);
    own.erase(own.begin());
  }
  // All of them: the oldest out while they take more than the limit.
  std::vector<Entry> all;
  std::uint64_t total = 0;
  std::error_code ec;
  for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    for (Entry& e : versionsIn(it->path().string())) {
      total += e.size;
      all.push_back(std::move(e));
    }
  }
  std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (std::size_t i = 0; total > limits_.totalBytes && i + 1 < all.size(); ++i) {
    removeFile(all[i].path);
    total -= all[i].size;
  }
}

}  // namespace quillet
