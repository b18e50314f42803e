#pragma once
// The file dialog's file list: one folder's subfolders and matching files, or
// the drive view (the mounted volumes). It opens folders on a double-click or
// Enter, goes up on Backspace, creates folders, and shows its entries in four
// view styles. It reports clicks, double-clicks and mouse releases after its
// own handling of them, so the dialog sees the list's new state; Enter on a
// file is reported as a double-click on it, and a key that moves the
// highlight (arrows, type-ahead) as SelectedByKey.
//
// Each folder is read once per visit, by a FolderReader: a small folder at
// once, a large one in the background while the window goes on working, its
// entries shown as they come. A change of mask filters what was read.
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

class QAbstractItemView;
class QListView;
class QMenu;
class QModelIndex;
class QPoint;
class QStackedLayout;
class QTimer;
class QTreeView;

namespace filelist {
class FileListModel;
class FolderReader;
struct FolderItem;
}  // namespace filelist
template <class Base>
class FileListPane;

class TLsFilelistView27 : public QWidget {
  Q_OBJECT
 public:
  /// Large icons, small icons, list in columns, details with columns.
  enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
  enum class ItemKind { Parent, Drive, Folder, File };

  explicit TLsFilelistView27(QWidget* parent = nullptr);
  ~TLsFilelistView27() override;

  /// The folder shown, always ending in "/", or "Drives" in the drive view.
  QString Directory() const;
  /// "Drives" (any case) shows the drive view. An existing folder is shown
  /// and becomes the process's current directory; a folder that does not
  /// exist, one on a volume that does not answer, or the folder already
  /// shown, changes nothing.
  void setDirectory(const QString& dir);
  /// True while the shown folder is still being read.
  bool Reading() const;
  /// How many times the list has read a folder since it was created.
  int ReadCount() const { return readCount_; }

  /// Patterns separated by ";", such as "*.rtf" or "*.htm;*.html". A file is
  /// listed when its whole name matches a pattern, ignoring case, so "*.htm"
  /// does not list ".html" files; "*" and "*.*" list every file. Folders are
  /// listed whatever the mask.
  QString Mask() const { return mask_; }
  void setMask(const QString& mask);

  bool MultiSelect() const { return multiSelect_; }
  void setMultiSelect(bool on);

  TViewStyle ViewStyle() const { return viewStyle_; }
  void setViewStyle(TViewStyle style);

  /// The items in display order: the parent entry, folders, then files.
  int ItemCount() const;
  QString ItemCaption(int i) const;
  ItemKind ItemKindAt(int i) const;
  /// Number of highlighted items.
  int SelCount() const;
  /// The highlighted items' rows in display order.
  std::vector<int> SelectedItems() const;

  /// Item i's full path: the folder joined with its name (".." for the
  /// parent entry); a drive's path is its root folder, ending in "/".
  QString ItemPath(int i) const;

  /// From a folder to its parent; from the root of any volume the drive
  /// view lists to the drive view; nothing in the drive view.
  void OneLevelUp();
  /// Asks for a name ("Add New Folder"), refuses one that exists with
  /// "<path> already exists", otherwise creates it and refills the list.
  /// Does nothing in the drive view.
  void NewFolder();
  /// Reads the shown folder again (or asks the volumes again).
  void Refresh();

  /// The view showing the items now.
  QAbstractItemView* currentView() const;
  /// The view of the three list styles and that of the details style, for
  /// the window's tab order.
  QAbstractItemView* listPane() const;
  QAbstractItemView* detailsPane() const;

 signals:
  void Click();
  void DblClick();
  void MouseUp(Qt::MouseButton button);
  /// A key moved the keyboard's item or changed the highlight.
  void SelectedByKey();
  /// The list moved to another folder on its own (double-click, keys, its
  /// context menu, OneLevelUp), not through setDirectory.
  void Navigated();
  /// The shown folder has been read to its end.
  void Listed();

 protected:
  /// The drive view is first read when it is first shown.
  void showEvent(QShowEvent* event) override;

 private:
  template <class>
  friend class FileListPane;

  /// Reads the shown folder anew: a new visit.
  void fill();
  void takeItems();
  void stopReading();
  /// Fills the view through the mask from `fresh`, items just read, or
  /// (null) from those shown. With keepPlace the highlight, the keyboard's
  /// item and the first entry in sight stay on their entries; otherwise the
  /// view starts at the top.
  void showItems(std::vector<filelist::FolderItem>* fresh, bool keepPlace);
  void showDrives();
  void showVolumes(bool keepPlace);
  bool changeTo(const QString& dir);
  void openItem(int row);
  void itemDoubleClicked(const QModelIndex& index);
  void mouseReleased(Qt::MouseButton button);
  bool handleKey(int key);
  bool handleKeyRelease(int key);
  void showContextMenu(const QPoint& pos);
  void applySelectionMode();
  void updateItemSize();
  bool matchesMask(const QString& name) const;

  QString dir_;  // "" while the drive view is shown
  bool drivesListed_ = false;
  QString mask_ = QStringLiteral("*.*");
  // Both empty: every file.
  std::vector<QString> suffixes_;  // of the patterns "*.ext"
  std::vector<QString> patterns_;  // the others
  bool multiSelect_ = false;
  TViewStyle viewStyle_ = vsList;
  std::unique_ptr<filelist::FolderReader> reader_;
  QTimer* readTimer_;
  int readCount_ = 0;
  int enterPressedOn_ = -1;  // the file Enter went down on, until it comes up

  filelist::FileListModel* model_;
  QStackedLayout* stack_;
  QListView* listView_;
  QTreeView* treeView_;
  QMenu* contextMenu_;
};
