#include "formats/epub/ChapterCompressor.h"

#include <zlib.h>

#include "util/Errors.h"

namespace quillet::epub {

namespace {

/// Prose deflates to about a quarter at zlib's fastest level; the better
/// levels gain a few per cent for several times the time.
constexpr int kLevel = 1;
constexpr std::size_t kMaxQueued = 4;

/// One raw deflate stream at a time (the ZIP entry's data), its bytes
/// appended to the spool.
class Deflater {
 public:
  explicit Deflater(Spool& spool) : spool_(spool), out_(256 << 10, '\0') {
    chapter_.offset = spool_.size();
    if (deflateInit2(&z_, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
      throw FileError("Cannot start the compression of the book");
  }
  ~Deflater() { deflateEnd(&z_); }

  void add(const std::string& bytes) {
    chapter_.crc = std::uint32_t(
        crc32(chapter_.crc, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
    chapter_.size += bytes.size();
    pump(bytes, Z_NO_FLUSH);
  }

  ChapterCompressor::Chapter end() {
    pump({}, Z_FINISH);
    ChapterCompressor::Chapter done = chapter_;
    done.compressedSize = spool_.size() - done.offset;
    deflateReset(&z_);
    chapter_ = {};
    chapter_.offset = spool_.size();
    return done;
  }

 private:
  void pump(const std::string& in, int flush) {
    z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z_.avail_in = uInt(in.size());
    int rc;
    do {
      z_.next_out = reinterpret_cast<Bytef*>(out_.data());
      z_.avail_out = uInt(out_.size());
      rc = deflate(&z_, flush);
      spool_.write(std::string_view(out_.data(), out_.size() - z_.avail_out));
    } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  }

  Spool& spool_;
  z_stream z_{};
  std::string out_;
  ChapterCompressor::Chapter chapter_;
};

}  // namespace

ChapterCompressor::ChapterCompressor(Spool& spool) : spool_(spool), thread_([this] { run(); }) {}

ChapterCompressor::~ChapterCompressor() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ChapterCompressor::push(Item item) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return queue_.size() < kMaxQueued || error_; });
  if (error_) std::rethrow_exception(error_);
  queue_.push_back(std::move(item));
  lock.unlock();
  changed_.notify_all();
}

void ChapterCompressor::write(std::string bytes) {
  if (!bytes.empty()) push({std::move(bytes), false});
}

void ChapterCompressor::endChapter() {
  push({{}, true});
}

std::vector<ChapterCompressor::Chapter> ChapterCompressor::finish() {
  std::unique_lock lock(mutex_);
  done_ = true;
  changed_.notify_all();
  changed_.wait(lock, [&] { return (queue_.empty() && stop_) || error_; });
  if (error_) std::rethrow_exception(error_);
  return std::move(chapters_);
}

void ChapterCompressor::run() {
  try {
    Deflater deflater(spool_);
    for (;;) {
      Item item;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !queue_.empty() || done_ || stop_; });
        if (queue_.empty()) break;
        item = std::move(queue_.front());
        queue_.pop_front();
      }
      changed_.notify_all();
      if (item.end) {
        Chapter c = deflater.end();
        std::lock_guard lock(mutex_);
        chapters_.push_back(c);
      } else {
        deflater.add(item.bytes);
      }
    }
  } catch (...) {
    std::lock_guard lock(mutex_);
    error_ = std::current_exception();
  }
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
}

}  // namespace quillet::epub
