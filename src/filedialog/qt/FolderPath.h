#pragma once
// Folder paths as the file dialog's widgets hold them: absolute, cleaned and
// ending in "/". The drive view has a name of its own instead of a path.
#include <QString>

namespace filelist {

/// The name the file list and the path combo give the drive view.
inline const QString kDrives = QStringLiteral("Drives");

bool isDrives(const QString& path);

/// `path` made absolute (against the current directory), cleaned of "." and
/// "..", and ending in "/". An empty path stays empty.
QString folderPath(const QString& path);

}  // namespace filelist
