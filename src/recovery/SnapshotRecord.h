#pragma once
// The record written beside a recovery snapshot: whose document it is (its
// name and folder), when it was taken, and which program took it. A program
// is known by its process id together with the time it started and the boot
// it started in, so that a process id handed on to another program, or used
// again after a restart, is never mistaken for the one that wrote the record.
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

/// A running program, as the system tells one from another.
struct ProcessIdentity {
  std::int64_t pid = 0;
  std::uint64_t startTime = 0;  ///< clock ticks after boot (/proc/PID/stat)
  std::string bootId;           ///< /proc/sys/kernel/random/boot_id
  bool operator==(const ProcessIdentity&) const = default;
};

struct SnapshotRecord {
  std::string fileName;   ///< CurrentFileName, UTF-8
  std::string folder;     ///< CurrentFolder, UTF-8, ending in a separator
  std::int64_t time = 0;  ///< seconds since the epoch, UTC
  ProcessIdentity owner;
  bool operator==(const SnapshotRecord&) const = default;
};

/// The record as name=value lines; names and folders may hold any character
/// but a line break, which is escaped.
std::string formatRecord(const SnapshotRecord& r);
/// Reads a record; false when a line is missing or malformed (the record is
/// then unusable and the snapshot is reported, never guessed at).
bool parseRecord(std::string_view text, SnapshotRecord& out);

}  // namespace quillet
