#include "formats/epub/Spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "util/Errors.h"

namespace quillet::epub {

namespace {
constexpr std::size_t kBlock = 256 << 10;
}

Spool::Spool() {
  const char* tmp = std::getenv("TMPDIR");
  folder_ = tmp && *tmp ? tmp : "/tmp";
  std::string name = folder_ + "/quillet-epub-XXXXXX";
  fd_ = ::mkstemp(name.data());
  if (fd_ < 0) throw cannotCreate(folder_);
  ::unlink(name.c_str());
  buf_.reserve(kBlock);
}

Spool::~Spool() {
  if (fd_ >= 0) ::close(fd_);
}

void Spool::flush() {
  std::size_t done = 0;
  while (done < buf_.size()) {
    const ssize_t k = ::pwrite(fd_, buf_.data() + done, buf_.size() - done, off_t(written_ + done));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) throw cannotCreate(folder_);
    done += std::size_t(k);
  }
  written_ += buf_.size();
  buf_.clear();
}

void Spool::write(std::string_view bytes) {
  buf_.append(bytes);
  if (buf_.size() >= kBlock) flush();
}

std::size_t Spool::read(std::uint64_t at, char* out, std::size_t n) {
  if (!buf_.empty()) flush();
  std::size_t done = 0;
  while (done < n) {
    const ssize_t k = ::pread(fd_, out + done, n - done, off_t(at + done));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) throw cannotOpen(folder_);
    if (k == 0) break;
    done += std::size_t(k);
  }
  return done;
}

}  // namespace quillet::epub
