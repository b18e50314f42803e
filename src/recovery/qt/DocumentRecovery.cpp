#include "recovery/qt/DocumentRecovery.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <algorithm>

#include "formats/DocumentFile.h"
#include "platform/Prompts.h"
#include "recovery/qt/RecoveryDialog.h"
#include "richedit/qt/TRichEdit.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

namespace {
// How soon a snapshot put off by a modal dialog is tried again.
constexpr int kModalRetryMs = 1000;

QString fromLocal(const std::string& s) {
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
std::string local(const QString& s) {
  return s.toUtf8().toStdString();
}
}  // namespace

DocumentRecovery::DocumentRecovery(QWidget* window, TRichEdit* editor, DocumentIdentity& document,
                                   QString& currentFolder, quillet::DocumentInfo& details,
                                   std::function<void()> refresh, std::function<bool()> mayReplace,
                                   quillet::RecoveryFolder folder)
    : QObject(window),
      window_(window),
      editor_(editor),
      document_(document),
      currentFolder_(currentFolder),
      details_(details),
      refresh_(std::move(refresh)),
      mayReplace_(std::move(mayReplace)),
      folder_(std::move(folder)),
      base_(quillet::RecoveryFolder::baseName(quillet::currentProcess())) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &DocumentRecovery::takeSnapshot);
  connect(editor_, &QTextEdit::textChanged, this, &DocumentRecovery::documentChanged);
  connect(&writer_, &SnapshotWriter::finished, this, &DocumentRecovery::snapshotFinished);
}

DocumentRecovery::~DocumentRecovery() {
  writer_.cancel();
}

QString DocumentRecovery::snapshotPath() const {
  return fromLocal(folder_.snapshotPath(base_));
}
QString DocumentRecovery::recordPath() const {
  return fromLocal(folder_.recordPath(base_));
}

void DocumentRecovery::documentChanged() {
  if (!pending_) {
    pending_ = true;
    waiting_.start();
  }
  changedSinceStart_ = true;
  // Each change puts the snapshot off, but never past maxWaitMs.
  const qint64 left = std::max<qint64>(0, maxWaitMs - waiting_.elapsed());
  timer_.start(static_cast<int>(std::min<qint64>(idleMs, left)));
}

void DocumentRecovery::takeSnapshot() {
  if (!pending_) return;
  if (!document_.DocumentModified) {
    // Text changed by the program itself (New, Open) is no unsaved work.
    pending_ = false;
    return;
  }
  if (editor_->TextLength() == 0) {
    // Nothing to recover, as there is nothing to save.
    pending_ = false;
    writer_.cancel();
    folder_.remove(base_);
    return;
  }
  if (QApplication::activeModalWidget() || writer_.busy()) {
    timer_.start(kModalRetryMs);
    return;
  }
  // The changes stay pending until the snapshot is on the disk.
  changedSinceStart_ = false;
  quillet::SnapshotRecord record;
  record.fileName = local(document_.CurrentFileName);
  record.folder = local(currentFolder_);
  record.time = QDateTime::currentSecsSinceEpoch();
  record.owner = quillet::currentProcess();
  writer_.start(editor_, folder_, base_, record, details_);
}

void DocumentRecovery::snapshotFinished(SnapshotWriter::Outcome outcome, const QString& error) {
  switch (outcome) {
    case SnapshotWriter::Outcome::Written:
      // Changes made while the file was written wait for the next one.
      if (!changedSinceStart_) pending_ = false;
      errorShown_ = false;
      emit snapshotWritten();
      break;
    case SnapshotWriter::Outcome::Failed:
      // The next change tries again, after its own quiet time.
      pending_ = false;
      reportOnce(error);
      break;
    case SnapshotWriter::Outcome::Abandoned:
      // The document changed under the reading (that change has set the
      // timer), or a dialog came up.
      if (!timer_.isActive())
        timer_.start(QApplication::activeModalWidget() ? kModalRetryMs : idleMs);
      break;
  }
}

void DocumentRecovery::reportOnce(const QString& error) {
  if (errorShown_) return;
  errorShown_ = true;
  prompts::showError(window_, "Unsaved changes cannot be kept for recovery (" + error +
                                  "). Save the document to keep them");
}

void DocumentRecovery::discard() {
  timer_.stop();
  pending_ = false;
  writer_.cancel();
  folder_.remove(base_);
}

bool DocumentRecovery::recover(const quillet::RecoveryFolder::Entry& entry) {
  if (!mayReplace_()) return false;
  // Read whole before anything is replaced: the text and the book's details
  // come back together, or neither does.
  quillet::Document recovered;
  try {
    recovered = quillet::loadDocumentFile(folder_.snapshotPath(entry.base));
  } catch (const quillet::FileError& e) {
    prompts::showError(window_,
                       "The recovered document " + fromLocal(folder_.snapshotPath(entry.base)) +
                           " cannot be read: " + QString::fromUtf8(e.what()) + ". It is kept");
    return false;
  }
  editor_->loadDocument(recovered);
  details_ = std::move(recovered.info);
  recovered = quillet::Document();
  document_.CurrentFileName = entry.record ? fromLocal(entry.record->fileName) : "untitled.rtf";
  if (entry.record && !entry.record->folder.empty())
    currentFolder_ = fromLocal(entry.record->folder);
  document_.DocumentModified = true;
  refresh_();

  // The snapshot becomes this program's own, so that no other program
  // offers it while this one runs: our record first, then the file.
  discard();
  quillet::SnapshotRecord record;
  if (entry.record) record = *entry.record;
  record.fileName = local(document_.CurrentFileName);
  record.folder = local(currentFolder_);
  record.owner = quillet::currentProcess();
  try {
    quillet::writeWholeFile(folder_.recordPath(base_), quillet::formatRecord(record));
    QFile::rename(fromLocal(folder_.snapshotPath(entry.base)), snapshotPath());
    QFile::remove(fromLocal(folder_.recordPath(entry.base)));
  } catch (const quillet::FileError&) {
    // The old snapshot stays where it is; the next change writes ours.
  }
  pending_ = true;
  waiting_.start();
  timer_.start(idleMs);
  return true;
}

void DocumentRecovery::offerRecovery() {
  const quillet::ProcessIdentity self = quillet::currentProcess();
  std::vector<quillet::RecoveryFolder::Entry> orphans;
  for (auto& e : folder_.list())
    if (quillet::isOrphaned(e, self)) orphans.push_back(std::move(e));

  while (!orphans.empty()) {
    QList<RecoveryDialog::Item> items;
    for (const auto& e : orphans) {
      if (e.record)
        items.append({fromLocal(e.record->fileName), fromLocal(e.record->folder),
                      QDateTime::fromSecsSinceEpoch(e.record->time).toString("yyyy-MM-dd HH:mm")});
      else
        items.append({fromLocal(e.base + ".rtf"), fromLocal(folder_.path()), "unknown"});
    }
    const RecoveryDialog::Answer a = RecoveryDialog::ask(window_, items);
    if (a.row < 0 || a.row >= static_cast<int>(orphans.size())) return;
    const auto entry = orphans[static_cast<std::size_t>(a.row)];
    switch (a.choice) {
      case RecoveryDialog::Choice::Later:
        return;
      case RecoveryDialog::Choice::Discard:
        folder_.remove(entry.base);
        break;
      case RecoveryDialog::Choice::Recover:
        // One document at a time: the rest wait for the next start.
        if (recover(entry)) return;
        break;
    }
    // What was discarded, or could not be read (and is kept), leaves the list.
    orphans.erase(orphans.begin() + a.row);
  }
}
