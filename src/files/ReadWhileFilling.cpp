#include "files/ReadWhileFilling.h"

#include <QTextDocument>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"

namespace {

/// Paragraphs from the reading thread to the filling one, in batches, at
/// most kMaxBatches of them waiting.
class ParagraphQueue : public quillet::ParagraphSink {
 public:
  static constexpr std::size_t kBatch = 256;
  static constexpr std::size_t kMaxBatches = 64;
  struct Cancelled {};

  void paragraph(quillet::Paragraph& p) override { add(std::move(p), false); }
  void finish(quillet::Paragraph& last) override { add(std::move(last), true); }
  void documentInfo(quillet::DocumentInfo& info) override {
    std::lock_guard lock(m_);
    info_ = std::move(info);
  }

  /// The reading ended, by its finish() or by a failure.
  void close() {
    std::lock_guard lock(m_);
    if (!batch_.empty()) ready_.push_back(std::move(batch_));
    closed_ = true;
    cv_.notify_all();
  }
  /// The filling gave up: the reading stops at its next paragraph.
  void cancel() {
    std::lock_guard lock(m_);
    cancelled_ = true;
    cv_.notify_all();
  }
  /// The next batch; empty once the reading has ended and all is taken.
  std::vector<quillet::Paragraph> take() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !ready_.empty() || closed_; });
    if (ready_.empty()) return {};
    std::vector<quillet::Paragraph> b = std::move(ready_.front());
    ready_.pop_front();
    cv_.notify_all();
    return b;
  }
  quillet::DocumentInfo info() {
    std::lock_guard lock(m_);
    return std::move(info_);
  }

 private:
  void add(quillet::Paragraph&& p, bool last) {
    batch_.push_back(std::move(p));
    if (batch_.size() < kBatch && !last) return;
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return cancelled_ || ready_.size() < kMaxBatches; });
    if (cancelled_) throw Cancelled{};
    ready_.push_back(std::move(batch_));
    batch_.clear();
    cv_.notify_all();
  }

  std::vector<quillet::Paragraph> batch_;  // the reading thread's own
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::vector<quillet::Paragraph>> ready_;
  quillet::DocumentInfo info_;
  bool closed_ = false;
  bool cancelled_ = false;
};

}  // namespace

quillet::DocumentInfo readWhileFilling(TRichEdit& editor, const std::string& file,
                                       quillet::InputFormat format) {
  ParagraphQueue queue;
  std::exception_ptr failure;
  std::thread reader([&] {
    try {
      quillet::readDocumentFile(file, queue, format, {}, quillet::plainTextFormat());
    } catch (const ParagraphQueue::Cancelled&) {
    } catch (...) {
      failure = std::current_exception();
    }
    queue.close();
  });
  QTextDocument* doc = editor.newLoadDocument();
  bool filled = false;
  try {
    quillet::DocumentFiller filler(*doc);
    for (auto batch = queue.take(); !batch.empty(); batch = queue.take())
      for (const quillet::Paragraph& p : batch) {
        filler.add(p);
        filled = true;
      }
    if (filled) filler.finish();
  } catch (...) {
    queue.cancel();
    reader.join();
    delete doc;
    throw;
  }
  reader.join();
  if (failure || !filled) {
    delete doc;
    if (failure) std::rethrow_exception(failure);
    throw std::runtime_error("the reader gave no paragraph");
  }
  editor.showLoadedDocument(doc);
  return queue.info();
}
