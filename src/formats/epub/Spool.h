#pragma once
// The deflated content documents wait here until the ZIP container is
// written: for a long document they go to an unnamed temporary file (in
// $TMPDIR, else /tmp) instead of memory, and are read back in pieces as the
// container is written.
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::epub {

class Spool {
 public:
  /// Throws "Cannot create file <folder>" when no temporary file can be made.
  Spool();
  ~Spool();
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void write(std::string_view bytes);
  /// Bytes written so far.
  std::uint64_t size() const { return written_ + buf_.size(); }
  /// Reads up to `n` bytes at `at`; returns how many were read.
  std::size_t read(std::uint64_t at, char* out, std::size_t n);

 private:
  void flush();

  std::string folder_;
  int fd_ = -1;
  std::uint64_t written_ = 0;  ///< bytes in the file
  std::string buf_;            ///< bytes after them, not yet written
};

}  // namespace quillet::epub
