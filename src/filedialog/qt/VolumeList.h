#pragma once
// The mounted volumes that the drive view and the path combo offer, with what
// each answered when last asked. Reading the list costs nothing; asking the
// volumes is done only when one of the two is shown, each on a thread of its
// own with a time limit, so a volume that does not answer (a dead network
// mount, a sleeping disk) never holds up the window. It stays listed, marked
// as not responding, and is not entered until it answers.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "filedialog/qt/VolumeSource.h"

namespace filelist {

class VolumeList : public QObject {
  Q_OBJECT
 public:
  enum class State {
    Unasked,        ///< listed from the table, not asked yet
    Asking,         ///< asked, no answer yet, still within the time limit
    Ready,          ///< answered: its root is a folder
    NotResponding,  ///< no answer within the time limit
  };
  struct Entry {
    QString root;    ///< the mount point, "/" or without a trailing "/"
    QString folder;  ///< the root as a folder path, ending in "/"
    QString fsType;
    State state;
  };

  /// The one list of the program, created on first use.
  static VolumeList& instance();

  /// Takes the volumes from `source` from now on (null: the system's) and
  /// forgets every answer.
  void setSource(std::shared_ptr<VolumeSource> source);
  /// How long a volume may take to answer before it is marked as not
  /// responding; two seconds unless set.
  void setTimeLimit(std::chrono::milliseconds limit);

  /// The volumes as last listed ("/" first); lists them from the mount table
  /// if that was never done. Asks no volume.
  const std::vector<Entry>& volumes();
  /// Lists the volumes again and asks each for its status, except "/", which
  /// holds the program, and those still asked from before. Waits a moment for
  /// quick answers; later ones, and the marks of those that time out, are
  /// reported by Changed. A volume that answers it is no folder is dropped.
  void refresh();

  /// The listed volume that holds `folder` (the one with the longest root),
  /// or null when nothing was listed.
  const Entry* volumeOf(const QString& folder);
  /// True when `folder` lies on a volume that was asked and has not answered:
  /// touching it could hang the window.
  bool unresponsive(const QString& folder);
  /// The root, marked " (not responding)" when it did not answer in time.
  static QString captionOf(const Entry& volume);
  /// True when `folder` (ending in "/") is the root of a listed volume.
  bool isVolumeRoot(const QString& folder);

 signals:
  /// A volume answered or was marked as not responding.
  void Changed();

 private:
  struct Probe;
  VolumeList();
  void listFromTable();
  void poll();

  std::shared_ptr<VolumeSource> source_;
  std::chrono::milliseconds limit_{2000};
  bool listed_ = false;
  std::vector<Entry> entries_;
  /// Questions sent and not yet collected, by root; a volume is never asked
  /// twice at once, so a dead mount ties up one thread, not one per look.
  std::map<QString, std::shared_ptr<Probe>> probes_;
  QTimer pollTimer_;
};

}  // namespace filelist
