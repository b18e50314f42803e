#include "filedialog/qt/FolderPath.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <algorithm>

namespace filelist {

bool isDrives(const QString& path) {
  return path.compare(kDrives, Qt::CaseInsensitive) == 0;
}

QString folderPath(const QString& path) {
  if (path.isEmpty()) return {};
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  if (!p.endsWith('/')) p += '/';
  return p;
}

QStringList mountedFolders() {
  static const QStringList kSkipped = {"tmpfs",   "devtmpfs", "ramfs", "squashfs",
                                       "overlay", "autofs",   "proc",  "sysfs"};
  QStringList others;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (v.isRoot() || !v.isValid() || !v.isReady()) continue;
    if (kSkipped.contains(QString::fromLatin1(v.fileSystemType()))) continue;
    if (!QFileInfo(v.rootPath()).isDir() || others.contains(v.rootPath())) continue;
    others.push_back(v.rootPath());
  }
  std::sort(others.begin(), others.end());
  others.prepend(QStringLiteral("/"));
  return others;
}

}  // namespace filelist
