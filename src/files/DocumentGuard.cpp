#include "files/DocumentGuard.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include "platform/Prompts.h"

namespace {

std::string local(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

/// One spelling per file, so that a link or "./" is the same document.
QString samePathKey(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

bool sameFile(const QString& a, const QString& b) {
  return !a.isEmpty() && !b.isEmpty() && samePathKey(a) == samePathKey(b);
}

QString captionOf(QWidget* window) {
  return window ? window->windowTitle() : QString();
}

}  // namespace

DocumentGuard::DocumentGuard(QWidget* window, std::function<bool()> modified,
                             std::function<bool()> busy)
    : QObject(window),
      window_(window),
      modified_(std::move(modified)),
      busy_(std::move(busy)),
      versions_(quillet::VersionStore::defaultRoot()) {
  connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { changedOnDisk(); });
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { changedOnDisk(); });
  if (window_) window_->installEventFilter(this);
}

DocumentGuard::~DocumentGuard() = default;

QString DocumentGuard::profileFolder() {
  QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!QDir::isAbsolutePath(config)) config = QDir::homePath() + "/.config";
  return config + "/quillet";
}

DocumentGuard::OpenChoice DocumentGuard::prepareOpen(const QString& path) {
  prepared_.release();
  preparedIsOwn_ = lock_.held() && sameFile(path, file_);
  if (preparedIsOwn_) return OpenChoice::Open;  // opened again: the lock is ours already
  const quillet::LockOwner me = quillet::currentLockOwner(quillet::fileUrl(local(profileFolder())));
  if (prepared_.take(local(path), me) != quillet::DocumentLock::Outcome::HeldByOther)
    return OpenChoice::Open;
  const quillet::LockOwner& other = prepared_.other();
  const QString question =
      QFileInfo(path).fileName() + " is being edited by " + QString::fromStdString(other.who()) +
      " since " +
      (other.date.empty() ? QString("an unknown date") : QString::fromStdString(other.date)) +
      ". Open a copy, open it anyway, or cancel?";
  switch (prompts::askChoice(window_, captionOf(window_), question,
                             {"Open a &Copy", "Open &Anyway", "Cancel"}, 0, 2)) {
    case 0:
      return OpenChoice::OpenCopy;
    case 1:
      return OpenChoice::Open;  // someone else's lock stays theirs: none of ours
    default:
      return OpenChoice::Cancel;
  }
}

void DocumentGuard::opened(const QString& path) {
  if (!preparedIsOwn_) lock_ = std::move(prepared_);
  preparedIsOwn_ = false;
  file_ = path;
  stamp_ = quillet::stampOf(local(path));
  declined_ = {};
  watch(path);
}

void DocumentGuard::dropPrepared() {
  prepared_.release();
  preparedIsOwn_ = false;
}

void DocumentGuard::closed() {
  dropPrepared();
  lock_.release();
  file_.clear();
  stamp_ = {};
  declined_ = {};
  checkPending_ = false;
  watch(QString());
}

void DocumentGuard::adopt(const QString& path) {
  if (!QFileInfo(path).isFile()) return;
  const quillet::LockOwner me = quillet::currentLockOwner(quillet::fileUrl(local(profileFolder())));
  quillet::DocumentLock lock;
  if (lock.take(local(path), me) == quillet::DocumentLock::Outcome::Taken) lock_ = std::move(lock);
}

bool DocumentGuard::mayWrite(const QString& target) {
  if (!sameFile(target, file_)) return true;
  const quillet::FileStamp now = quillet::stampOf(local(target));
  if (!now.exists || now == stamp_) return true;
  const QString question = QFileInfo(target).fileName() +
                           " was changed by another program since you opened it. Replace it with "
                           "this document?";
  return prompts::askYesNo(window_, captionOf(window_), question) == prompts::Answer::Yes;
}

quillet::VersionStore::Pending DocumentGuard::keepVersion(const QString& target) {
  return versions_.keep(local(target));
}

void DocumentGuard::keptVersion(quillet::VersionStore::Pending& pending) {
  versions_.commit(pending);
}

void DocumentGuard::written(const QString& path) {
  if (!sameFile(path, file_)) {
    // Saved under another name: the lock follows the document. A lock of
    // someone else's there was replaced with the file, after asking.
    quillet::DocumentLock lock;
    const quillet::LockOwner me =
        quillet::currentLockOwner(quillet::fileUrl(local(profileFolder())));
    if (lock.take(local(path), me) == quillet::DocumentLock::Outcome::Taken)
      lock_ = std::move(lock);
    else
      lock_.release();
  }
  file_ = path;
  stamp_ = quillet::stampOf(local(path));
  declined_ = {};
  checkPending_ = false;
  watch(path);
}

void DocumentGuard::watch(const QString& path) {
  if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
  if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
  if (path.isEmpty()) return;
  // The folder too: a file replaced by a rename (as sync services and most
  // editors save) or made anew is seen there.
  const QFileInfo info(path);
  if (info.exists()) watcher_.addPath(path);
  if (info.absoluteDir().exists()) watcher_.addPath(info.absolutePath());
}

void DocumentGuard::changedOnDisk() {
  if (file_.isEmpty()) return;
  // A file replaced by a rename is no longer watched under its name.
  if (!watcher_.files().contains(file_) && QFileInfo::exists(file_)) watcher_.addPath(file_);
  const quillet::FileStamp now = quillet::stampOf(local(file_));
  if (!now.exists || now == stamp_ || now == declined_) return;
  checkPending_ = true;
  if (window_ && window_->isActiveWindow()) QTimer::singleShot(0, this, [this] { offerReload(); });
}

void DocumentGuard::offerReload() {
  if (!checkPending_ || file_.isEmpty()) return;
  if (busy_ && busy_()) {
    // A save under way writes the file itself; look again once it is done.
    QTimer::singleShot(100, this, [this] { offerReload(); });
    return;
  }
  checkPending_ = false;
  const quillet::FileStamp now = quillet::stampOf(local(file_));
  if (!now.exists || now == stamp_ || now == declined_) return;
  // Unsaved changes are never thrown away for it: the next save asks instead.
  if (modified_ && modified_()) return;
  const QString question =
      QFileInfo(file_).fileName() + " was changed by another program. Reload it?";
  if (prompts::askYesNo(window_, captionOf(window_), question) == prompts::Answer::Yes && reload) {
    reload();
  } else {
    declined_ = now;
  }
}

bool DocumentGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::ActivationChange && checkPending_ &&
      window_->isActiveWindow())
    QTimer::singleShot(0, this, [this] { offerReload(); });
  return QObject::eventFilter(watched, event);
}
