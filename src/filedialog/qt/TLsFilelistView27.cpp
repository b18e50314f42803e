#include "filedialog/qt/TLsFilelistView27.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMimeDatabase>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "filedialog/qt/FolderPath.h"
#include "filedialog/qt/FolderReader.h"
#include "filedialog/qt/VolumeList.h"
#include "platform/Prompts.h"

using ItemKind = TLsFilelistView27::ItemKind;

namespace filelist {

/// One row as the list shows it.
struct Entry {
  QString caption;
  ItemKind kind;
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

  using QAbstractTableModel::QAbstractTableModel;

  /// Shows `folder` (ending in "/"): the parent entry, then items[r] for
  /// each r of `rows`.
  void showFolder(const QString& folder, std::vector<FolderItem> items, std::vector<int> rows) {
    beginResetModel();
    folder_ = folder;
    items_ = std::move(items);
    rows_ = std::move(rows);
    drives_.clear();
    infos_.clear();
    endResetModel();
  }
  /// Shows other rows of the same items (another mask).
  void showRows(std::vector<int> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    infos_.clear();
    endResetModel();
  }
  void showDrives(std::vector<Entry> drives) {
    beginResetModel();
    folder_.clear();
    items_.clear();
    rows_.clear();
    drives_ = std::move(drives);
    infos_.clear();
    endResetModel();
  }
  /// Everything read of the folder shown, mask or not.
  const std::vector<FolderItem>& items() const { return items_; }

  const QString& caption(int row) const {
    if (folder_.isEmpty()) return drives_[static_cast<std::size_t>(row)].caption;
    static const QString kParent = QStringLiteral(" Parent");
    return row == 0 ? kParent : item(row).name;
  }
  Entry at(int row) const {
    if (folder_.isEmpty()) return drives_[static_cast<std::size_t>(row)];
    if (row == 0) return {caption(0), ItemKind::Parent, folder_ + QStringLiteral(".."), QString()};
    const FolderItem& it = item(row);
    return {it.name, it.folder ? ItemKind::Folder : ItemKind::File, folder_ + it.name, QString()};
  }
  /// The size every item of the list styles takes, so that the view lays out
  /// thousands of items without measuring each.
  void setItemSize(QSize size) { itemSize_ = size; }

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    return static_cast<int>(folder_.isEmpty() ? drives_.size() : rows_.size() + 1);
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }

  QVariant data(const QModelIndex& index, int role) const override {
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
        if (index.column() == ColName && itemSize_.isValid()) return itemSize_;
        return {};
    }
    return {};
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kTitles[] = {"Name", "Size", "Type", "Modified"};
    return QString::fromLatin1(kTitles[section]);
  }

 private:
  const FolderItem& item(int row) const {
    return items_[static_cast<std::size_t>(rows_[static_cast<std::size_t>(row - 1)])];
  }

  // Size and date are asked of the file system when the details view first
  // shows an entry, never while a folder is read.
  const QFileInfo& infoOf(const Entry& e) const {
    auto it = infos_.find(e.path);
    if (it == infos_.end()) it = infos_.insert(e.path, QFileInfo(e.path));
    return *it;
  }

  QString sizeText(const Entry& e) const {
    if (e.kind != ItemKind::File) return {};
    const qint64 kb = (infoOf(e).size() + 1023) / 1024;
    return QLocale().toString(kb) + QStringLiteral(" KB");
  }

  QString modifiedText(const Entry& e) const {
    if (e.kind != ItemKind::File && e.kind != ItemKind::Folder) return {};
    const QDateTime t = infoOf(e).lastModified();
    return QLocale().toString(t.date(), QLocale::ShortFormat) + ' ' +
           t.time().toString(QStringLiteral("HH:mm:ss"));
  }

  QString typeName(const Entry& e) const {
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
    if (name.isEmpty())
      name = suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
    typeNames_.insert(suffix, name);
    return name;
  }

  QIcon icon(const Entry& e) const {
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
    QIcon result = QIcon::fromTheme(mt.iconName());
    if (result.isNull()) result = QIcon::fromTheme(mt.genericIconName());
    if (result.isNull()) result = icons_.icon(QFileIconProvider::File);
    fileIcons_.insert(suffix, result);
    return result;
  }

  static QString suffixOf(const Entry& e) {
    const qsizetype dot = e.caption.lastIndexOf('.');
    return dot < 0 ? QString() : e.caption.mid(dot + 1).toLower();
  }

  // By name alone: reading the file's content to guess its type would cost
  // a disk read per file.
  QMimeType mimeFor(const Entry& e) const {
    return mimeDb_.mimeTypeForFile(e.caption, QMimeDatabase::MatchExtension);
  }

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

namespace {

char16_t fold(QChar c) {
  return c.toCaseFolded().unicode();
}

/// Whole-name wildcard match ("*" any run, "?" one character), ignoring case.
bool globMatch(QStringView pat, QStringView name) {
  qsizetype p = 0, n = 0, starP = -1, starN = 0;
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pat.size() && (pat[p] == '?' || fold(pat[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP >= 0) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

bool endsWithIgnoringCase(const QString& name, const QString& suffix) {
  const qsizetype n = suffix.size();
  if (name.size() < n) return false;
  const QChar* tail = name.constData() + (name.size() - n);
  for (qsizetype i = 0; i < n; ++i)
    if (tail[i] != suffix[i] && fold(tail[i]) != fold(suffix[i])) return false;
  return true;
}

QStringView extensionOf(QStringView name) {
  const qsizetype dot = name.lastIndexOf('.');
  return dot < 0 ? QStringView() : name.mid(dot);
}

// How often the entries read in the background are taken into the view.
constexpr int kTakeIntervalMs = 50;

}  // namespace
}  // namespace filelist

using filelist::Entry;
using filelist::FileListModel;

/// One of the list's two views; it hands mouse releases and its keys to the
/// list after (for keys: instead of) its own handling.
template <class Base>
class FileListPane : public Base {
 public:
  explicit FileListPane(TLsFilelistView27* owner) : Base(owner), owner_(owner) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* e) override {
    Base::mouseReleaseEvent(e);
    owner_->mouseReleased(e->button());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier) {
      if (owner_->handleKey(e->key())) return e->accept();
    }
    Base::keyPressEvent(e);
  }

 private:
  TLsFilelistView27* owner_;
};

TLsFilelistView27::TLsFilelistView27(QWidget* parent)
    : QWidget(parent), model_(new FileListModel(this)) {
  listView_ = new FileListPane<QListView>(this);
  treeView_ = new FileListPane<QTreeView>(this);
  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(treeView_)}) {
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setTextElideMode(Qt::ElideRight);
    v->setContextMenuPolicy(Qt::CustomContextMenu);
    v->setModel(model_);
    connect(v, &QAbstractItemView::clicked, this, &TLsFilelistView27::Click);
    connect(v, &QAbstractItemView::doubleClicked, this, &TLsFilelistView27::itemDoubleClicked);
    connect(v, &QWidget::customContextMenuRequested, this, &TLsFilelistView27::showContextMenu);
  }
  // Both views show the same highlight.
  QItemSelectionModel* own = treeView_->selectionModel();
  treeView_->setSelectionModel(listView_->selectionModel());
  delete own;

  listView_->setUniformItemSizes(true);
  treeView_->setRootIsDecorated(false);
  treeView_->setItemsExpandable(false);
  treeView_->setUniformRowHeights(true);
  treeView_->setAllColumnsShowFocus(true);
  treeView_->setSelectionBehavior(QAbstractItemView::SelectRows);
  treeView_->header()->setStretchLastSection(false);
  treeView_->setColumnWidth(FileListModel::ColName, 180);
  treeView_->setColumnWidth(FileListModel::ColSize, 70);
  treeView_->setColumnWidth(FileListModel::ColType, 110);
  treeView_->setColumnWidth(FileListModel::ColModified, 130);

  stack_ = new QStackedLayout(this);
  stack_->setContentsMargins(0, 0, 0, 0);
  stack_->addWidget(listView_);
  stack_->addWidget(treeView_);
  setFocusProxy(listView_);

  contextMenu_ = new QMenu(this);
  readTimer_ = new QTimer(this);
  readTimer_->setInterval(filelist::kTakeIntervalMs);
  connect(readTimer_, &QTimer::timeout, this, &TLsFilelistView27::takeItems);
  // Volumes answer in their own time; the drive view shows each answer.
  connect(&filelist::VolumeList::instance(), &filelist::VolumeList::Changed, this, [this] {
    if (dir_.isEmpty() && drivesListed_) showVolumes(true);
  });
  applySelectionMode();
  setViewStyle(vsList);
  // The list starts in the drive view, but asks the volumes only when that is
  // shown: a dialog pointed straight at a folder never touches them.
}

void TLsFilelistView27::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (dir_.isEmpty() && !drivesListed_) showDrives();
}

TLsFilelistView27::~TLsFilelistView27() = default;

QString TLsFilelistView27::Directory() const {
  return dir_.isEmpty() ? filelist::kDrives : dir_;
}

void TLsFilelistView27::setDirectory(const QString& dir) {
  changeTo(dir);
}

bool TLsFilelistView27::changeTo(const QString& value) {
  if (filelist::isDrives(value)) {
    if (dir_.isEmpty()) return false;
    showDrives();
    return true;
  }
  // Compared exactly: on this system two names that differ in case are two
  // folders.
  const QString dir = filelist::folderPath(value);
  if (dir.isEmpty() || dir == dir_) return false;
  // Even asking whether a folder exists hangs on a volume that does not answer.
  if (filelist::VolumeList::instance().unresponsive(dir) || !QFileInfo(dir).isDir()) return false;
  QDir::setCurrent(dir);  // a folder we may list but not enter is still shown
  dir_ = dir;
  drivesListed_ = false;
  fill();
  return true;
}

void TLsFilelistView27::setMask(const QString& mask) {
  if (mask == mask_) return;
  mask_ = mask;
  patterns_.clear();
  suffixes_.clear();
  bool all = false;
  for (const QString& part : mask.split(';')) {
    const QString p = part.trimmed();
    if (p.isEmpty()) continue;
    if (p == QLatin1String("*") || p == QLatin1String("*.*")) all = true;
    // "*.rtf" and the like, nearly every mask, is a plain ending: a name
    // that ends in ".rtf" has ".rtf" as its extension too.
    const QStringView ext = filelist::extensionOf(p);
    if (p.size() == ext.size() + 1 && p[0] == '*' && !ext.contains('*') && !ext.contains('?'))
      suffixes_.push_back(ext.toString());
    else
      patterns_.push_back(p);
  }
  if (all) {
    patterns_.clear();
    suffixes_.clear();
  }
  // What was read is filtered again, not read again.
  if (!dir_.isEmpty()) showItems(nullptr, false);
}

bool TLsFilelistView27::matchesMask(const QString& name) const {
  if (patterns_.empty() && suffixes_.empty()) return true;
  // Asked of every file of a folder: the endings first, without the
  // wildcard walk.
  for (const QString& suffix : suffixes_)
    if (filelist::endsWithIgnoringCase(name, suffix)) return true;
  const QStringView ext = filelist::extensionOf(name);
  for (const QString& p : patterns_)
    if (filelist::globMatch(p, name) && filelist::globMatch(filelist::extensionOf(p), ext))
      return true;
  return false;
}

void TLsFilelistView27::setMultiSelect(bool on) {
  multiSelect_ = on;
  applySelectionMode();
}

void TLsFilelistView27::applySelectionMode() {
  const auto mode =
      multiSelect_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
  listView_->setSelectionMode(mode);
  treeView_->setSelectionMode(mode);
}

void TLsFilelistView27::updateItemSize() {
  const QFontMetrics fm(listView_->font());
  if (viewStyle_ == vsIcon) {
    model_->setItemSize(QSize(84, 32 + 2 * fm.height() + 6));
    listView_->setGridSize(QSize(88, 32 + 2 * fm.height() + 10));
    return;
  }
  // The widest caption is among the longest ones; measuring a few of them
  // instead of every name keeps a folder of thousands of files quick.
  std::vector<const QString*> names;
  names.reserve(static_cast<std::size_t>(ItemCount()));
  for (int i = 0; i < ItemCount(); ++i) names.push_back(&model_->caption(i));
  const std::size_t measured = std::min<std::size_t>(names.size(), 32);
  std::partial_sort(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(measured),
                    names.end(),
                    [](const QString* a, const QString* b) { return a->size() > b->size(); });
  int text = 0;
  for (std::size_t i = 0; i < measured; ++i) text = std::max(text, fm.horizontalAdvance(*names[i]));
  text = std::min(text, 400);
  model_->setItemSize(QSize(16 + text + 14, std::max(fm.height(), 16) + 4));
  listView_->setGridSize(QSize());
}

void TLsFilelistView27::setViewStyle(TViewStyle style) {
  const bool hadFocus = currentView()->hasFocus();
  viewStyle_ = style;
  if (style == vsReport) {
    stack_->setCurrentWidget(treeView_);
  } else {
    const bool large = style == vsIcon;
    listView_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
    listView_->setMovement(QListView::Static);
    listView_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
    listView_->setFlow(style == vsList ? QListView::TopToBottom : QListView::LeftToRight);
    listView_->setWrapping(true);
    listView_->setResizeMode(QListView::Adjust);
    listView_->setWordWrap(large);
    updateItemSize();
    listView_->doItemsLayout();
    stack_->setCurrentWidget(listView_);
  }
  setFocusProxy(currentView());
  if (hadFocus) currentView()->setFocus();
}

QAbstractItemView* TLsFilelistView27::currentView() const {
  return static_cast<QAbstractItemView*>(stack_->currentWidget());
}

QAbstractItemView* TLsFilelistView27::listPane() const {
  return listView_;
}

QAbstractItemView* TLsFilelistView27::detailsPane() const {
  return treeView_;
}

int TLsFilelistView27::ItemCount() const {
  return model_->rowCount();
}

QString TLsFilelistView27::ItemCaption(int i) const {
  return model_->caption(i);
}

ItemKind TLsFilelistView27::ItemKindAt(int i) const {
  return model_->at(i).kind;
}

int TLsFilelistView27::SelCount() const {
  return static_cast<int>(SelectedItems().size());
}

std::vector<int> TLsFilelistView27::SelectedItems() const {
  // The details view highlights whole rows, the others the name column only.
  std::vector<int> rows;
  for (const QModelIndex& idx : listView_->selectionModel()->selectedIndexes())
    if (idx.column() == 0) rows.push_back(idx.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

QString TLsFilelistView27::ItemPath(int i) const {
  return model_->at(i).path;
}

void TLsFilelistView27::showDrives() {
  stopReading();
  dir_.clear();
  drivesListed_ = true;
  filelist::VolumeList::instance().refresh();
  showVolumes(false);
}

void TLsFilelistView27::showVolumes(bool keepPlace) {
  const QModelIndex at = currentView()->currentIndex();
  const QString current = keepPlace && at.isValid() ? model_->at(at.row()).path : QString();
  std::vector<Entry> drives;
  for (const auto& v : filelist::VolumeList::instance().volumes()) {
    // Shown by name whatever it answered; the mark says why it does not open.
    drives.push_back({filelist::VolumeList::captionOf(v), ItemKind::Drive, v.folder, v.fsType});
  }
  model_->showDrives(std::move(drives));
  updateItemSize();
  int row = 0;
  for (int i = 0; keepPlace && i < ItemCount(); ++i)
    if (model_->at(i).path == current) row = i;
  currentView()->selectionModel()->setCurrentIndex(model_->index(row, 0),
                                                   QItemSelectionModel::NoUpdate);
}

void TLsFilelistView27::fill() {
  stopReading();
  ++readCount_;
  reader_ = std::make_unique<filelist::FolderReader>(dir_);
  std::vector<filelist::FolderItem> items;
  reader_->take(items);
  showItems(&items, false);
  if (reader_->done()) {
    reader_.reset();
    emit Listed();
  } else {
    readTimer_->start();
  }
}

void TLsFilelistView27::takeItems() {
  if (!reader_) return readTimer_->stop();
  const bool done = reader_->done();  // before taking: the last items come with it
  std::vector<filelist::FolderItem> items;
  if (reader_->take(items)) showItems(&items, true);
  if (done) {
    stopReading();
    emit Listed();
  }
}

void TLsFilelistView27::stopReading() {
  readTimer_->stop();
  reader_.reset();
}

bool TLsFilelistView27::Reading() const {
  return reader_ != nullptr;
}

void TLsFilelistView27::showItems(std::vector<filelist::FolderItem>* fresh, bool keepPlace) {
  // Entries coming in must not move the user's place: the highlight, the
  // keyboard's item and the first entry in sight stay on their entries,
  // found again by name.
  QAbstractItemView* view = currentView();
  QSet<QString> selected;
  QString current, top;
  if (keepPlace) {
    auto captionAt = [this](const QModelIndex& index) {
      return index.isValid() && index.row() > 0 ? model_->caption(index.row()) : QString();
    };
    for (int row : SelectedItems()) selected.insert(model_->caption(row));
    current = captionAt(view->currentIndex());
    top = captionAt(view->indexAt(QPoint(2, 2)));
  }

  const std::vector<filelist::FolderItem>& items = fresh ? *fresh : model_->items();
  std::vector<int> rows;
  rows.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].folder || matchesMask(items[i].name)) rows.push_back(static_cast<int>(i));
  if (fresh)
    model_->showFolder(dir_, std::move(*fresh), std::move(rows));
  else
    model_->showRows(std::move(rows));
  updateItemSize();

  int currentRow = 0, topRow = 0;
  QItemSelection selection;
  if (!selected.isEmpty() || !current.isEmpty() || !top.isEmpty()) {
    for (int i = 1; i < ItemCount(); ++i) {
      const QString& caption = model_->caption(i);
      if (selected.contains(caption)) selection.select(model_->index(i, 0), model_->index(i, 0));
      if (caption == current) currentRow = i;
      if (caption == top) topRow = i;
    }
  }
  // The first entry takes the keyboard focus without being highlighted.
  view->selectionModel()->setCurrentIndex(model_->index(currentRow, 0),
                                          QItemSelectionModel::NoUpdate);
  view->selectionModel()->select(selection, QItemSelectionModel::Select);
  if (topRow > 0)
    view->scrollTo(model_->index(topRow, 0), QAbstractItemView::PositionAtTop);
  else
    view->scrollToTop();
}

void TLsFilelistView27::Refresh() {
  if (dir_.isEmpty())
    showDrives();
  else
    fill();
}

void TLsFilelistView27::OneLevelUp() {
  if (dir_.isEmpty()) return;
  bool moved;
  if (filelist::VolumeList::instance().isVolumeRoot(dir_)) {
    showDrives();
    moved = true;
  } else {
    moved = changeTo(QFileInfo(dir_.chopped(1)).path());
  }
  if (moved) emit Navigated();
}

void TLsFilelistView27::NewFolder() {
  if (dir_.isEmpty()) return;
  QString name;
  if (!prompts::inputText(this, QStringLiteral("Add New Folder"),
                          QStringLiteral("Enter new folder name"), name) ||
      name.isEmpty())
    return;
  const QString path = dir_ + name;
  if (QFileInfo::exists(path)) {
    prompts::showMessage(this, path + QStringLiteral(" already exists"));
    return;
  }
  if (!QDir().mkdir(path)) {
    prompts::showError(this, QStringLiteral("Cannot create folder ") + path);
    return;
  }
  fill();
}

void TLsFilelistView27::openItem(int row) {
  if (row < 0 || row >= ItemCount()) return;
  const Entry e = model_->at(row);
  switch (e.kind) {
    case ItemKind::Parent:
      OneLevelUp();
      return;
    case ItemKind::Drive:
    case ItemKind::Folder:
      if (changeTo(e.path)) emit Navigated();
      return;
    case ItemKind::File:
      return;
  }
}

void TLsFilelistView27::itemDoubleClicked(const QModelIndex& index) {
  openItem(index.row());
  emit DblClick();
}

void TLsFilelistView27::mouseReleased(Qt::MouseButton button) {
  emit MouseUp(button);
}

bool TLsFilelistView27::handleKey(int key) {
  switch (key) {
    case Qt::Key_Backspace:
      OneLevelUp();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Opens folders, drives and the parent entry; a file stays as it is.
      openItem(currentView()->currentIndex().row());
      return true;
  }
  return false;
}

void TLsFilelistView27::showContextMenu(const QPoint& pos) {
  const QModelIndex index = currentView()->indexAt(pos);
  contextMenu_->clear();
  if (index.isValid() && model_->at(index.row()).kind != ItemKind::File) {
    const int row = index.row();
    contextMenu_->addAction(QStringLiteral("Open"), this, [this, row] { openItem(row); });
  }
  if (!dir_.isEmpty())
    contextMenu_->addAction(QStringLiteral("New Folder"), this, &TLsFilelistView27::NewFolder);
  contextMenu_->addAction(QStringLiteral("Refresh"), this, &TLsFilelistView27::Refresh);
  contextMenu_->popup(currentView()->viewport()->mapToGlobal(pos));
}
