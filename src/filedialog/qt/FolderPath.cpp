/*
 * Gives folder paths one textual form and recognizes the drive view's name.
 */
#include "filedialog/qt/FolderPath.h"

#include <QDir>
#include <QFileInfo>

namespace filelist {

bool isDrives(const QString& path) {
  return path.compare(kDrives, Qt::CaseInsensitive) == 0;
}

QString folderPath(const QString& path) {
  if (path.isEmpty()) return {};
  QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  // Only a root still ends in "/" after cleaning; it must not become "//".
  if (!p.endsWith('/')) p += '/';
  return p;
}

}  // namespace filelist
