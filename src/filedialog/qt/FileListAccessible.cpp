#include "filedialog/qt/FileListAccessible.h"

#include <QPointer>

#include "filedialog/qt/TLsFilelistView27.h"

namespace {

constexpr int kKeyStride = 8;

/// A row (column < 0: the row itself, named by its caption) or one of its
/// cells, read from the model at each question.
class ItemAccessible : public QAccessibleInterface {
 public:
  ItemAccessible(QAbstractItemView* view, int row, int column)
      : view_(view), row_(row), column_(column) {}

  bool isValid() const override {
    return view_ && view_->model() && row_ < view_->model()->rowCount() &&
           (column_ < view_->model()->columnCount());
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view_.data());
    if (column_ < 0 || !list) return list;
    return static_cast<FileListAccessible*>(list)->child(row_);
  }
  int childCount() const override {
    return column_ < 0 && isValid() ? view_->model()->columnCount() : 0;
  }
  QAccessibleInterface* child(int index) const override {
    if (column_ >= 0 || index < 0 || index >= childCount()) return nullptr;
    auto* list =
        static_cast<FileListAccessible*>(QAccessible::queryAccessibleInterface(view_.data()));
    return list ? list->cell(row_, index) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (this->child(i) == child) return i;
    return -1;
  }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text t) const override {
    if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value)) return {};
    return index().data(Qt::DisplayRole).toString().trimmed();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = view_->visualRect(index());
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override {
    return column_ < 0 ? QAccessible::ListItem : QAccessible::Cell;
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = column_ < 0;
    s.focusable = column_ < 0;
    const QModelIndex i = index();
    if (!view_->isVisible() || !view_->viewport()->rect().intersects(view_->visualRect(i)))
      s.invisible = true;
    if (column_ < 0 && view_->selectionModel()->isSelected(i)) s.selected = true;
    // Only the view that has the keyboard says where the keyboard is.
    if (column_ < 0 && view_->hasFocus() && view_->currentIndex().row() == row_) s.focused = true;
    return s;
  }

 private:
  QModelIndex index() const { return view_->model()->index(row_, column_ < 0 ? 0 : column_); }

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

QAccessibleInterface* fileListFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("TLsFilelistView27"))
    return new FileListBoxAccessible(static_cast<TLsFilelistView27*>(object));
  if (className == QLatin1String("QListView")) {
    auto* list = qobject_cast<TLsFilelistView27*>(object->parent());
    if (list && list->listPane() == object)
      return new FileListAccessible(static_cast<QAbstractItemView*>(object));
  }
  return nullptr;
}

}  // namespace

FileListAccessible::FileListAccessible(QAbstractItemView* view)
    : QAccessibleWidget(view, QAccessible::List) {}

FileListAccessible::~FileListAccessible() {
  for (QAccessible::Id id : std::as_const(ids_)) QAccessible::deleteAccessibleInterface(id);
}

void FileListAccessible::install() {
  static const bool installed = (QAccessible::installFactory(fileListFactory), true);
  (void)installed;
}

QAbstractItemView* FileListAccessible::view() const {
  return static_cast<QAbstractItemView*>(widget());
}

int FileListAccessible::childCount() const {
  return view()->model() ? view()->model()->rowCount() : 0;
}

QAccessibleInterface* FileListAccessible::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  const int key = index * kKeyStride;
  auto it = ids_.constFind(key);
  if (it == ids_.constEnd())
    it = ids_.insert(
        key, QAccessible::registerAccessibleInterface(new ItemAccessible(view(), index, -1)));
  return QAccessible::accessibleInterface(*it);
}

QAccessibleInterface* FileListAccessible::cell(int row, int column) const {
  if (row < 0 || row >= childCount() || column < 0 || column >= kKeyStride - 1) return nullptr;
  const int key = row * kKeyStride + 1 + column;
  auto it = ids_.constFind(key);
  if (it == ids_.constEnd())
    it = ids_.insert(
        key, QAccessible::registerAccessibleInterface(new ItemAccessible(view(), row, column)));
  return QAccessible::accessibleInterface(*it);
}

int FileListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
  for (auto it = ids_.constBegin(); it != ids_.constEnd(); ++it)
    if (it.value() == id && it.key() % kKeyStride == 0) return it.key() / kKeyStride;
  return -1;
}

QAccessibleInterface* FileListAccessible::childAt(int x, int y) const {
  const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
  const QModelIndex at = view()->indexAt(local);
  return at.isValid() ? child(at.row()) : nullptr;
}

QAccessibleInterface* FileListAccessible::focusChild() const {
  if (!view()->hasFocus()) return nullptr;
  const QModelIndex current = view()->currentIndex();
  return current.isValid() ? child(current.row()) : nullptr;
}
