#pragma once
// Files are written whole or not at all: the bytes go to a temporary file in
// the target's folder, which replaces the target only when everything was
// written and is on the disk. A failed save leaves the old file as it was.
//
// A save cut off (a crash, kill -9, a power cut) leaves nothing behind either:
// where the file system allows it, the temporary file has no name until it is
// complete and synced (O_TMPFILE); it is then linked into the folder under a
// unique name and at once renamed over the target. Only between those two
// steps would an end of the process leave a whole extra copy (see
// SafeFile.cpp). File systems without unnamed files (FAT, exFAT, NTFS,
// network and most FUSE file systems) get a named temporary file, as a
// save has always made: a save cut off there leaves it beside the target.
//
// A save keeps the file's identity. A path that is a symbolic link (or a
// chain of them) writes the file at the end of the chain and leaves the links
// as they are; a dangling link gets its target created. The saved file keeps
// its permission bits and, where the process may set them, its owner and
// group. A file with more than one hard link is written in place, so every
// name still shows the same file: the complete new content goes to a copy
// beside it first, so a failure part way still leaves one good copy.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

// Every "Cannot create file <path>" thrown here names the system's reason
// after it when there is one: "Cannot create file <path>: No space left on
// device".

/// Reads a whole file; throws "Cannot open file <path>" when it cannot.
std::string readWholeFile(const std::string& path);

class SafeFileWriter {
 public:
  /// Creates the temporary file in the folder of the file `path` finally
  /// names (unnamed where the file system allows it); throws
  /// "Cannot create file <path>", also for an existing file that the process
  /// may not write (replacing it would go around its permissions).
  explicit SafeFileWriter(std::string path);
  /// Removes the temporary file unless commit() succeeded.
  ~SafeFileWriter();
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;

  /// Appends bytes; throws "Cannot create file <path>" when the disk refuses.
  /// Small pieces are gathered; large blocks go to the file as they come.
  /// While a large file grows, what it holds so far is synced to the disk on
  /// a thread of its own, so that commit() has only the last part to wait for.
  void write(std::string_view bytes);
  /// Writes what is gathered, waits until the data is on the disk, gives an
  /// unnamed temporary file a name, renames it over the target and makes the
  /// rename durable. A file with several hard links is instead overwritten in
  /// place from the temporary copy; should that fail, the copy is renamed
  /// over the path so that the path holds the whole new content, and the
  /// error is still thrown.
  void commit();

  /// The path as given (errors name it).
  const std::string& path() const { return path_; }
  /// The file that is written: `path` with its symbolic links followed.
  const std::string& target() const { return target_; }

 private:
  class BackgroundSync;

  void writeOut(std::string_view bytes);
  /// False with `error` set when the copy failed part way.
  bool copyIntoTarget(int& error);
  /// Gives the unnamed temporary file a unique name beside the target.
  bool linkTemporaryFile();

  std::string path_;
  std::string target_;
  std::string tempPath_;  ///< the temporary file's name; empty while it has none
  int fd_ = -1;
  std::string pending_;            ///< small writes not yet handed to the kernel
  std::size_t written_ = 0;        ///< bytes handed to the kernel
  int writeError_ = 0;             ///< errno of the write that failed
  std::size_t syncRequested_ = 0;  ///< size of the file when a background sync was last asked for
  std::unique_ptr<BackgroundSync> sync_;
  bool committed_ = false;
  bool inPlace_ = false;  ///< the target has other hard links: overwrite it, don't replace it
};

/// `path` with its symbolic links followed to the name at the end of the
/// chain (which need not exist). Throws "Cannot create file <path>" for a
/// chain that loops or is too long.
std::string followLinks(const std::string& path);

/// Writes `bytes` as the whole content of `path`, safely.
void writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quillet
