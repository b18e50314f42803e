#include "util/ByteSource.h"

#include <sys/stat.h>

#include "util/Errors.h"

namespace quillet {

namespace {
/// Small enough to stay in the processor's cache while the reader goes
/// through it; the system calls cost little beside the copying either way.
constexpr std::size_t kBlock = 128 << 10;
}  // namespace

FileSource::FileSource(std::string path) : path_(std::move(path)), owned_(true) {
  file_ = std::fopen(path_.c_str(), "rb");
  if (!file_) throw cannotOpen(path_);
  struct stat st {};
  if (fstat(fileno(file_), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(file_);
    file_ = nullptr;
    throw cannotOpen(path_);
  }
}

FileSource::FileSource(std::FILE* stream, std::string name)
    : path_(std::move(name)), file_(stream) {}

FileSource::~FileSource() {
  if (owned_ && file_) std::fclose(file_);
}

std::string_view FileSource::read() {
  if (!file_) return {};
  if (buffer_.empty()) buffer_.resize(kBlock);
  const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (n == 0 && std::ferror(file_)) throw cannotOpen(path_);
  return {buffer_.data(), n};
}

std::string_view PrefixedSource::read() {
  if (!prefixDone_) {
    prefixDone_ = true;
    if (!prefix_.empty()) return prefix_;
  }
  return rest_.read();
}

std::string peekBytes(ByteSource& source, std::size_t n) {
  std::string out;
  while (out.size() < n) {
    const std::string_view b = source.read();
    if (b.empty()) break;
    out.append(b);
  }
  return out;
}

}  // namespace quillet
