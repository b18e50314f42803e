#include "util/SafeFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "util/Errors.h"

namespace quillet {

namespace {

/// Writes smaller than this are gathered before they reach the kernel.
constexpr std::size_t kGatherBytes = 64 << 10;
/// A file this large is synced in the background, and again every time it
/// has grown by as much. A sync takes about as long as the data it makes
/// durable (written, and flushed from the disk's own cache), so without this
/// commit() would wait for the whole file at the end.
constexpr std::size_t kSyncStepBytes = 8 << 20;

/// The folder that holds `path`.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

/// Makes a rename inside the folder of `path` durable. Best effort: some file
/// systems refuse to sync a folder, and the new file is already in place.
void syncFolderOf(const std::string& path) {
  const int fd = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

/// Gives the new file the owner and group of the one it replaces, as far as
/// the process may: an ordinary user can only hand a file to a group of their
/// own. Done before the mode is set, as a change of owner clears set-id bits.
void keepOwner(int fd, const struct stat& old) {
  if (fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The new file stays the process's own: nothing more can be done.
  }
}

/// A file in `folder` that has no name, or -1 where there can be none. The
/// local file systems of Linux make them (ext4, XFS, Btrfs, F2FS, tmpfs among
/// others); FAT, exFAT, NTFS, NFS, SMB, most FUSE file systems and overlayfs
/// on older kernels refuse with EOPNOTSUPP, and kernels before 3.11 with
/// EISDIR. Without /proc an ordinary user could not name the file later.
int openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
  if (access("/proc/self/fd", X_OK) != 0) return -1;
  return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
  (void)folder;
  return -1;
#endif
}

/// Gives the unnamed file open as `fd` the name `name`; false (errno set)
/// when it cannot, EEXIST when the name is taken.
bool linkUnnamed(int fd, const std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  // Without /proc: allowed to processes that may read any folder.
  return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

/// Six letters and digits, as mkstemp() puts in a name; a name that is taken
/// is tried again with others.
std::string randomSuffix() {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t r = 0;
  if (getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r))
    r = (static_cast<std::uint64_t>(getpid()) << 32) ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::string s;
  for (int i = 0; i < 6; ++i, r /= sizeof kChars - 1) s.push_back(kChars[r % (sizeof kChars - 1)]);
  return s;
}

}  // namespace

/// Runs fdatasync() on a thread of its own when asked, while the writer goes
/// on writing. Requests made while a sync runs are served by one more sync.
class SafeFileWriter::BackgroundSync {
 public:
  explicit BackgroundSync(int fd) : fd_(fd), thread_([this] { run(); }) {}
  ~BackgroundSync() { finish(); }
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  void request() {
    {
      std::lock_guard lock(mutex_);
      ++requested_;
    }
    wake_.notify_one();
  }

  /// Waits for a sync under way and stops; false when any sync failed. Once
  /// a failure has been reported, the kernel may not report it again to the
  /// final sync, so it must not be lost here (nor its reason, error()).
  bool finish() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
    return !failed_;
  }
  int error() const { return error_; }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || requested_ != done_; });
      if (stop_) return;  // commit() syncs whatever is left
      const unsigned asked = requested_;
      lock.unlock();
      const bool ok = fdatasync(fd_) == 0;
      const int error = ok ? 0 : errno;
      lock.lock();
      done_ = asked;
      if (!ok && !failed_) error_ = error;
      failed_ = failed_ || !ok;
    }
  }

  const int fd_;
  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned requested_ = 0;
  unsigned done_ = 0;
  bool stop_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::thread thread_;  ///< last: starts once everything above is set up
};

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

std::string followLinks(const std::string& path) {
  // The kernel's own limit on links followed in one lookup.
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat st {};
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    ssize_t n = 0;
    for (;;) {
      n = readlink(current.c_str(), buf.data(), buf.size());
      if (n < 0) throw cannotCreate(path, errno);
      if (static_cast<std::size_t>(n) < buf.size()) break;
      buf.resize(buf.size() * 2);  // the link changed while it was read
    }
    const std::string next(buf.data(), static_cast<std::size_t>(n));
    if (next.empty()) throw cannotCreate(path);
    // A relative link is read from the folder that holds the link.
    const std::size_t slash = current.rfind('/');
    current =
        next[0] == '/' || slash == std::string::npos ? next : current.substr(0, slash + 1) + next;
  }
  throw cannotCreate(path, ELOOP);
}

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path)) {
  if (path_.empty() || path_.back() == '/') throw cannotCreate(path_);
  target_ = followLinks(path_);
  struct stat st {};
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) throw cannotCreate(path_, EISDIR);
  // Renaming over a file needs only the folder's permission; a file the user
  // may not write must not be replaced behind its permissions' back.
  if (exists && access(target_.c_str(), W_OK) != 0) throw cannotCreate(path_, errno);
  fd_ = openUnnamed(folderOf(target_));
  if (fd_ < 0) {
    std::string tmpl = target_ + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw cannotCreate(path_, errno);
    tempPath_ = name.data();
  }
  if (exists) {
    keepOwner(fd_, st);
    fchmod(fd_, st.st_mode & 07777);
    inPlace_ = S_ISREG(st.st_mode) && st.st_nlink > 1;
  } else {
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
}

SafeFileWriter::~SafeFileWriter() {
  sync_.reset();
  if (fd_ >= 0) close(fd_);
  if (!committed_ && !tempPath_.empty()) unlink(tempPath_.c_str());
}

void SafeFileWriter::write(std::string_view bytes) {
  if (fd_ < 0) throw cannotCreate(path_);
  if (pending_.size() + bytes.size() < kGatherBytes) {
    pending_.append(bytes);
    return;
  }
  if (!pending_.empty()) {
    writeOut(pending_);
    pending_.clear();
  }
  if (bytes.size() < kGatherBytes)
    pending_.append(bytes);
  else
    writeOut(bytes);
}

void SafeFileWriter::writeOut(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that makes no progress has run out of room.
      writeError_ = n < 0 ? errno : ENOSPC;
      throw cannotCreate(path_, writeError_);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written_ += static_cast<std::size_t>(n);
  }
  if (written_ - syncRequested_ >= kSyncStepBytes) {
    syncRequested_ = written_;
    if (!sync_) {
      try {
        sync_ = std::make_unique<BackgroundSync>(fd_);
      } catch (const std::system_error&) {
        return;  // no thread to spare: commit() syncs it all
      }
    }
    sync_->request();
  }
}

void SafeFileWriter::commit() {
  if (fd_ < 0) throw cannotCreate(path_);
  // The first failure's reason is the one reported.
  int error = 0;
  try {
    writeOut(pending_);
    pending_.clear();
  } catch (const FileError&) {
    error = writeError_ ? writeError_ : EIO;
  }
  if (sync_) {
    if (!sync_->finish() && error == 0) error = sync_->error() ? sync_->error() : EIO;
    sync_.reset();
  }
  // The data (and the size, which is needed to read it back) must be on the
  // disk before the rename makes it the file: otherwise a crash could leave
  // the target empty or cut short instead of old or new.
  if (error == 0 && fdatasync(fd_) != 0) error = errno;
  if (error == 0 && inPlace_) {
    if (copyIntoTarget(error)) {
      close(fd_);
      fd_ = -1;
      return;  // an unnamed copy is gone with its descriptor; the destructor removes a named one
    }
    // The target may now be part old, part new. The copy is whole: it takes
    // the path's place (the other names keep the damaged file) and the save
    // still counts as failed.
    const bool named = !tempPath_.empty() || linkTemporaryFile();
    close(fd_);
    fd_ = -1;
    if (named && std::rename(tempPath_.c_str(), target_.c_str()) == 0) {
      committed_ = true;
      syncFolderOf(target_);
    }
    throw cannotCreate(path_, error);
  }
  if (error != 0) throw cannotCreate(path_, error);
  if (tempPath_.empty()) {
    // A new file simply gets its name: nothing can be left behind.
    struct stat st {};
    if (lstat(target_.c_str(), &st) != 0 && errno == ENOENT && linkUnnamed(fd_, target_)) {
      committed_ = true;
      close(fd_);
      fd_ = -1;
      syncFolderOf(target_);
      return;
    }
    // Linux links no file over an existing name: the file gets a name of its
    // own, and the rename below puts it over the target at once. Should the
    // process end between the two, that name stays, holding the whole new
    // file; both steps only change the folder, so this is a matter of
    // microseconds, against the whole write and sync before them.
    if (!linkTemporaryFile()) throw cannotCreate(path_, errno);
    // Straight on to the rename: nothing between the two steps.
    const bool renamed = std::rename(tempPath_.c_str(), target_.c_str()) == 0;
    if (!renamed) error = errno;
    const bool closed = close(fd_) == 0;
    if (!closed && error == 0) error = errno;
    fd_ = -1;
    if (!renamed || !closed) throw cannotCreate(path_, error);
  } else {
    const bool closed = close(fd_) == 0;
    if (!closed) error = errno;
    fd_ = -1;
    if (closed && std::rename(tempPath_.c_str(), target_.c_str()) != 0) error = errno;
    if (error != 0) throw cannotCreate(path_, error);
  }
  committed_ = true;
  syncFolderOf(target_);
}

bool SafeFileWriter::linkTemporaryFile() {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = target_ + "." + randomSuffix();
    if (linkUnnamed(fd_, name)) {
      tempPath_ = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

bool SafeFileWriter::copyIntoTarget(int& error) {
  const int out = open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (out < 0) throw cannotCreate(path_, errno);  // nothing touched yet
  // Claim the space before the first byte is overwritten, so that a full
  // disk fails while the old content is still whole.
  const off_t size = static_cast<off_t>(written_);
  if (size > 0 && fallocate(out, 0, 0, size) != 0 && (errno == ENOSPC || errno == EDQUOT)) {
    const int full = errno;
    close(out);
    throw cannotCreate(path_, full);
  }
  std::vector<char> buf(1 << 20);
  off_t at = 0;
  while (error == 0 && at < size) {
    const ssize_t n = pread(fd_, buf.data(), buf.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t m =
          pwrite(out, buf.data() + done, static_cast<std::size_t>(n - done), at + done);
      if (m < 0 && errno == EINTR) continue;
      if (m <= 0) {
        error = m < 0 ? errno : ENOSPC;
        break;
      }
      done += m;
    }
    at += n;
  }
  if (error == 0 && (ftruncate(out, size) != 0 || fdatasync(out) != 0)) error = errno;
  if (close(out) != 0 && error == 0) error = errno;
  return error == 0;
}

void writeWholeFile(const std::string& path, std::string_view bytes) {
  SafeFileWriter w(path);
  w.write(bytes);
  w.commit();
}

}  // namespace quillet
