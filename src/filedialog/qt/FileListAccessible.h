#pragma once
// What screen readers see of the file list. Its two item views get an
// interface of their own, numbered as the views number the children in their
// focus and selection events:
// - the list styles: a list whose children are the rows, each named by its
//   caption and holding the name, size, type and date as cells;
// - the details style: a table of the column headers and then the cells,
//   row by row.
// An item claims the focus only while its view has it, and the file list
// shows readers only the view on screen; the hidden one holds back its
// events (TLsFilelistView27's panes).
#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QHash>

class FileListAccessible : public QAccessibleWidget {
 public:
  /// `details`: the view is the details table with its header.
  FileListAccessible(QAbstractItemView* view, bool details);
  ~FileListAccessible() override;

  /// Makes the file list and its views speak through these interfaces.
  static void install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  /// A row of the list (column -1), one of its cells, or in the details
  /// table a cell (row -1: a column header); kept for the life of the view.
  QAccessibleInterface* item(int row, int column) const;
  bool details() const { return details_; }

 private:
  QAbstractItemView* view() const;
  int columns() const;
  bool details_;
  /// Registered interfaces by (row + 1, column + 1).
  mutable QHash<QPair<int, int>, QAccessible::Id> ids_;
};
