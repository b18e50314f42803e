#pragma once
// The edit commands of the edit tool bar and of the editor's popup menu:
// Undo, Cut, Copy, Paste, Delete and Select All. Both call the same handler.
// Cut and Paste always mark the document as modified; Delete and Undo do so
// when they changed something. None refreshes the tool bar, the status bar
// or the caption.
//
// The main window hands in the editor and its state; the command table
// routes sbUndoClick, sbCutClick... here (buttons, menu items and the keys
// Ctrl+X, Ctrl+C, Ctrl+V alike). buildPopupMenu makes PopupMenu1 from the
// table, with its items already connected.
#include <map>

#include "editing/CommandTable.h"
#include "editing/EditorState.h"

class TRichEdit;
class QAction;
class QMenu;
class QWidget;

/// The editor's context menu and its items (named pmUndo, pmCut...), as
/// buildPopupMenu made them.
struct EditPopupMenu {
  QMenu* menu = nullptr;
  std::map<Command, QAction*> items;
};

/// The editor's context menu: an item for each command of the table that
/// has one, in the table's order ("Undo", a separator, "Cut", "Copy",
/// "Paste", "Delete", a separator, "Select All", a separator, "Earlier
/// Versions..."), each running its command
/// on `commands`; never disabled. Owned by `parent`. A row's window key
/// (`windowKey`) is set on its item and the item added to `parent`, so that
/// the key works anywhere in it.
EditPopupMenu buildPopupMenu(QWidget* parent, CommandTargets& commands);
/// Moves `id`'s item, with the separator before it, to the menu's end again,
/// after the entries other parts of the window added since.
void keepLast(EditPopupMenu& menu, Command id);

class EditCommands {
 public:
  EditCommands(TRichEdit* editor, EditorState& state);

  /// Undoes the last recorded edit; marks the document as modified when
  /// there was one.
  void sbUndoClick();
  /// Does again what Undo took back last (Ctrl+Y, Ctrl+Shift+Z); marks the
  /// document as modified when there was something to redo.
  void RedoEdit();
  void sbCutClick() { CutSelection(); }
  void sbCopyClick() { CopySelection(); }
  void sbPasteClick() { PasteClipboard(); }
  /// Deletes the selection as an undoable edit; nothing at a bare caret.
  void sbDeleteClick();
  void sbSelectAllClick();

  /// Cuts the selection to the clipboard; marks the document as modified
  /// even when nothing was selected.
  void CutSelection();
  void CopySelection();
  /// Pastes at the selection; marks the document as modified even when the
  /// clipboard was empty.
  void PasteClipboard();

  /// Shows `menu` when the editor asks for its context menu.
  static void AttachPopupMenu(TRichEdit* editor, QMenu* menu);

 private:
  TRichEdit* editor_;
  EditorState& state_;
};
