#pragma once
// Takes one recovery snapshot of the editor without making the window wait:
// the document is read into the model a slice of paragraphs at a time, each
// slice a few milliseconds of the event loop, and the RTF file and its record
// are written on a worker thread. An edit, a replaced document or a modal
// dialog between two slices abandons the snapshot (finished(Abandoned)); the
// caller takes another one later.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>

#include "document/DocumentModel.h"
#include "recovery/RecoveryFolder.h"

class QTextDocument;
class QThread;
class TRichEdit;

class SnapshotWriter : public QObject {
  Q_OBJECT
 public:
  enum class Outcome { Written, Failed, Abandoned };
  Q_ENUM(Outcome)

  explicit SnapshotWriter(QObject* parent = nullptr);
  /// Waits for a write in progress.
  ~SnapshotWriter() override;

  /// Starts a snapshot of `editor` into `folder` under `base`, with `record`
  /// beside it. The snapshot carries the book's `details` as a save as RTF
  /// does. Does nothing while one is in progress (busy()).
  void start(TRichEdit* editor, const quillet::RecoveryFolder& folder, const std::string& base,
             const quillet::SnapshotRecord& record, const quillet::DocumentInfo& details = {});
  bool busy() const { return reading_ || thread_; }
  /// Stops reading and waits for a write in progress; no finished() follows.
  void cancel();

  /// Milliseconds of the event loop each slice may take (at least one
  /// piece of paragraphs is read each time).
  int sliceBudgetMs = 8;

 signals:
  /// `error` is the message of a failed write.
  void finished(SnapshotWriter::Outcome outcome, const QString& error);

 private:
  void readSlice();
  void abandon();
  void writeOnWorker();

  QTimer slices_;  ///< the next slice: a timer, so input and other timers come between
  QPointer<TRichEdit> editor_;
  QPointer<QTextDocument> doc_;
  QMetaObject::Connection changeWatch_;
  bool reading_ = false;
  bool changed_ = false;
  int nextBlock_ = 0;
  quillet::CharFormat fallback_;
  std::shared_ptr<quillet::Document> model_;
  std::unique_ptr<quillet::RecoveryFolder> folder_;
  std::string base_;
  quillet::SnapshotRecord record_;
  QThread* thread_ = nullptr;
  unsigned writes_ = 0;  ///< numbers the writes, so that a stale report is known
};
