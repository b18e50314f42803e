/*
 * Supplies the file list's rows as a table of name, size, type and date. It is in one of two
 * states: a folder, where row 0 is the parent entry and the later rows reach items_ through rows_,
 * or the drive view, recognised by an empty folder_ and read from drives_. For each question
 * data() builds an Entry with at() and derives the text or icon from it. File details are looked
 * up on demand and forgotten whenever the rows are replaced, while type names and icons are kept
 * by suffix across such changes.
 */
#include "filedialog/qt/FileListModel.h"

#include <QDateTime>
#include <QLocale>

namespace filelist {

using ItemKind = TLsFilelistView27::ItemKind;

// The folder must not be empty, which would mean the drive view, and must end in "/", because at()
// appends names to it directly. The rows are indexes into items, so both are replaced within one
// reset.
void FileListModel::showFolder(const QString& folder, std::vector<FolderItem> items,
                               std::vector<int> rows) {
  beginResetModel();
  folder_ = folder;
  items_ = std::move(items);
  rows_ = std::move(rows);
  drives_.clear();
  infos_.clear();
  endResetModel();
}

// Changes which items appear and in what order without replacing them: rows {4, 0} show the parent
// entry, then items_[4], then items_[0]. Each index must lie within items_.
void FileListModel::showRows(std::vector<int> rows) {
  beginResetModel();
  rows_ = std::move(rows);
  infos_.clear();
  endResetModel();
}

void FileListModel::showDrives(std::vector<Entry> drives) {
  beginResetModel();
  // The empty folder is what switches caption(), at() and rowCount() over to drives_.
  folder_.clear();
  items_.clear();
  rows_.clear();
  drives_ = std::move(drives);
  infos_.clear();
  endResetModel();
}

const QString& FileListModel::caption(int row) const {
  if (folder_.isEmpty()) return drives_[static_cast<std::size_t>(row)].caption;
  // Static because the method returns a reference, which must not point to a temporary.
  static const QString kParent = QStringLiteral(" Parent");
  return row == 0 ? kParent : item(row).name;
}

Entry FileListModel::at(int row) const {
  if (folder_.isEmpty()) return drives_[static_cast<std::size_t>(row)];
  if (row == 0) return {caption(0), ItemKind::Parent, folder_ + QStringLiteral(".."), QString()};
  const FolderItem& it = item(row);
  return {it.name, it.folder ? ItemKind::Folder : ItemKind::File, folder_ + it.name, QString()};
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // The extra row is the parent entry, so an empty folder still has one row. The drive view has
  // none.
  return static_cast<int>(folder_.isEmpty() ? drives_.size() : rows_.size() + 1);
}

int FileListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Entry e = at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case ColName:
          return e.caption;
        case ColSize:
          return sizeText(e);
        case ColType:
          return typeName(e);
        case ColModified:
          return modifiedText(e);
      }
      return {};
    case Qt::DecorationRole:
      return index.column() == ColName ? QVariant(icon(e)) : QVariant();
    case Qt::TextAlignmentRole:
      if (index.column() == ColSize) return int(Qt::AlignRight | Qt::AlignVCenter);
      return {};
    case Qt::SizeHintRole:
      // Without a valid size set, the view works out its own.
      if (index.column() == ColName && itemSize_.isValid()) return itemSize_;
      return {};
    case SearchTextRole:
      if (index.column() != ColName) return {};
      // Dropping the leading space lets a search for "p" find " Parent"; other captions stay as
      // they are.
      return e.kind == ItemKind::Parent ? e.caption.trimmed() : e.caption;
  }
  return {};
}

QModelIndexList FileListModel::match(const QModelIndex& start, int role, const QVariant& value,
                                     int hits, Qt::MatchFlags flags) const {
  // Type-ahead in item views searches the display role, so that role is swapped for the search
  // text here.
  return QAbstractTableModel::match(start, role == Qt::DisplayRole ? SearchTextRole : role, value,
                                    hits, flags);
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"Name", "Size", "Type", "Modified"};
  // The section is used unchecked, so it must be 0 to 3, and the titles must stay in the order of
  // the column constants.
  return QString::fromLatin1(kTitles[section]);
}

const FolderItem& FileListModel::item(int row) const {
  // Row 1 is rows_[0], as row 0 is the parent entry. Callers must handle row 0 and the drive view
  // first, since neither has an item.
  return items_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row - 1)])];
}

// Keeps one QFileInfo per path, so a repaint does not query the disk again. Use the reference
// before asking for another entry.
const QFileInfo& FileListModel::infoOf(const Entry& e) const {
  auto it = infos_.find(e.path);
  if (it == infos_.end()) it = infos_.insert(e.path, QFileInfo(e.path));
  return *it;
}

QString FileListModel::sizeText(const Entry& e) const {
  if (e.kind != ItemKind::File) return {};
  // Rounds up to whole KB: 0 bytes give 0, 1 byte and 1024 bytes give 1, 1025 give 2.
  const qint64 kb = (infoOf(e).size() + 1023) / 1024;
  return QLocale().toString(kb) + QStringLiteral(" KB");
}

QString FileListModel::modifiedText(const Entry& e) const {
  if (e.kind != ItemKind::File && e.kind != ItemKind::Folder) return {};
  const QDateTime t = infoOf(e).lastModified();
  return QLocale().toString(t.date(), QLocale::ShortFormat) + ' ' +
         t.time().toString(QStringLiteral("HH:mm:ss"));
}

QString FileListModel::typeName(const Entry& e) const {
  switch (e.kind) {
    case ItemKind::Parent:
      return {};
    case ItemKind::Drive:
      return e.fsType;
    case ItemKind::Folder:
      return QStringLiteral("Folder");
    case ItemKind::File:
      break;
  }
  const QString suffix = suffixOf(e);
  auto it = typeNames_.constFind(suffix);
  if (it != typeNames_.constEnd()) return *it;
  const QMimeType mt = mimeFor(e);
  QString name = mt.isDefault() ? QString() : mt.comment();
  // Where the MIME database has no description, suffix "qqq" becomes "QQQ File" and a name without
  // a suffix "File". The result is stored for all files with that suffix.
  if (name.isEmpty())
    name = suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
  typeNames_.insert(suffix, name);
  return name;
}

QIcon FileListModel::icon(const Entry& e) const {
  switch (e.kind) {
    case ItemKind::Parent:
      return QIcon::fromTheme(QStringLiteral("go-up"), icons_.icon(QFileIconProvider::Folder));
    case ItemKind::Drive:
      return icons_.icon(QFileIconProvider::Drive);
    case ItemKind::Folder:
      return icons_.icon(QFileIconProvider::Folder);
    case ItemKind::File:
      break;
  }
  const QString suffix = suffixOf(e);
  auto it = fileIcons_.constFind(suffix);
  if (it != fileIcons_.constEnd()) return *it;
  const QMimeType mt = mimeFor(e);
  // Tries the type's own theme icon, then its generic one, then the provider's plain file icon, as
  // a theme may lack the first two.
  QIcon result = QIcon::fromTheme(mt.iconName());
  if (result.isNull()) result = QIcon::fromTheme(mt.genericIconName());
  if (result.isNull()) result = icons_.icon(QFileIconProvider::File);
  fileIcons_.insert(suffix, result);
  return result;
}

// Gives the lower-case text after the last dot: "a.TAR.GZ" gives "gz". A name without a dot and
// one ending in a dot both give an empty suffix and share a cache entry.
QString FileListModel::suffixOf(const Entry& e) {
  const qsizetype dot = e.caption.lastIndexOf('.');
  return dot < 0 ? QString() : e.caption.mid(dot + 1).toLower();
}

QMimeType FileListModel::mimeFor(const Entry& e) const {
  // MatchExtension goes by the name alone, so no file is opened to fill the list.
  return mimeDb_.mimeTypeForFile(e.caption, QMimeDatabase::MatchExtension);
}

}  // namespace filelist
