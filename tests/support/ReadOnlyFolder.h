#pragma once
// A folder the test process may not write, as an installed program's folder
// is for its user. For an ordinary user its mode does it; root may write any
// folder whatever its mode, so for root it becomes a read-only bind mount of
// itself. Where neither works, reason() says why (the test then skips).
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

class ReadOnlyFolder {
 public:
  /// Makes the existing folder `path` read-only.
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    if (::geteuid() != 0) {
      ready_ = ::chmod(path_.c_str(), 0555) == 0;
      if (!ready_) reason_ = "chmod failed";
      return;
    }
    if (::mount(path_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      reason_ = std::string("root cannot bind-mount here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
    if (::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      reason_ = std::string("root cannot remount read-only here: ") + std::strerror(errno);
      return;
    }
    ready_ = true;
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (::geteuid() != 0) ::chmod(path_.c_str(), 0755);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool ready() const { return ready_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  bool ready_ = false;
  bool mounted_ = false;
  std::string reason_;
};
