#pragma once
// Which handler each editing control's event reaches. The main window builds
// its editing subsystems and connects its editor, tool bar buttons, boxes and
// status bar to them here, and the editing tests wire their window with the
// same call, so a key or button sent to the wrong handler fails them.
#include <memory>

#include "editing/CharacterFormatting.h"
#include "editing/CommandTable.h"
#include "editing/EditCommands.h"
#include "editing/FormatControls.h"
#include "editing/ParagraphFormatting.h"
#include "editing/SelectionTracking.h"
#include "editing/StatusBar.h"

class QFont;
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
  /// Every command button of the window (the format buttons too), each
  /// connected to its command's handler.
  CommandButtons buttons;

  /// The button of `command`; nullptr when the window has none.
  TSpeedButton* button(Command command) const {
    const auto b = buttons.find(command);
    return b == buttons.end() ? nullptr : b->second;
  }
  /// Adds a button made from `command`'s row (makeCommandButton) and, for
  /// a format command, puts it into `format` too.
  TSpeedButton* addButton(QWidget* parent, Command command, const QFont& captionFont);
};

/// The editing subsystems of a window, as wireEditing builds them.
struct EditingSubsystems {
  std::unique_ptr<CharacterFormatting> characterFormatting;
  std::unique_ptr<ParagraphFormatting> paragraphFormatting;
  std::unique_ptr<StatusBar> statusBar;
  std::unique_ptr<EditCommands> editCommands;
  std::unique_ptr<SelectionTracking> selectionTracking;
  /// What the command table's handlers act on.
  std::unique_ptr<CommandTargets> commands;
};

/// Builds the subsystems on `controls` and `state` and connects: the editor's
/// press keys and, through the virtual-key mapping, its key releases to the
/// command table (the releases by way of selection tracking), mouse releases
/// to selection tracking, an undo to the tool bar's refresh, a change by the
/// mouse or an input method to the modified flag, each button to its
/// command's handler (all three alignment buttons to sbAlignLeftClick), each
/// box to its handler and the status bar's resize to its panel widths. `window` is the parent of
/// the colour picker; the connections last as long as `context`. The caller keeps the subsystems at
/// least as long.
EditingSubsystems wireEditing(QWidget* window, QObject* context, const EditingControls& controls,
                              EditorState& state, MainWindowRoutines routines,
                              StatusBar::LockReader readLocks = lockkeys::current);
