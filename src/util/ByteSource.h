#pragma once
// Where readers take their bytes from: a block at a time, so that a file
// need not be held whole in memory while it is read.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  /// The next block of bytes, valid until the next call; empty at the end.
  virtual std::string_view read() = 0;
};

/// Bytes already in memory, handed over as one block.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
  std::string_view read() override {
    std::string_view b = bytes_;
    bytes_ = {};
    return b;
  }

 private:
  std::string_view bytes_;
};

/// A file read in blocks of 128 KB. Throws "Cannot open file <path>" when
/// the file cannot be opened or a read fails.
class FileSource : public ByteSource {
 public:
  explicit FileSource(std::string path);
  /// Reads an already open stream (standard input); `name` is for messages.
  FileSource(std::FILE* stream, std::string name);
  ~FileSource() override;
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::string_view read() override;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::vector<char> buffer_;
};

/// Gives back bytes already taken from another source (a peeked header)
/// before the rest of that source.
class PrefixedSource : public ByteSource {
 public:
  PrefixedSource(std::string prefix, ByteSource& rest) : prefix_(std::move(prefix)), rest_(rest) {}
  std::string_view read() override;

 private:
  std::string prefix_;
  bool prefixDone_ = false;
  ByteSource& rest_;
};

/// Takes blocks from a source until at least `n` bytes (or all there are) are
/// gathered, and returns them all; a PrefixedSource over them and the source
/// gives the whole stream again.
std::string peekBytes(ByteSource& source, std::size_t n);

}  // namespace quillet
