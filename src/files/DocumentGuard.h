#pragma once
// What keeps a save from replacing what the user never saw, and what lets
// one be taken back:
//
// - the document's file is watched while it is open (its stamp: identity,
//   size, modification time); a save over it once another program changed
//   it asks first, and a document without unsaved changes offers to reload
//   it when the window is next active. A file deleted or moved away is
//   simply written anew.
// - a lock file beside it as LibreOffice writes one, while it is open; a
//   file someone else has locked asks before it opens. Where no lock can be
//   written, none is, and nothing is said.
// - before a save replaces a file, its content is kept as an earlier
//   version (files/core/Versions.h).
//
// DocumentFiles tells it each step of the document's life.
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <functional>

#include "files/core/FileStamp.h"
#include "files/core/LockFile.h"
#include "files/core/Versions.h"

class QWidget;

class DocumentGuard : public QObject {
  Q_OBJECT
 public:
  /// `modified` tells whether the document has unsaved changes, `busy`
  /// whether a save is under way (the file changing then is the save's own).
  DocumentGuard(QWidget* window, std::function<bool()> modified, std::function<bool()> busy);
  ~DocumentGuard() override;

  enum class OpenChoice { Open, OpenCopy, Cancel };
  /// Before `path` is read: locks it, or asks "NAME is being edited by USER
  /// since DATE. Open a copy, open it anyway, or cancel?" when another holds
  /// it. The lock counts once opened() is told; until then the document's
  /// own stays.
  OpenChoice prepareOpen(const QString& path);
  /// `path` was read and is the document's file now: the lock prepared for
  /// it replaces the old one, and it is watched.
  void opened(const QString& path);
  /// The open prepared did not happen, or became a copy: its lock goes.
  void dropPrepared();
  /// The document has no file any more (New, a copy opened, the window
  /// closed): its lock goes, the watch ends.
  void closed();
  /// The document recovered after a crash names `path`: its lock is taken
  /// (one of this program's own left by the crash is taken over), silently.
  void adopt(const QString& path);

  /// True when a save may write `target`: it is not the document's file, or
  /// that file is as it was opened or last saved, or gone, or the user
  /// answered Yes to "NAME was changed by another program since you opened
  /// it. Replace it with this document?" (No the default).
  bool mayWrite(const QString& target);
  /// The content of `target` a save is about to replace, to keep. It and
  /// keptVersion() touch the versions alone, so a worker thread may run them.
  quillet::VersionStore::Pending keepVersion(const QString& target);
  /// The save went through: what keepVersion() copied becomes a version.
  void keptVersion(quillet::VersionStore::Pending& pending);
  /// A save wrote `path`, which is the document's file from now on.
  void written(const QString& path);

  quillet::VersionStore& versions() { return versions_; }
  /// The document's file as the guard knows it; empty for none.
  const QString& file() const { return file_; }
  bool lockHeld() const { return lock_.held(); }

  /// Reloads the document's file; set by DocumentFiles.
  std::function<void()> reload;
  /// The settings folder whose address names this program in its locks.
  static QString profileFolder();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void watch(const QString& path);
  void changedOnDisk();
  void offerReload();

  QWidget* window_;
  std::function<bool()> modified_;
  std::function<bool()> busy_;
  quillet::LockOwner me_;
  quillet::DocumentLock lock_;
  quillet::DocumentLock prepared_;
  bool preparedIsOwn_ = false;  ///< the file prepared is the one already locked
  quillet::VersionStore versions_;
  QFileSystemWatcher watcher_;
  QString file_;
  quillet::FileStamp stamp_;     ///< the file as opened or last written
  quillet::FileStamp declined_;  ///< a change the user chose not to reload
  bool checkPending_ = false;
};
