#include "files/core/LockFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace quillet {

namespace {

void appendEscaped(std::string& out, const std::string& field) {
  for (const char c : field) {
    if (c == ',' || c == ';' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
}

/// The whole of an open file, read from its start.
std::string readAll(int fd) {
  std::string text;
  std::vector<char> buf(4096);
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > (1u << 16)) break;  // an entry is a line; more is not a lock
    text.append(buf.data(), static_cast<std::size_t>(n));
    at += n;
  }
  return text;
}

bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string LockOwner::who() const {
  if (!name.empty()) return name;
  if (!login.empty()) return login;
  return "unknown";
}

std::string lockFilePath(const std::string& document) {
  const std::size_t slash = document.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string() : document.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? document : document.substr(slash + 1);
  return folder + ".~lock." + name + "#";
}

std::string formatLockEntry(const LockOwner& owner) {
  std::string out;
  const char* separator = "";
  for (const std::string* field :
       {&owner.name, &owner.login, &owner.host, &owner.date, &owner.profile}) {
    out += separator;
    appendEscaped(out, *field);
    separator = ",";
  }
  out.push_back(';');
  return out;
}

std::optional<LockOwner> parseLockEntry(std::string_view text) {
  std::vector<std::string> fields(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      fields.back().push_back(text[++i]);
    } else if (c == ',') {
      if (fields.size() == 5) return std::nullopt;
      fields.emplace_back();
    } else if (c == ';') {
      if (fields.size() != 5) return std::nullopt;
      return LockOwner{fields[0], fields[1], fields[2], fields[3], fields[4]};
    } else {
      fields.back().push_back(c);
    }
  }
  return std::nullopt;  // no closing ';'
}

std::string lockDate(long long secondsSinceEpoch) {
  const std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm local{};
  localtime_r(&t, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min);
  return buf;
}

std::string fileUrl(const std::string& folder) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char ch : folder) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      url.push_back(ch);
    } else {
      url.push_back('%');
      url.push_back(kHex[c >> 4]);
      url.push_back(kHex[c & 15]);
    }
  }
  return url;
}

LockOwner currentLockOwner(const std::string& profile) {
  LockOwner me;
  std::vector<char> buf(16384);
  struct passwd pw {};
  struct passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found) {
    me.login = found->pw_name ? found->pw_name : "";
    // The account's full name is the first of the comma-separated GECOS fields.
    const std::string gecos = found->pw_gecos ? found->pw_gecos : "";
    me.name = gecos.substr(0, gecos.find(','));
  }
  if (me.login.empty()) {
    if (const char* user = std::getenv("USER")) me.login = user;
  }
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0) me.host = host;
  me.date = lockDate(static_cast<long long>(std::time(nullptr)));
  me.profile = profile;
  return me;
}

DocumentLock::~DocumentLock() {
  release();
}

DocumentLock::DocumentLock(DocumentLock&& from) noexcept
    : fd_(from.fd_), path_(std::move(from.path_)), other_(std::move(from.other_)) {
  from.fd_ = -1;
}

DocumentLock& DocumentLock::operator=(DocumentLock&& from) noexcept {
  if (this != &from) {
    release();
    fd_ = from.fd_;
    path_ = std::move(from.path_);
    other_ = std::move(from.other_);
    from.fd_ = -1;
  }
  return *this;
}

DocumentLock::Outcome DocumentLock::take(const std::string& document, const LockOwner& me) {
  release();
  other_ = LockOwner{};
  const std::string path = lockFilePath(document);
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd >= 0) {
    // Held from the start: another program that reads the entry before it is
    // written finds it in use all the same.
    flock(fd, LOCK_EX | LOCK_NB);
    if (!writeAll(fd, formatLockEntry(me))) {
      close(fd);
      unlink(path.c_str());
      return Outcome::NotWritable;  // a full disk: no lock, and nothing said
    }
    fd_ = fd;
    path_ = path;
    return Outcome::Taken;
  }
  if (errno != EEXIST) return Outcome::NotWritable;

  fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Outcome::HeldByOther;  // there, but unreadable: someone else's
  const std::optional<LockOwner> owner = parseLockEntry(readAll(fd));
  if (owner && owner->host == me.host && owner->profile == me.profile &&
      flock(fd, LOCK_EX | LOCK_NB) == 0)
    return takeOver(fd, path, me);
  close(fd);
  if (owner) other_ = *owner;
  return Outcome::HeldByOther;
}

DocumentLock::Outcome DocumentLock::takeOver(int fd, const std::string& path, const LockOwner& me) {
  const std::string entry = formatLockEntry(me);
  if (ftruncate(fd, 0) != 0 || !writeAll(fd, entry)) {
    close(fd);
    return Outcome::NotWritable;
  }
  fd_ = fd;
  path_ = path;
  return Outcome::Taken;
}

void DocumentLock::release() {
  if (fd_ < 0) return;
  struct stat mine {};
  struct stat there {};
  // Only the file written is removed: a lock put in its place since stays.
  if (fstat(fd_, &mine) == 0 && lstat(path_.c_str(), &there) == 0 && mine.st_dev == there.st_dev &&
      mine.st_ino == there.st_ino)
    unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace quillet
