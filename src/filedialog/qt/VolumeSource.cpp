#include "filedialog/qt/VolumeSource.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <QFile>
#include <QSet>
#include <map>

namespace filelist {
namespace {

// The mount table writes blanks, tabs, newlines and backslashes in paths as
// three octal digits behind a backslash.
QByteArray unescape(const QByteArray& field) {
  QByteArray out;
  out.reserve(field.size());
  for (qsizetype i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size()) {
      bool ok = false;
      const int code = field.mid(i + 1, 3).toInt(&ok, 8);
      if (ok) {
        out += char(code);
        i += 3;
        continue;
      }
    }
    out += field[i];
  }
  return out;
}

bool holdsUserFiles(const QByteArray& fsType, const QString& root) {
  static const QSet<QByteArray> kSkipped = {
      "tmpfs",   "devtmpfs",  "ramfs",       "squashfs", "overlay",    "autofs",
      "proc",    "sysfs",     "cgroup",      "cgroup2",  "devpts",     "mqueue",
      "debugfs", "tracefs",   "securityfs",  "pstore",   "bpf",        "configfs",
      "fusectl", "hugetlbfs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs"};
  if (kSkipped.contains(fsType)) return false;
  // Not /run: udisks mounts removable disks under /run/media on some systems.
  for (const char* kernel : {"/proc", "/sys", "/dev"})
    if (root == QLatin1String(kernel) || root.startsWith(QLatin1String(kernel) + '/')) return false;
  return true;
}

class SystemVolumeSource : public VolumeSource {
 public:
  std::vector<Volume> mounts() override {
    // The kernel writes this table from memory: reading it asks no volume.
    QFile table(QStringLiteral("/proc/self/mounts"));
    return volumesFromMountTable(table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray());
  }

  bool probe(const QString& root) override {
    const QByteArray path = QFile::encodeName(root);
    struct statvfs vfs;
    struct stat st;
    return ::statvfs(path.constData(), &vfs) == 0 && ::stat(path.constData(), &st) == 0 &&
           S_ISDIR(st.st_mode);
  }
};

}  // namespace

std::vector<Volume> volumesFromMountTable(const QByteArray& table) {
  QString rootType;
  std::map<QString, QString> others;  // root -> type, sorted by root
  for (const QByteArray& line : table.split('\n')) {
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() < 3) continue;
    const QString dir = QFile::decodeName(unescape(fields[1]));
    const QString type = QString::fromLatin1(fields[2]);
    // A later mount on the same point hides the earlier one.
    if (dir == QLatin1String("/"))
      rootType = type;
    else if (holdsUserFiles(fields[2], dir))
      others[dir] = type;
    else
      others.erase(dir);
  }
  std::vector<Volume> volumes{{QStringLiteral("/"), rootType}};
  for (const auto& [dir, type] : others) volumes.push_back({dir, type});
  return volumes;
}

std::shared_ptr<VolumeSource> systemVolumeSource() {
  return std::make_shared<SystemVolumeSource>();
}

}  // namespace filelist
