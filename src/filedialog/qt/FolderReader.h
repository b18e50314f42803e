#pragma once
// Reads the names in one folder without holding up the window. The first
// slice of entries is read at once, so a small folder is complete as soon as
// the reader exists; a larger one is read on by a thread of its own, which
// hands over the entries read so far, sorted, after a tenth of a second and
// then at doubling intervals.
// Only names and kinds are read (no file status per entry, except for links
// and file systems that do not tell the kind with the name).
#include <QString>
#include <memory>
#include <vector>

namespace filelist {

struct FolderItem {
  QString name;
  QString key;  ///< the name case-folded: items sort by it, then by name
  bool folder;
};

/// Folders first, then files, each by name ignoring case, then by name.
bool itemLess(const FolderItem& a, const FolderItem& b);

class FolderReader {
 public:
  /// Starts reading `dir` (absolute, ending in "/"). Sockets, pipes, devices
  /// and broken links are left out; links count as what they point to.
  explicit FolderReader(const QString& dir);
  /// Stops the thread at its next entry; it is not waited for.
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  /// Moves the newest sorted items into `items` if they changed since the
  /// last call, and returns true then.
  bool take(std::vector<FolderItem>& items);
  /// True once the whole folder has been read (and taken or not).
  bool done() const;

  /// How many entries are read before the rest goes to the thread.
  static constexpr int kFirstSlice = 1000;

 private:
  struct Shared;
  /// The thread's work: reads on from the open folder `dir` (a DIR*),
  /// merging into `sorted` and handing copies over through `shared`.
  static void readRest(void* dir, std::vector<FolderItem> sorted, std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace filelist
