#pragma once
// A folder on a small tmpfs, to fill up: a full disk on demand. Mounting
// needs root; where the test may not mount one, mounted() is false and
// reason() says why (the test then skips with it).
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class SmallDisk {
 public:
  /// Mounts a tmpfs of `size` ("64k", "1m") on `dir`, made if missing.
  explicit SmallDisk(const std::filesystem::path& dir, const char* size = "64k") : dir_(dir) {
    std::filesystem::create_directories(dir_);
    const std::string options = std::string("size=") + size;
    if (::geteuid() != 0) {
      reason_ = "mounting a small tmpfs needs root";
    } else if (::mount("quillet-test", dir_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      reason_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& reason() const { return reason_; }

 private:
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string reason_;
};
