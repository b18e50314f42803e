#pragma once
// The edit commands of the edit tool bar and of the editor's popup menu:
// Undo, Cut, Copy, Paste, Delete and Select All. Both call the same handler.
// Cut and Paste always mark the document as modified; Delete and Undo do so
// when they changed something. None refreshes the tool bar, the status bar
// or the caption.
//
// The main window hands in the editor and its state and routes sbUndoClick,
// sbCutClick... (buttons and menu items alike) here; selection tracking calls
// CutSelection, CopySelection and PasteClipboard for Ctrl+X, Ctrl+C, Ctrl+V.
// BuildPopupMenu makes PopupMenu1 with its items already connected.
#include "editing/EditorState.h"

class TRichEdit;
class QAction;
class QMenu;
class QWidget;

/// The editor's context menu and its items, as BuildPopupMenu made them.
struct EditPopupMenu {
  QMenu* menu = nullptr;
  QAction *pmUndo = nullptr, *pmCut = nullptr, *pmCopy = nullptr, *pmPaste = nullptr,
          *pmDelete = nullptr, *pmSelectAll = nullptr;
};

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

  /// The editor's context menu: "Undo", a separator, "Cut", "Copy", "Paste",
  /// "Delete", a separator, "Select All"; never disabled. Owned by `parent`.
  EditPopupMenu BuildPopupMenu(QWidget* parent);
  /// Shows `menu` when the editor asks for its context menu.
  static void AttachPopupMenu(TRichEdit* editor, QMenu* menu);

 private:
  TRichEdit* editor_;
  EditorState& state_;
};
