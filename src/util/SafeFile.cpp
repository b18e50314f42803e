#include "util/SafeFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "util/Errors.h"

namespace quillet {

std::string readWholeFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw cannotOpen(path);
  struct stat st {};
  if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
    std::fclose(f);
    throw cannotOpen(path);
  }
  std::string data;
  if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  std::vector<char> buf(1 << 20);
  for (;;) {
    const std::size_t n = std::fread(buf.data(), 1, buf.size(), f);
    data.append(buf.data(), n);
    if (n < buf.size()) break;
  }
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw cannotOpen(path);
  return data;
}

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
  if (path_.empty() || path_.back() == '/') throw cannotCreate(path_);
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) throw cannotCreate(path_);
  std::string tmpl = path_ + ".XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) throw cannotCreate(path_);
  tempPath_ = name.data();
  // Keep the permissions of a file that is being replaced.
  if (stat(path_.c_str(), &st) == 0)
    fchmod(fd, st.st_mode & 07777);
  else
    fchmod(fd, 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }());
  file_ = fdopen(fd, "wb");
  if (!file_) {
    close(fd);
    unlink(tempPath_.c_str());
    throw cannotCreate(path_);
  }
}

SafeFileWriter::~SafeFileWriter() {
  if (file_) std::fclose(file_);
  if (!committed_ && !tempPath_.empty()) unlink(tempPath_.c_str());
}

void SafeFileWriter::write(std::string_view bytes) {
  if (!file_) throw cannotCreate(path_);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    throw cannotCreate(path_);
}

void SafeFileWriter::commit() {
  if (!file_) throw cannotCreate(path_);
  const bool ok = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!ok || !closed || std::rename(tempPath_.c_str(), path_.c_str()) != 0)
    throw cannotCreate(path_);
  committed_ = true;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  SafeFileWriter w(path);
  w.write(bytes);
  w.commit();
}

}  // namespace quillet
