#pragma once
// Files are written whole or not at all: the bytes go to a temporary file
// beside the target, which replaces the target only when everything was
// written and is on the disk. A failed save leaves the old file as it was.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

/// Reads a whole file; throws "Cannot open file <path>" when it cannot.
std::string readWholeFile(const std::string& path);

class SafeFileWriter {
 public:
  /// Creates the temporary file; throws "Cannot create file <path>".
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
  /// Writes what is gathered, waits until the data is on the disk, renames
  /// the temporary file over the target and makes the rename durable.
  void commit();

  const std::string& path() const { return path_; }

 private:
  class BackgroundSync;

  void writeOut(std::string_view bytes);

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  std::string pending_;            ///< small writes not yet handed to the kernel
  std::size_t written_ = 0;        ///< bytes handed to the kernel
  std::size_t syncRequested_ = 0;  ///< size of the file when a background sync was last asked for
  std::unique_ptr<BackgroundSync> sync_;
  bool committed_ = false;
};

/// Writes `bytes` as the whole content of `path`, safely.
void writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quillet
