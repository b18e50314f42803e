#pragma once
// Earlier versions of the user's documents: before a save replaces a file,
// its content as it was is kept in a folder of the user's state (one folder
// a document, named from its path), where it stays among the last
// `perDocument` of that document while all of them together take at most
// `totalBytes`; the oldest go first.
//
// The copy is made before the save and counts only once the save is done:
// a save that fails leaves the versions as they were. A file larger than all
// the versions may hold is not kept. The folders are the user's alone (0700).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

class SafeFileWriter;

struct VersionLimits {
  int perDocument = 20;
  std::uint64_t totalBytes = std::uint64_t(200) << 20;
};

struct KeptVersion {
  std::string path;         ///< the copy
  std::int64_t modifiedNs;  ///< when the content was written (the file's own time)
  std::uint64_t size;
};

class VersionStore {
 public:
  explicit VersionStore(std::string root, VersionLimits limits = {});

  /// $XDG_STATE_HOME/quillet/versions, or ~/.local/state/quillet/versions
  /// when it is not set (or not absolute).
  static std::string defaultRoot();

  /// A copy of a file a save is about to replace; it becomes a version on
  /// commit() and is dropped otherwise.
  class Pending {
   public:
    Pending();
    ~Pending();
    Pending(Pending&&) noexcept;
    Pending& operator=(Pending&&) noexcept;
    /// True when there is a copy to keep.
    explicit operator bool() const { return writer_ != nullptr; }

   private:
    friend class VersionStore;
    std::unique_ptr<SafeFileWriter> writer_;
    std::int64_t modifiedNs_ = 0;
  };

  /// Copies the file `document` holds now. Empty when there is none (a new
  /// file), when it is too large to keep, or when it cannot be copied: a
  /// version is never a reason for a save to fail.
  Pending keep(const std::string& document);
  /// Makes the copy a version of its document and drops what is past the
  /// limits. Errors are swallowed for the reason above.
  void commit(Pending& pending);

  /// The versions of `document`, newest first.
  std::vector<KeptVersion> list(const std::string& document) const;
  /// All the versions' sizes together.
  std::uint64_t totalBytes() const;

  const std::string& root() const { return root_; }
  const VersionLimits& limits() const { return limits_; }

 private:
  /// The folder of `document`'s versions.
  std::string folderFor(const std::string& document) const;
  void prune(const std::string& keepFolder);

  std::string root_;
  VersionLimits limits_;
  unsigned sequence_ = 0;
};

}  // namespace quillet
