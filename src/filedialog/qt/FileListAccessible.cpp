/*
 * Answers screen readers' questions about the file list. A factory hands Qt one wrapper for the
 * list widget and one for each of its two panes, and a pane's wrapper makes row, cell and header
 * objects on demand in item(). Those objects are registered with QAccessible and remembered by
 * position, so a repeated question gets the same object back, which the indexOfChild methods rely
 * on. An object holds only its view and position and reads the model afresh each time, so it can
 * outlive the entry it was made for.
 */
#include "filedialog/qt/FileListAccessible.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include "filedialog/qt/TLsFilelistView27.h"

namespace {

// The cast holds only for the two panes, because the factory gives just those a
// FileListAccessible.
FileListAccessible* listOf(QAbstractItemView* view) {
  return static_cast<FileListAccessible*>(QAccessible::queryAccessibleInterface(view));
}

/// A row of the list styles (column -1, named by its caption), a cell, or a
/// column header of the details table (row -1), read from the model at each
/// question.
class ItemAccessible : public QAccessibleInterface {
 public:
  ItemAccessible(QAbstractItemView* view, int row, int column)
      : view_(view), row_(row), column_(column) {}

  // Only the upper bounds are tested, since -1 is a legal row (header) or column (whole row).
  // After a folder with fewer rows is shown, an object for row 9 turns invalid; it becomes valid
  // again, describing the new entry, once row 9 exists.
  bool isValid() const override {
    return view_ && view_->model() && row_ < view_->model()->rowCount() &&
           column_ < view_->model()->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  // In the list styles cell (2, 1) hangs under row object (2, -1). Rows, table cells and headers
  // hang directly under the pane.
  QAccessibleInterface* parent() const override {
    FileListAccessible* list = view_ ? listOf(view_) : nullptr;
    if (!list || list->details() || column_ < 0) return list;
    return list->item(row_, -1);
  }
  int childCount() const override {
    return isRow() && isValid() ? view_->model()->columnCount() : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return listOf(view_)->item(row_, index);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    // Comparing pointers works because item() returns the same registered object for the same
    // position.
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    if (row_ < 0)
      return view_->model()->headerData(column_, Qt::Horizontal, Qt::DisplayRole).toString();
    // Trimming removes the leading space of the " Parent" caption, so it is read as "Parent".
    return index().data(Qt::DisplayRole).toString().trimmed();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    if (row_ < 0) {
      // The cast to QTreeView relies on item() allowing row -1 for the details table alone.
      const QHeaderView* header = static_cast<QTreeView*>(view_.data())->header();
      const QRect r(header->sectionViewportPosition(column_), 0, header->sectionSize(column_),
                    header->height());
      return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    // visualRect() is in viewport coordinates, so the viewport does the mapping; the view itself
    // would be off by the header's height.
    const QRect r = view_->visualRect(index());
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    if (row_ < 0) return QAccessible::ColumnHeader;
    return isRow() ? QAccessible::ListItem : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    if (!view_->isVisible()) s.invisible = true;
    if (row_ < 0) return s;
    // A row scrolled out of the viewport still exists for readers but is marked invisible.
    if (!view_->viewport()->rect().intersects(view_->visualRect(index()))) s.invisible = true;
    // What the keyboard moves through: the rows of a list, the name cells
    // of the table.
    if (isRow() || (listOf(view_)->details() && column_ == 0)) {
      s.focusable = s.selectable = true;
      if (view_->selectionModel()->isSelected(index())) s.selected = true;
      // Only the view that has the keyboard says where the keyboard is.
      if (view_->hasFocus() && view_->currentIndex().row() == row_) s.focused = true;
    }
    return s;
  }

 private:
  bool isRow() const { return column_ < 0; }
  QModelIndex index() const { return view_->model()->index(row_, column_ < 0 ? 0 : column_); }

  // Becomes null when the view is destroyed, which turns a leftover object invalid instead of
  // leaving it a dangling pointer.
  QPointer<QAbstractItemView> view_;
  int row_;
  int column_;
};

/// The file list shows readers only the view on screen.
class FileListBoxAccessible : public QAccessibleWidget {
 public:
  explicit FileListBoxAccessible(TLsFilelistView27* list) : QAccessibleWidget(list) {}

  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(list()->currentView()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == list()->currentView() ? 0 : -1;
  }

 private:
  TLsFilelistView27* list() const { return static_cast<TLsFilelistView27*>(widget()); }
};

// Qt asks with the object's own class name first and then with its base classes, so panes derived
// from QListView or QTreeView are recognised too. Any other view gets null here, and Qt goes on to
// its standard interface.
QAccessibleInterface* fileListFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("TLsFilelistView27"))
    return new FileListBoxAccessible(static_cast<TLsFilelistView27*>(object));
  if (className == QLatin1String("QListView") || className == QLatin1String("QTreeView")) {
    auto* list = qobject_cast<TLsFilelistView27*>(object->parent());
    if (list && list->listPane() == object) return new FileListAccessible(list->listPane(), false);
    if (list && list->detailsPane() == object)
      return new FileListAccessible(list->detailsPane(), true);
  }
  return nullptr;
}

}  // namespace

FileListAccessible::FileListAccessible(QAbstractItemView* view, bool details)
    : QAccessibleWidget(view, details ? QAccessible::Table : QAccessible::List),
      details_(details) {}

FileListAccessible::~FileListAccessible() {
  // The items have no QObject whose destruction would remove them from QAccessible's registry, so
  // they have to be deleted here by id.
  for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
}

void FileListAccessible::install() {
  // The static initialiser runs once, so repeated calls do not register the factory again.
  static const bool installed = (QAccessible::installFactory(fileListFactory), true);
  (void)installed;
}

QAbstractItemView* FileListAccessible::view() const {
  return static_cast<QAbstractItemView*>(widget());
}

int FileListAccessible::columns() const {
  return view()->model() ? view()->model()->columnCount() : 0;
}

int FileListAccessible::childCount() const {
  const int rows = view()->model() ? view()->model()->rowCount() : 0;
  // The table's children begin with a row of headers, as the view counts them.
  return details_ ? (rows + 1) * columns() : rows;
}

QAccessibleInterface* FileListAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  if (!details_) return item(index, -1);
  // With 4 columns, index 2 is the header of column 2 (row -1), and index 6 gives 6 / 4 - 1 = row
  // 0, column 2. Without columns childCount() is 0, so the check above also prevents a division by
  // zero.
  return item(index / columns() - 1, index % columns());
}

// Returns null outside the model's current size. Row -1 is accepted in the details table only,
// column -1 in the list styles only.
QAccessibleInterface* FileListAccessible::item(int row, int column) const {
  const int rows = view()->model() ? view()->model()->rowCount() : 0;
  if (row < (details_ ? -1 : 0) || row >= rows || column < (details_ ? 0 : -1) ||
      column >= columns())
    return nullptr;
  const QPair<int, int> key(row + 1, column + 1);
  auto it = ids_.constFind(key);
  // Each position is registered once and kept across model changes; whatever entry later stands
  // there is described by the same object.
  if (it == ids_.constEnd())
    it = ids_.insert(
        key, QAccessible::registerAccessibleInterface(new ItemAccessible(view(), row, column)));
  return QAccessible::accessibleInterface(*it);
}

int FileListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
  for (auto it = ids_.constBegin(); it != ids_.constEnd(); ++it) {
    if (it.value() != id) continue;
    const int row = it.key().first - 1, column = it.key().second - 1;
    // The reverse of child(): row 0, column 2 of 4 columns gives 1 * 4 + 2 = 6. In the list styles
    // a cell is the child of its row, not of the pane, hence -1 below.
    if (details_) return (row + 1) * columns() + column;
    return column < 0 ? row : -1;
  }
  return -1;
}

// x and y are screen coordinates, while indexAt() expects viewport ones. A point on no item gives
// null.
QAccessibleInterface* FileListAccessible::childAt(int x, int y) const {
  const QModelIndex at = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
  if (!at.isValid()) return nullptr;
  return details_ ? item(at.row(), at.column()) : item(at.row(), -1);
}

QAccessibleInterface* FileListAccessible::focusChild() const {
  if (!view()->hasFocus()) return nullptr;
  const QModelIndex current = view()->currentIndex();
  if (!current.isValid()) return nullptr;
  // The table answers with the name cell of the current row, the one cell per row that
  // ItemAccessible::state() marks focusable.
  return details_ ? item(current.row(), 0) : item(current.row(), -1);
}
