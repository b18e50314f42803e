#include "filedialog/qt/TLsFilelistView27.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QSet>
#include <QStackedLayout>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

#include "filedialog/FilterRoutines.h"
#include "filedialog/qt/FileListAccessible.h"
#include "filedialog/qt/FileListModel.h"
#include "filedialog/qt/FolderPath.h"
#include "filedialog/qt/FolderReader.h"
#include "filedialog/qt/VolumeList.h"
#include "platform/Prompts.h"

using ItemKind = TLsFilelistView27::ItemKind;

namespace {

// How often the entries read in the background are taken into the view.
constexpr int kTakeIntervalMs = 50;

/// Names are compared as the toolkit folds case, beyond ASCII.
char16_t foldCase(char16_t c) {
  return QChar(c).toCaseFolded().unicode();
}

std::u16string_view u16(QStringView s) {
  return {s.utf16(), static_cast<std::size_t>(s.size())};
}

}  // namespace

using filelist::Entry;
using filelist::FileListModel;

/// One of the list's two views; it hands mouse releases and its keys to the
/// list after (for keys: instead of) its own handling.
template <class Base>
class FileListPane : public Base {
 public:
  explicit FileListPane(TLsFilelistView27* owner) : Base(owner), owner_(owner) {}

 protected:
  // The views share the highlight, but only the one on screen tells screen
  // readers of its changes: the hidden one keeps still.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    if (this->isVisible())
      Base::currentChanged(current, previous);
    else
      this->QAbstractItemView::currentChanged(current, previous);
  }
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override {
    if (this->isVisible())
      Base::selectionChanged(selected, deselected);
    else
      this->QAbstractItemView::selectionChanged(selected, deselected);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    Base::mouseReleaseEvent(e);
    owner_->mouseReleased(e->button());
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (plain(e) && owner_->handleKey(e->key())) return e->accept();
    const QModelIndex current = this->currentIndex();
    const QModelIndexList selected = this->selectionModel()->selectedRows();
    Base::keyPressEvent(e);
    if (this->currentIndex() != current || this->selectionModel()->selectedRows() != selected)
      emit owner_->SelectedByKey();
  }
  void keyReleaseEvent(QKeyEvent* e) override {
    if (plain(e) && !e->isAutoRepeat() && owner_->handleKeyRelease(e->key())) return e->accept();
    Base::keyReleaseEvent(e);
  }

 private:
  static bool plain(const QKeyEvent* e) {
    return e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
  }

  TLsFilelistView27* owner_;
};

TLsFilelistView27::TLsFilelistView27(QWidget* parent)
    : QWidget(parent), model_(new FileListModel(this)) {
  FileListAccessible::install();
  listView_ = new FileListPane<QListView>(this);
  treeView_ = new FileListPane<QTreeView>(this);
  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(listView_), static_cast<QAbstractItemView*>(treeView_)}) {
    v->setAccessibleName(QStringLiteral("Files"));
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
  readTimer_->setInterval(kTakeIntervalMs);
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
    const std::u16string_view ext = quillet::fileExtension(u16(p));
    if (std::size_t(p.size()) == ext.size() + 1 && p[0] == '*' &&
        ext.find_first_of(u"*?") == std::u16string_view::npos)
      suffixes_.push_back(QString::fromUtf16(ext.data(), qsizetype(ext.size())));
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
    if (quillet::endsWithFolded(u16(name), u16(suffix), foldCase)) return true;
  for (const QString& p : patterns_)
    if (quillet::maskPatternMatches(u16(p), u16(name), foldCase)) return true;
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
    case Qt::Key_Enter: {
      // Opens folders, drives and the parent entry at once. A file is taken
      // when the key comes up, so that its release does not reach the window
      // behind a dialog that closes.
      const int row = currentView()->currentIndex().row();
      enterPressedOn_ = -1;
      if (row >= 0 && row < ItemCount() && ItemKindAt(row) == ItemKind::File)
        enterPressedOn_ = row;
      else
        openItem(row);
      return true;
    }
  }
  return false;
}

bool TLsFilelistView27::handleKeyRelease(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
  const int row = enterPressedOn_;
  enterPressedOn_ = -1;
  if (row < 0 || row != currentView()->currentIndex().row()) return true;
  // As a double-click on the file: it alone is highlighted, then reported.
  currentView()->selectionModel()->select(
      model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  emit DblClick();
  return true;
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
