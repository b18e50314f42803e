#pragma once
// What tells that a file on the disk is still the one the document was read
// from or last written to: its identity (device and inode), size and
// modification time. Another program saving over it, a sync service putting
// a new copy in its place, or a touch all change the stamp; reading it does
// not.
#include <cstdint>
#include <string>

namespace quillet {

struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;  ///< nanoseconds since the epoch

  bool operator==(const FileStamp&) const = default;
};

/// The stamp of the file `path` names (links followed); `exists` false when
/// there is none, or it is not a regular file.
FileStamp stampOf(const std::string& path);

}  // namespace quillet
