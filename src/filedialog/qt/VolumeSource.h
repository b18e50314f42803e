#pragma once
// Where the file dialog learns about mounted volumes. Reading the mount table
// never touches a volume; asking a volume for its status may block for as long
// as the volume does not answer (a dead network mount, a sleeping disk), so
// that is only ever done off the window's thread. Tests put in a source of
// their own to play a slow volume.
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace filelist {

struct Volume {
  QString root;    ///< the mount point as the table gives it, "/" or without a trailing "/"
  QString fsType;  ///< "ext4", "nfs", ...
};

class VolumeSource {
 public:
  virtual ~VolumeSource() = default;
  /// The volumes that may hold user files, "/" first, then sorted by root;
  /// memory and kernel file systems, package images and the like left out.
  /// Must not block.
  virtual std::vector<Volume> mounts() = 0;
  /// True when the volume answers and its root is a folder; may block.
  /// Called on a thread of its own, never on the window's thread.
  virtual bool probe(const QString& root) = 0;
};

/// The volumes of a mount table in the form of /proc/self/mounts ("device
/// mount-point type options ..." a line, blanks in paths written "\040"), as
/// VolumeSource::mounts gives them.
std::vector<Volume> volumesFromMountTable(const QByteArray& table);

/// The running system's volumes: /proc/self/mounts and statvfs.
std::shared_ptr<VolumeSource> systemVolumeSource();

}  // namespace filelist
