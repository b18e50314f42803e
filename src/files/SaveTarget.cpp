#include "files/SaveTarget.h"

#include <QFileInfo>
#include <QWidget>

#include "files/DocumentFiles.h"
#include "files/FileKinds.h"
#include "platform/Prompts.h"

namespace savetarget {

namespace {

/// One spelling per file, so that a link or a "./" does not make the
/// document's own file look like another.
QString samePathKey(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString writtenFile(int kind, const QString& path) {
  switch (kind) {
    case skHtm:
    case skHtml: {
      const int slash = int(path.lastIndexOf('/'));
      return path.left(slash + 1) + DocumentFiles::htmlFileName(path.mid(slash + 1));
    }
    case skEpub: {
      const int slash = int(path.lastIndexOf('/'));
      return path.left(slash + 1) + DocumentFiles::epubFileName(path.mid(slash + 1));
    }
    default:
      return path;
  }
}

bool isExport(int kind) {
  return kind == skEpub;
}

bool mayReplace(QWidget* parent, int kind, const QString& path, const QString& ownFile) {
  const QString target = writtenFile(kind, path);
  const QFileInfo info(target);
  if (target.isEmpty() || !info.exists() || info.isDir()) return true;
  if (!ownFile.isEmpty() && !isExport(kind) && samePathKey(target) == samePathKey(ownFile))
    return true;
  const QString question = info.fileName() + " already exists. Do you want to replace it?";
  return prompts::askYesNo(parent, parent ? parent->windowTitle() : QString(), question) ==
         prompts::Answer::Yes;
}

}  // namespace savetarget
