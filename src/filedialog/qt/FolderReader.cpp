#include "filedialog/qt/FolderReader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace filelist {

bool itemLess(const FolderItem& a, const FolderItem& b) {
  if (a.folder != b.folder) return a.folder;
  const int c = a.key.compare(b.key);
  return c != 0 ? c < 0 : a.name < b.name;
}

struct FolderReader::Shared {
  std::mutex mutex;
  std::vector<FolderItem> sorted;  // everything read so far, sorted
  bool fresh = false;              // sorted changed since the last take
  bool done = false;
  std::atomic<bool> abandoned{false};
};

namespace {

using Clock = std::chrono::steady_clock;
// The first items read by the thread are handed over after a tenth of a
// second, later ones at doubling intervals: each hand-over costs the window
// a pass over everything read so far.
constexpr auto kFirstHandOver = std::chrono::milliseconds(100);
constexpr auto kLongestHandOver = std::chrono::milliseconds(800);

/// Reads the next usable entry of `dir` into `item`; false at the end.
bool readEntry(DIR* dir, int dirFd, FolderItem& item) {
  while (const dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    bool folder;
    switch (e->d_type) {
      case DT_DIR:
        folder = true;
        break;
      case DT_REG:
        folder = false;
        break;
      case DT_LNK:
      case DT_UNKNOWN: {
        struct stat st;
        if (::fstatat(dirFd, name, &st, 0) != 0) continue;  // a broken link
        if (S_ISDIR(st.st_mode))
          folder = true;
        else if (S_ISREG(st.st_mode))
          folder = false;
        else
          continue;
        break;
      }
      default:
        continue;  // pipes, sockets, devices
    }
    item.name = QFile::decodeName(name);
    item.key = item.name.toCaseFolded();
    item.folder = folder;
    return true;
  }
  return false;
}

/// Sorts `batch` and merges it into `sorted`.
void mergeInto(std::vector<FolderItem>& sorted, std::vector<FolderItem>& batch) {
  std::sort(batch.begin(), batch.end(), itemLess);
  const auto middle = static_cast<std::ptrdiff_t>(sorted.size());
  sorted.insert(sorted.end(), std::make_move_iterator(batch.begin()),
                std::make_move_iterator(batch.end()));
  std::inplace_merge(sorted.begin(), sorted.begin() + middle, sorted.end(), itemLess);
  batch.clear();
}

}  // namespace

void FolderReader::readRest(void* handle, std::vector<FolderItem> sorted,
                            std::shared_ptr<Shared> shared) {
  DIR* dir = static_cast<DIR*>(handle);
  std::vector<FolderItem> batch;
  FolderItem item;
  auto lastHandOver = Clock::now();
  auto interval = std::chrono::duration_cast<Clock::duration>(kFirstHandOver);
  bool more = true;
  while (more && !shared->abandoned) {
    more = readEntry(dir, ::dirfd(dir), item);
    if (more) batch.push_back(std::move(item));
    if (!more || Clock::now() - lastHandOver >= interval) {
      interval = std::min<Clock::duration>(interval * 2, kLongestHandOver);
      mergeInto(sorted, batch);
      // Copied before the lock is taken, so that the window never waits for
      // the copy; the reader goes on with its own.
      std::vector<FolderItem> copy = sorted;
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->sorted.swap(copy);
      shared->fresh = true;
      shared->done = !more;
      lastHandOver = Clock::now();
    }
  }
  ::closedir(dir);
}

FolderReader::FolderReader(const QString& dir) : shared_(std::make_shared<Shared>()) {
  DIR* d = ::opendir(QFile::encodeName(dir).constData());
  std::vector<FolderItem> items;
  bool more = d != nullptr;
  FolderItem item;
  // One entry beyond the slice tells whether there is more to read.
  while (more && static_cast<int>(items.size()) <= kFirstSlice) {
    more = readEntry(d, ::dirfd(d), item);
    if (more) items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(), itemLess);
  shared_->sorted = items;
  shared_->fresh = true;
  if (!more) {
    if (d) ::closedir(d);
    shared_->done = true;
    return;
  }
  std::thread(readRest, d, std::move(items), shared_).detach();
}

FolderReader::~FolderReader() {
  shared_->abandoned = true;
}

bool FolderReader::take(std::vector<FolderItem>& items) {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  if (!shared_->fresh) return false;
  items = std::move(shared_->sorted);
  shared_->sorted.clear();
  shared_->fresh = false;
  return true;
}

bool FolderReader::done() const {
  const std::lock_guard<std::mutex> lock(shared_->mutex);
  return shared_->done;
}

}  // namespace filelist
