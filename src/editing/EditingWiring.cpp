#include "editing/EditingWiring.h"

#include "editing/BodyAfterHeading.h"
#include "editing/CommandButton.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "platform/VirtualKeys.h"
#include "richedit/qt/TRichEdit.h"

TSpeedButton* EditingControls::addButton(QWidget* parent, Command command,
                                         const QFont& captionFont) {
  TSpeedButton* b = makeCommandButton(parent, command, captionFont);
  buttons[command] = b;
  switch (command) {
    case Command::Bold:
      format.sbBold = b;
      break;
    case Command::Italic:
      format.sbItalic = b;
      break;
    case Command::Underline:
      format.sbUnderline = b;
      break;
    case Command::StrikeOut:
      format.sbStrikeOut = b;
      break;
    case Command::AlignLeft:
      format.sbAlignLeft = b;
      break;
    case Command::AlignCenter:
      format.sbAlignCenter = b;
      break;
    case Command::AlignRight:
      format.sbAlignRight = b;
      break;
    default:
      break;
  }
  return b;
}

EditingSubsystems wireEditing(QWidget* window, QObject* context, const EditingControls& controls,
                              EditorState& state, MainWindowRoutines routines,
                              StatusBar::LockReader readLocks) {
  TRichEdit* editor = controls.editor;
  const FormatControls& format = controls.format;
  EditingSubsystems s;
  s.characterFormatting = std::make_unique<CharacterFormatting>(editor, state, format, window);
  s.paragraphFormatting = std::make_unique<ParagraphFormatting>(editor, state, format);
  s.statusBar = std::make_unique<StatusBar>(editor, controls.statusBar, std::move(readLocks));
  s.editCommands = std::make_unique<EditCommands>(editor, state);
  s.commands = std::make_unique<CommandTargets>(
      CommandTargets{*s.editCommands, *s.characterFormatting, *s.paragraphFormatting,
                     std::move(routines), controls.buttons});
  s.selectionTracking = std::make_unique<SelectionTracking>(editor, state, format, *s.commands);

  quillet::startBodyAfterHeadings(editor);

  CommandTargets* commands = s.commands.get();
  StatusBar* status = s.statusBar.get();
  SelectionTracking* tracking = s.selectionTracking.get();
  CharacterFormatting* chars = s.characterFormatting.get();

  for (const auto& [command, button] : controls.buttons)
    QObject::connect(button, &TSpeedButton::Click, context,
                     [commands, command = command] { commands->run(command); });
  std::vector<TRichEdit::PressKey> pressKeys;
  for (const CommandRow& row : commandTable())
    if (row.press) pressKeys.push_back({row.key, [editor, press = row.press] { press(*editor); }});
  editor->setPressKeys(std::move(pressKeys));
  QObject::connect(format.cbFontName, &TComboBox::Change, context,
                   [chars] { chars->cbFontNameChange(); });
  QObject::connect(format.cbFontSize, &TComboBox::Change, context,
                   [chars] { chars->cbFontSizeChange(); });

  QObject::connect(editor, &TRichEdit::keyReleased, context,
                   [tracking](int key, Qt::KeyboardModifiers modifiers) {
                     tracking->reEditorKeyUp(virtualKeyFromQt(key),
                                             shiftStateOfRelease(key, modifiers));
                   });
  QObject::connect(editor, &TRichEdit::mouseReleased, context,
                   [tracking] { tracking->reEditorMouseUp(); });
  // An undo can take back a format: the tool bar shows the one at the caret.
  QObject::connect(editor, &TRichEdit::undone, context, [tracking] { tracking->SyncToolBar(); });
  // Key releases decide about typed changes; what the mouse, a drop or an
  // input method changes is never seen by them and counts at once.
  QObject::connect(editor, &TRichEdit::changedByMouseOrInputMethod, context,
                   [&state] { state.DocumentModified = true; });
  QObject::connect(controls.statusBar, &TStatusBar::resized, context,
                   [status] { status->StatusBar1Resize(); });
  return s;
}
