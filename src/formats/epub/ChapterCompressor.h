#pragma once
// The chapters' XHTML is deflated on a thread of its own while the document
// is still being read, into the spool, so that compressing a novel costs
// little more time than writing its HTML. The container takes the deflated
// bytes as they are (ZipWriter::addDeflatedAlready).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "formats/epub/Spool.h"

namespace quillet::epub {

class ChapterCompressor {
 public:
  /// Where a chapter's deflated bytes are in the spool, and what they hold.
  struct Chapter {
    std::uint64_t offset = 0, compressedSize = 0, size = 0;
    std::uint32_t crc = 0;  ///< CRC-32 of the uncompressed bytes
  };

  explicit ChapterCompressor(Spool& spool);
  /// Stops the thread; what it was given is dropped.
  ~ChapterCompressor();
  ChapterCompressor(const ChapterCompressor&) = delete;
  ChapterCompressor& operator=(const ChapterCompressor&) = delete;

  /// More bytes of the current chapter. Waits while the thread is far behind,
  /// so that memory stays at a few blocks. Throws what the thread threw.
  void write(std::string bytes);
  /// Ends the current chapter; the next bytes start another.
  void endChapter();
  /// Waits until everything is deflated; the chapters in order.
  std::vector<Chapter> finish();

 private:
  struct Item {
    std::string bytes;
    bool end = false;
  };
  void push(Item item);
  void run();

  Spool& spool_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Item> queue_;
  bool stop_ = false, done_ = false;
  std::exception_ptr error_;
  std::vector<Chapter> chapters_;
  std::thread thread_;
};

}  // namespace quillet::epub
