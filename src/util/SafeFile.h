#pragma once
// Files are written whole or not at all: the bytes go to a temporary file
// beside the target, which replaces the target only when everything was
// written. A failed save leaves the old file as it was.
#include <cstdio>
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
  void write(std::string_view bytes);
  /// Flushes, syncs and renames the temporary file over the target.
  void commit();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string tempPath_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
};

/// Writes `bytes` as the whole content of `path`, safely.
void writeWholeFile(const std::string& path, std::string_view bytes);

}  // namespace quillet
