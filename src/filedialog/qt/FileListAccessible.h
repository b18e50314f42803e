#pragma once
// What screen readers see of the file list. The list's items view gets an
// interface of its own: a list whose children are the rows, each named by
// its caption and holding the name, size, type and date as cells, in the
// numbering the view's focus and selection events use (one child per row).
// A row claims the focus only while the view has it. The file list itself
// shows readers only the view that is on screen; the other one sends them
// nothing (TLsFilelistView27's panes hold back their events while hidden).
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>

class TLsFilelistView27;

class FileListAccessible : public QAccessibleWidget {
 public:
  explicit FileListAccessible(QAbstractItemView* view);
  ~FileListAccessible() override;

  /// Makes the file list and its list view speak through these interfaces.
  static void install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  /// The interface of a row's cell (column 0 to 3), kept for the life of the view.
  QAccessibleInterface* cell(int row, int column) const;

 private:
  QAbstractItemView* view() const;
  /// Registered interfaces of rows (key row * 8) and cells (row * 8 + 1 + column).
  mutable QHash<int, QAccessible::Id> ids_;
};
