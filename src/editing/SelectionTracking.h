#pragma once
// Selection tracking and the keyboard: brings the format tool bar and the
// current format (all but the colour) in step with the text at the caret
// after a mouse release or a caret-movement key, runs the Ctrl shortcuts on
// key release, decides from released keys when the document counts as
// changed, and refreshes caption and status bar after every key release.
//
// The main window hands in the editor, its state, the format controls (all
// of them are written here) and the targets of its commands (the command
// table's handlers run on them, and its routines). Its wiring (wireEditing)
// connects the editor's mouseReleased to reEditorMouseUp and maps
// keyReleased(qtKey, modifiers) through virtualKeyFromQt and
// shiftStateOfRelease into reEditorKeyUp.
#include <QString>
#include <functional>

#include "editing/CommandTable.h"
#include "editing/EditorState.h"
#include "editing/FormatControls.h"
#include "platform/VirtualKeys.h"

class TRichEdit;

class SelectionTracking {
 public:
  SelectionTracking(TRichEdit* editor, EditorState& state, const FormatControls& controls,
                    CommandTargets& commands);

  /// Face, size, style and alignment at the caret become the current ones
  /// and are shown on the tool bar. A face outside the three families leaves
  /// the family box as it was; a justified paragraph leaves the alignment
  /// buttons as they were. The colour is not refreshed. Sets the boxes'
  /// texts without running their handlers.
  void SyncToolBar();

  /// Any mouse button released over the editor.
  void reEditorMouseUp();

  /// A key released in the editor: `key` is its virtual-key code, `shift`
  /// the modifiers still held. Runs the command of the key (the command
  /// table's commandForRelease): one that ends the document (New, Open)
  /// first, one that works on a selection (Cut, Copy, Paste) only with one,
  /// the others after it (a toggle button flipped first, so the tool bar
  /// shows it at once); marks the document as modified for any release
  /// while text is selected and for any key other than the caret-movement
  /// keys released with no modifier, but never for a view command (help,
  /// the book panel, full screen, the zoom) nor for letting go of the
  /// modifiers held for it; synchronises the tool bar after a
  /// caret-movement key, then refreshes caption and status bar and gives
  /// the editor the focus within the main window (a find or replace dialog
  /// just opened keeps the keyboard). A command that may take the keyboard
  /// itself (the book panel) runs last.
  void reEditorKeyUp(int key, TShiftState shift);

 private:
  TRichEdit* editor_;
  EditorState& state_;
  FormatControls controls_;
  CommandTargets& commands_;
  /// The last key released was a view command or a modifier let go after one.
  bool afterViewKey_ = false;
};
