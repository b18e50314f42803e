#pragma once
// The rows of the file list: one folder's items (or the drive view) in
// display order, with their icons, type names, sizes and dates.
#include <QAbstractTableModel>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>
#include <QSize>
#include <QString>
#include <vector>

#include "filedialog/qt/FolderReader.h"
#include "filedialog/qt/TLsFilelistView27.h"

namespace filelist {

/// One row as the list shows it.
struct Entry {
  QString caption;
  TLsFilelistView27::ItemKind kind;
  QString path;    ///< folder joined with the name; a drive's root ends in "/"
  QString fsType;  ///< drives only
};

/// The items of one folder (or of the drive view) in display order, with
/// icons and type names looked up once per extension, never per file. A
/// folder's rows are the parent entry and then the numbers of the read items
/// that pass the mask: a folder of 100,000 files costs 400 KB of row
/// numbers, not a copy of every name.
class FileListModel : public QAbstractTableModel {
 public:
  enum Column { ColName, ColSize, ColType, ColModified, ColumnCount };
  /// The name the list's type-ahead finds an entry by: the parent entry's
  /// caption without its leading space, so that Space does not find it.
  static constexpr int SearchTextRole = Qt::UserRole + 1;

  using QAbstractTableModel::QAbstractTableModel;

  /// Shows `folder` (ending in "/"): the parent entry, then items[r] for
  /// each r of `rows`.
  void showFolder(const QString& folder, std::vector<FolderItem> items, std::vector<int> rows);
  /// Shows other rows of the same items (another mask).
  void showRows(std::vector<int> rows);
  void showDrives(std::vector<Entry> drives);
  /// Everything read of the folder shown, mask or not.
  const std::vector<FolderItem>& items() const { return items_; }

  const QString& caption(int row) const;
  Entry at(int row) const;
  /// The size every item of the list styles takes, so that the view lays out
  /// thousands of items without measuring each.
  void setItemSize(QSize size) { itemSize_ = size; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  /// Searches by shown text compare the search texts.
  QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                        Qt::MatchFlags flags) const override;

 private:
  const FolderItem& item(int row) const;
  /// Size and date are asked of the file system when the details view first
  /// shows an entry, never while a folder is read.
  const QFileInfo& infoOf(const Entry& e) const;
  QString sizeText(const Entry& e) const;
  QString modifiedText(const Entry& e) const;
  QString typeName(const Entry& e) const;
  QIcon icon(const Entry& e) const;
  static QString suffixOf(const Entry& e);
  /// By name alone: reading the file's content to guess its type would cost
  /// a disk read per file.
  QMimeType mimeFor(const Entry& e) const;

  QString folder_;  // "" in the drive view
  std::vector<FolderItem> items_;
  std::vector<int> rows_;
  std::vector<Entry> drives_;
  mutable QHash<QString, QFileInfo> infos_;
  QSize itemSize_;
  QFileIconProvider icons_;
  QMimeDatabase mimeDb_;
  mutable QHash<QString, QIcon> fileIcons_;
  mutable QHash<QString, QString> typeNames_;
};

}  // namespace filelist
