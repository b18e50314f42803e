#pragma once
// Where recovery snapshots live and which of them are left over. Each
// program writes one snapshot of its own, named after its process identity,
// so two programs running at once never touch each other's files:
//   <pid>-<start time>.rtf   the document, written whole or not at all
//   <pid>-<start time>.rec   its record (SnapshotRecord), written after it
// A snapshot is left over ("orphaned") when the program named in its record
// no longer runs: the process id is gone, or now belongs to a program that
// started at another time or in another boot.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "recovery/SnapshotRecord.h"

namespace quillet {

class RecoveryFolder {
 public:
  /// `path` is the folder, ending in a separator.
  explicit RecoveryFolder(std::string path) : path_(std::move(path)) {}

  /// The folder for the given environment: $XDG_STATE_HOME/quillet/recovery/,
  /// or ~/.local/state/quillet/recovery/ when XDG_STATE_HOME is unset, empty
  /// or not absolute. Empty when neither names a place.
  static std::string location(const char* xdgStateHome, const char* home);
  /// The folder for this program's environment.
  static RecoveryFolder fromEnvironment();

  const std::string& path() const { return path_; }

  /// Creates the folder and its parents as needed, the folder itself with
  /// permissions for the user alone. Throws FileError ("Cannot create file
  /// <folder>") when it cannot.
  void create() const;

  /// The base name (without extension) of a program's snapshot.
  static std::string baseName(const ProcessIdentity& id);
  std::string snapshotPath(const std::string& base) const { return path_ + base + ".rtf"; }
  std::string recordPath(const std::string& base) const { return path_ + base + ".rec"; }

  /// One snapshot found in the folder.
  struct Entry {
    std::string base;
    std::optional<SnapshotRecord> record;  ///< empty when unreadable
  };
  /// The snapshots in the folder, oldest first (by record time; unreadable
  /// records last). A snapshot file without a record counts, with no record.
  std::vector<Entry> list() const;

  /// Deletes a snapshot and its record; missing files are no error.
  void remove(const std::string& base) const;
  /// Moves a snapshot and its record to another base name (a recovered
  /// document becomes this program's own snapshot). Returns false on failure.
  bool rename(const std::string& from, const std::string& to) const;

 private:
  std::string path_;
};

/// The identity of a running process as the system reports it, or nothing
/// when there is no such process.
using ProcessProbe = std::function<std::optional<ProcessIdentity>(std::int64_t pid)>;
/// Reads /proc.
std::optional<ProcessIdentity> probeProcess(std::int64_t pid);
/// This program.
ProcessIdentity currentProcess();

/// True when the program that wrote `entry` no longer runs. Without a
/// readable record the owner is read from the base name; a name that does
/// not say counts as left over.
bool isOrphaned(const RecoveryFolder::Entry& entry, const ProcessIdentity& self,
                const ProcessProbe& probe = probeProcess);

}  // namespace quillet
