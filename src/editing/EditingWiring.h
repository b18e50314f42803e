#pragma once
// Which handler each editing control's event reaches. The main window builds
// its editing subsystems and connects its editor, tool bar buttons, boxes and
// status bar to them here, and the editing tests wire their window with the
// same call, so a key or button sent to the wrong handler fails them.
#include <memory>

#include "editing/CharacterFormatting.h"
#include "editing/EditCommands.h"
#include "editing/FormatControls.h"
#include "editing/ParagraphFormatting.h"
#include "editing/SelectionTracking.h"
#include "editing/StatusBar.h"

class QObject;
class QWidget;
class TRichEdit;
class TSpeedButton;
class TStatusBar;

/// The controls whose events the editing subsystems handle.
struct EditingControls {
  TRichEdit* editor = nullptr;
  TStatusBar* statusBar = nullptr;
  FormatControls format;  ///< the boxes, style and alignment buttons
  TSpeedButton* sbColor = nullptr;
  TSpeedButton *sbIndentIncrease = nullptr, *sbindentDecrease = nullptr;
  TSpeedButton *sbUndo = nullptr, *sbSelectAll = nullptr, *sbCut = nullptr, *sbCopy = nullptr,
               *sbPaste = nullptr, *sbDelete = nullptr;
};

/// The editing subsystems of a window, as wireEditing builds them.
struct EditingSubsystems {
  std::unique_ptr<CharacterFormatting> characterFormatting;
  std::unique_ptr<ParagraphFormatting> paragraphFormatting;
  std::unique_ptr<StatusBar> statusBar;
  std::unique_ptr<EditCommands> editCommands;
  std::unique_ptr<SelectionTracking> selectionTracking;
};

/// Builds the subsystems on `controls` and `state` and connects: key releases
/// in the editor (through the virtual-key mapping) and mouse releases to
/// selection tracking, an undo to the tool bar's refresh, a change by the
/// mouse or an input method to the modified flag, each button and box to its
/// handler (all three alignment buttons to sbAlignLeftClick) and the status
/// bar's resize to its panel widths. `window` is the parent of the colour
/// picker; the connections last as long as `context`. The caller keeps the
/// subsystems at least as long.
EditingSubsystems wireEditing(QWidget* window, QObject* context, const EditingControls& controls,
                              EditorState& state, MainWindowRoutines routines,
                              StatusBar::LockReader readLocks = lockkeys::current);
