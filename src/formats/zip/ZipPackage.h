#pragma once
// Reading the ZIP packages that office documents are made of. Parts are read
// as streams, a block at a time, never unpacked whole; every part is held to
// a size limit, so that a small file cannot inflate into gigabytes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "util/ByteSource.h"

struct zip;
struct zip_file;

namespace quillet::zip {

/// The most a part may inflate to; a larger one fails as damaged.
constexpr std::uint64_t kMaxPartBytes = std::uint64_t{768} << 20;

class ZipPackage {
 public:
  /// Opens the package at `path`; `name` is for messages. Throws FileError
  /// "Cannot open NAME: ..." when it is no sound ZIP archive.
  ZipPackage(const std::string& path, std::string name);
  /// A package held in memory (it must outlive the package).
  ZipPackage(std::string_view bytes, std::string name);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  const std::string& name() const { return name_; }
  /// True when the package has a part of this name (exact, no leading '/').
  bool has(std::string_view part) const;
  /// True when the part exists and is encrypted.
  bool encrypted(std::string_view part) const;
  /// A stream of the part's inflated bytes; throws FileError when it is
  /// missing, encrypted, damaged or larger than `limit`.
  std::unique_ptr<ByteSource> open(std::string_view part,
                                   std::uint64_t limit = kMaxPartBytes) const;
  /// The whole part, for small ones; throws as open().
  std::string readAll(std::string_view part, std::uint64_t limit) const;

 private:
  void init(struct zip* archive, int error);
  struct zip* archive_ = nullptr;
  std::string name_;
};

/// A part name resolved against the folder of `fromPart` ("word/document.xml"
/// + "media/a.png" -> "word/media/a.png"; "/x" is from the root; ".." steps up).
std::string resolvePartName(std::string_view fromPart, std::string_view target);

/// Reads n bytes at an offset of the archive; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t at, std::size_t n, std::string& out)>;
/// Checks the archive's central directory for what libzip lets through but
/// no office package has (joined archives, shared or overlapping entries,
/// a name given twice); the reason, or empty when it is sound.
std::string checkDirectory(const ReadAt& read, std::uint64_t size);

/// The error every damaged package gives: "Cannot open NAME: it is damaged (why)".
std::string damagedMessage(const std::string& name, const std::string& why);

}  // namespace quillet::zip
