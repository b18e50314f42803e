#include "recovery/qt/SnapshotWriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include "formats/rtf/RtfWriter.h"
#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"
#include "util/ByteSink.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

namespace {
// Characters read into the model at a time, between looks at the clock.
constexpr int kSliceChars = 32 * 1024;
}  // namespace

SnapshotWriter::SnapshotWriter(QObject* parent) : QObject(parent) {
  slices_.setSingleShot(true);
  slices_.setInterval(1);
  slices_.setTimerType(Qt::PreciseTimer);
  connect(&slices_, &QTimer::timeout, this, &SnapshotWriter::readSlice);
}

SnapshotWriter::~SnapshotWriter() {
  cancel();
}

void SnapshotWriter::start(TRichEdit* editor, const quillet::RecoveryFolder& folder,
                           const std::string& base, const quillet::SnapshotRecord& record,
                           const quillet::DocumentInfo& details) {
  if (busy()) return;
  editor_ = editor;
  doc_ = editor->document();
  fallback_ = editor->DefAttributes().format();
  folder_ = std::make_unique<quillet::RecoveryFolder>(folder);
  base_ = base;
  record_ = record;
  model_ = std::make_shared<quillet::Document>(std::vector<quillet::Paragraph>{}, details);
  nextBlock_ = 0;
  changed_ = false;
  reading_ = true;
  changeWatch_ = connect(doc_, &QTextDocument::contentsChange, this, [this] { changed_ = true; });
  readSlice();
}

void SnapshotWriter::cancel() {
  slices_.stop();
  if (reading_) {
    reading_ = false;
    disconnect(changeWatch_);
    model_.reset();
  }
  if (thread_) {
    ++writes_;
    thread_->disconnect(this);
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
  }
}

void SnapshotWriter::abandon() {
  cancel();
  emit finished(Outcome::Abandoned, QString());
}

void SnapshotWriter::readSlice() {
  if (!reading_) return;
  // What was read so far no longer belongs to one state of the document.
  if (changed_ || !editor_ || !doc_ || editor_->document() != doc_ ||
      QApplication::activeModalWidget()) {
    abandon();
    return;
  }
  QElapsedTimer clock;
  clock.start();
  QTextBlock b = doc_->findBlockByNumber(nextBlock_);
  do {
    // Whole paragraphs, up to about kSliceChars characters.
    QTextBlock last = b;
    int chars = b.length(), count = 1;
    while (chars < kSliceChars && last.next().isValid()) {
      last = last.next();
      chars += last.length();
      ++count;
    }
    const bool final = !last.next().isValid();
    const int to = final ? -1 : last.position() + last.length() - 1;
    quillet::Document part = quillet::readDocument(*doc_, b.position(), to, fallback_);
    for (auto& p : part.paragraphs) model_->paragraphs.push_back(std::move(p));
    nextBlock_ += count;
    b = last.next();
  } while (b.isValid() && clock.elapsed() < sliceBudgetMs);
  if (b.isValid()) {
    // A timer, not a posted call: posted calls run before the input and
    // the timers that wait, and one after another they would starve them.
    slices_.start();
    return;
  }
  reading_ = false;
  disconnect(changeWatch_);
  writeOnWorker();
}

void SnapshotWriter::writeOnWorker() {
  auto error = std::make_shared<std::string>();
  // The worker owns copies of all it needs; the editor may change meanwhile.
  thread_ = QThread::create([model = std::move(model_), folder = *folder_, base = base_,
                             record = record_, error]() mutable {
    try {
      folder.create();
      {
        quillet::SafeFileWriter file(folder.snapshotPath(base));
        quillet::FileSink sink(file);
        quillet::writeRtf(*model, sink);
        file.commit();
      }
      // The record follows the snapshot it describes.
      quillet::writeWholeFile(folder.recordPath(base), quillet::formatRecord(record));
    } catch (const std::exception& e) {
      *error = e.what();
    }
    // Freeing a large model takes a while too: here, not on the event loop.
    model.reset();
  });
  // A report of a write that cancel() already waited for may still be on
  // its way: it is known by its number and ignored.
  const unsigned write = ++writes_;
  connect(thread_, &QThread::finished, this, [this, write, error] {
    if (write != writes_ || !thread_) return;
    delete thread_;
    thread_ = nullptr;
    const QString message = QString::fromStdString(*error);
    emit finished(message.isEmpty() ? Outcome::Written : Outcome::Failed, message);
  });
  thread_->start(QThread::LowPriority);
}
