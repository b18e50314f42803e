#pragma once
// The book's container, through libzip: an archive built in memory, its
// entries written in the order they were added, then handed to a ByteSink in
// blocks. Entries are read only while the archive is written, so an entry's
// bytes can come from a file instead of memory, deflated already.
#include <cstdint>
#include <ctime>
#include <exception>
#include <memory>
#include <string>

#include "util/ByteSink.h"

struct zip;
struct zip_source;

namespace quillet::epub {

/// The bytes of one entry, read in order from the start while the archive
/// is written.
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  virtual std::uint64_t size() const = 0;
  /// Up to `n` bytes at `at`; how many were read.
  virtual std::size_t read(std::uint64_t at, char* out, std::size_t n) = 0;
};

class ZipWriter {
 public:
  /// Every entry is dated `time`.
  explicit ZipWriter(std::time_t time);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  /// An entry stored as it is (the EPUB's mimetype).
  void addStored(const std::string& name, std::string bytes);
  void addDeflated(const std::string& name, std::string bytes);
  /// An entry whose source gives raw deflate data already, of `size` bytes
  /// with the CRC-32 `crc` uncompressed: libzip writes it as it is.
  void addDeflatedAlready(const std::string& name, std::unique_ptr<EntrySource> source,
                          std::uint64_t size, std::uint32_t crc);
  /// Compresses the entries and writes the whole archive. Once only.
  void writeTo(ByteSink& out);

 private:
  enum class Method { Store, Deflate, Deflated };
  void add(const std::string& name, std::unique_ptr<EntrySource> source, Method method,
           std::uint64_t size = 0, std::uint32_t crc = 0);
  [[noreturn]] void fail(const char* what);

  ::zip* archive_ = nullptr;
  std::time_t time_;
  ::zip_source* buffer_ = nullptr;  ///< where the archive is written
  std::exception_ptr readError_;    ///< thrown by a source while libzip read it
};

}  // namespace quillet::epub
