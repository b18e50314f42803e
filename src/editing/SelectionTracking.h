#pragma once
// Selection tracking and the keyboard: brings the format tool bar and the
// current format (all but the colour) in step with the text at the caret
// after a mouse release or a caret-movement key, runs the Ctrl shortcuts on
// key release, decides from released keys when the document counts as
// changed, and refreshes caption and status bar after every key release.
//
// The main window hands in the editor, its state, the format controls (all
// of them are written here), the character and paragraph formatting and
// edit command objects, and its own routines below. Its wiring (wireEditing)
// connects the editor's mouseReleased to reEditorMouseUp and maps
// keyReleased(qtKey, modifiers) through virtualKeyFromQt and
// shiftStateOfRelease into reEditorKeyUp.
#include <QString>
#include <functional>

#include "editing/EditorState.h"
#include "editing/FormatControls.h"
#include "platform/VirtualKeys.h"

class TRichEdit;
class CharacterFormatting;
class ParagraphFormatting;
class EditCommands;

/// Main-window routines the keyboard handler runs; an empty one is skipped.
struct MainWindowRoutines {
  std::function<void()> NewDocument;
  std::function<void()> OpenDocument;
  std::function<void()> ShowFindDialog;
  std::function<void()> ShowReplaceDialog;
  std::function<void()> SaveDocument;
  std::function<void()> ToggleBookPanel;   ///< F5
  std::function<void()> ToggleFullScreen;  ///< F11
  std::function<void()> ShowHelp;          ///< F1
  /// Ctrl+plus (or Ctrl+=), Ctrl+minus, Ctrl+0: +1, -1, 0.
  std::function<void(int step)> Zoom;
  std::function<void(const QString& fileName)> UpdateCaption;
  std::function<void()> UpdateStatusBar;
};

class SelectionTracking {
 public:
  SelectionTracking(TRichEdit* editor, EditorState& state, const FormatControls& controls,
                    CharacterFormatting& characterFormatting,
                    ParagraphFormatting& paragraphFormatting, EditCommands& editCommands,
                    MainWindowRoutines routines);

  /// Face, size, style and alignment at the caret become the current ones
  /// and are shown on the tool bar. A face outside the three families leaves
  /// the family box as it was; a justified paragraph leaves the alignment
  /// buttons as they were. The colour is not refreshed. Sets the boxes'
  /// texts without running their handlers.
  void SyncToolBar();

  /// Any mouse button released over the editor.
  void reEditorMouseUp();

  /// A key released in the editor: `key` is its virtual-key code, `shift`
  /// the modifiers still held. Runs New and Open (Ctrl+N, Ctrl+O) first,
  /// then the other Ctrl shortcuts (X, C, V only with a selection; F, H, B,
  /// T and I, U, K, S, L, E, R, Y, Shift+Z, plus, minus and 0 always: the
  /// alignment keys put their button down first, so the tool bar shows them
  /// at once) and F1, F5 and F11, marks the document as modified for any
  /// release while text is selected and for any key other than the
  /// caret-movement keys released with no modifier, but never for the view
  /// commands (F1, F5, F11 and the zoom) nor for letting go of the
  /// modifiers held for them; synchronises the tool
  /// bar after a caret-movement key, then refreshes caption and status bar
  /// and gives the editor the focus within the main window (a find or
  /// replace dialog just opened keeps the keyboard).
  void reEditorKeyUp(int key, TShiftState shift);

 private:
  void flipAndApply(TSpeedButton* button, void (CharacterFormatting::*apply)());
  void align(TSpeedButton* button);
  static void run(const std::function<void()>& routine) {
    if (routine) routine();
  }

  TRichEdit* editor_;
  EditorState& state_;
  FormatControls controls_;
  CharacterFormatting& characterFormatting_;
  ParagraphFormatting& paragraphFormatting_;
  EditCommands& editCommands_;
  MainWindowRoutines routines_;
  /// The last key released was a view command or a modifier let go after one.
  bool afterViewKey_ = false;
};
