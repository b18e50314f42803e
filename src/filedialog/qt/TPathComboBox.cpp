/*
 * Shows the current path as a drop-down of the drive view, the volumes and the folders leading
 * down to the path. A pick or a caller's setPath stores the new path, rebuilds the entries from it
 * and then raises Change. The entries are derived from path_ and the shared volume list on each
 * rebuild, so nothing is patched in place.
 */
#include "filedialog/qt/TPathComboBox.h"

#include <QFileIconProvider>
#include <QStyledItemDelegate>

#include <QAbstractItemView>

#include "filedialog/qt/FolderPath.h"
#include "filedialog/qt/VolumeList.h"

namespace {

// addItem stores its user data under Qt::UserRole, so the folder must be read back with this role.
constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;
constexpr int kIndent = 10;

/// Indents each entry of the drop-down by its level in the folder chain.
class IndentDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem o(option);
    o.rect.setLeft(o.rect.left() + indent(index));
    QStyledItemDelegate::paint(painter, o, index);
  }
  // Widened by the same indent that paint takes off the left, so deep names keep their full width.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return QStyledItemDelegate::sizeHint(option, index) + QSize(indent(index), 0);
  }

 private:
  static int indent(const QModelIndex& index) { return index.data(kLevelRole).toInt() * kIndent; }
};

}  // namespace

TPathComboBox::TPathComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new IndentDelegate(this));
  connect(this, &QComboBox::activated, this, &TPathComboBox::entryPicked);
  // Late answers show while the list is down.
  connect(&filelist::VolumeList::instance(), &filelist::VolumeList::Changed, this, [this] {
    // A closed list can wait, since showPopup rebuilds it anyway.
    if (view()->isVisible()) rebuild();
  });
}

void TPathComboBox::showPopup() {
  filelist::VolumeList::instance().refresh();
  rebuild();
  QComboBox::showPopup();
}

void TPathComboBox::setPath(const QString& path) {
  const QString p = filelist::isDrives(path) ? filelist::kDrives : filelist::folderPath(path);
  // Compared exactly: on this system names that differ in case are two folders.
  if (p.isEmpty() || p == path_) return;
  path_ = p;
  rebuild();
  emit Change();
}

void TPathComboBox::entryPicked(int index) {
  const QString folder = itemData(index, kPathRole).toString();
  // A volume that does not answer is shown, but not gone to.
  if (!filelist::isDrives(folder) && filelist::VolumeList::instance().unresponsive(folder)) {
    // The pick has already moved the combo's selection; rebuilding puts it back on path_.
    rebuild();
    return;
  }
  setPath(folder);
}

void TPathComboBox::rebuild() {
  const QFileIconProvider icons;
  // Clearing and refilling would otherwise emit index changes for states that last only during the
  // rebuild.
  const QSignalBlocker block(this);
  clear();
  auto add = [this](const QIcon& icon, const QString& text, const QString& folder, int level) {
    addItem(icon, text, folder);
    setItemData(count() - 1, level, kLevelRole);
  };
  add(icons.icon(QFileIconProvider::Computer), filelist::kDrives, filelist::kDrives, 0);
  int current = 0;

  filelist::VolumeList& volumes = filelist::VolumeList::instance();
  // The chain hangs below the volume with the longest root containing the path.
  const filelist::VolumeList::Entry* base =
      path_ == filelist::kDrives ? nullptr : volumes.volumeOf(path_);
  for (const auto& v : volumes.volumes()) {
    add(icons.icon(QFileIconProvider::Drive), filelist::VolumeList::captionOf(v), v.folder, 1);
    // Comparing addresses works because volumeOf points into the same vector, which is not
    // relisted in between.
    if (&v != base) continue;
    if (v.folder == path_) current = count() - 1;
    QString chain = v.folder;
    int level = 2;
    // With volume "/media/usb/" and path "/media/usb/a/b/", this adds "/media/usb/a/" at level 2
    // and "/media/usb/a/b/" at level 3, the last becoming current.
    for (const QString& name : path_.mid(v.folder.size()).split('/', Qt::SkipEmptyParts)) {
      chain += name + '/';
      add(icons.icon(QFileIconProvider::Folder), name, chain, level++);
      current = count() - 1;
    }
  }
  setCurrentIndex(current);
}
