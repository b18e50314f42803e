#pragma once
// Recovery of unsaved work after a crash, a kill or a power cut. While the
// document has unsaved changes, a snapshot of it (RTF, full formatting) and a
// record of its name and folder are kept in the recovery folder (the snapshot
// with the book's details, as a save as RTF keeps them): taken a few
// seconds after the typing stops, at least every half minute of continuous
// work, never while a modal dialog runs, and never making the typing wait
// (SnapshotWriter). Every clean end of the document (a save, New, Open, a
// close after the save question) removes it; at the next start, snapshots of
// programs that no longer run are offered for recovery.
//
// A state folder that cannot be written is reported once; the program goes
// on working, and tries again at the next change.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "document/DocumentInfo.h"
#include "editing/EditorState.h"
#include "recovery/RecoveryFolder.h"
#include "recovery/qt/SnapshotWriter.h"

class QWidget;
class TRichEdit;

class DocumentRecovery : public QObject {
  Q_OBJECT
 public:
  /// `details` are the book's details of the document, written with each
  /// snapshot and replaced by a recovered one's. `refresh` shows a recovered
  /// document's name; `mayReplace` asks about unsaved changes before a
  /// recovered document replaces the open one.
  DocumentRecovery(QWidget* window, TRichEdit* editor, DocumentIdentity& document,
                   QString& currentFolder, quillet::DocumentInfo& details,
                   std::function<void()> refresh, std::function<bool()> mayReplace,
                   quillet::RecoveryFolder folder = quillet::RecoveryFolder::fromEnvironment());
  ~DocumentRecovery() override;

  /// The document ended cleanly (saved, dropped or replaced): its snapshot
  /// goes. Waits for a snapshot being written.
  void discard();
  /// Offers the snapshots left by programs that no longer run.
  void offerRecovery();
  /// The book's details changed without the text: unsaved work as an edit is.
  void detailsChanged() { documentChanged(); }

  /// This program's snapshot and record.
  QString snapshotPath() const;
  QString recordPath() const;
  const quillet::RecoveryFolder& folder() const { return folder_; }

  /// Quiet time after the last change before a snapshot is taken.
  int idleMs = 3000;
  /// Longest time a change waits for its snapshot during continuous work.
  int maxWaitMs = 30000;

 signals:
  /// A snapshot is on the disk (for tests and the benchmark).
  void snapshotWritten();

 private:
  void documentChanged();
  void takeSnapshot();
  void snapshotFinished(SnapshotWriter::Outcome outcome, const QString& error);
  void reportOnce(const QString& message);
  bool recover(const quillet::RecoveryFolder::Entry& entry);

  QWidget* window_;
  TRichEdit* editor_;
  DocumentIdentity& document_;
  QString& currentFolder_;
  quillet::DocumentInfo& details_;
  std::function<void()> refresh_;
  std::function<bool()> mayReplace_;
  quillet::RecoveryFolder folder_;
  std::string base_;
  SnapshotWriter writer_;
  QTimer timer_;
  QElapsedTimer waiting_;           ///< since the oldest change without a snapshot
  bool pending_ = false;            ///< a change waits for a snapshot on the disk
  bool changedSinceStart_ = false;  ///< a change came after the snapshot began
  bool errorShown_ = false;
};
