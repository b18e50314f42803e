#include "editing/EditingWiring.h"

#include "editing/BodyAfterHeading.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "platform/VirtualKeys.h"
#include "richedit/qt/TRichEdit.h"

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
  s.selectionTracking = std::make_unique<SelectionTracking>(
      editor, state, format, *s.characterFormatting, *s.paragraphFormatting, *s.editCommands,
      std::move(routines));

  quillet::startBodyAfterHeadings(editor);

  CharacterFormatting* chars = s.characterFormatting.get();
  ParagraphFormatting* paras = s.paragraphFormatting.get();
  StatusBar* status = s.statusBar.get();
  EditCommands* edits = s.editCommands.get();
  SelectionTracking* tracking = s.selectionTracking.get();

  auto route = [context](TSpeedButton* b, auto handler) {
    QObject::connect(b, &TSpeedButton::Click, context, handler);
  };
  route(controls.sbUndo, [edits] { edits->sbUndoClick(); });
  route(controls.sbSelectAll, [edits] { edits->sbSelectAllClick(); });
  route(controls.sbCut, [edits] { edits->sbCutClick(); });
  route(controls.sbCopy, [edits] { edits->sbCopyClick(); });
  route(controls.sbPaste, [edits] { edits->sbPasteClick(); });
  route(controls.sbDelete, [edits] { edits->sbDeleteClick(); });
  route(format.sbBold, [chars] { chars->sbBoldClick(); });
  route(format.sbItalic, [chars] { chars->sbItalicClick(); });
  route(format.sbUnderline, [chars] { chars->sbUnderlineClick(); });
  route(format.sbStrikeOut, [chars] { chars->sbStrikeOutClick(); });
  route(controls.sbColor, [chars] { chars->sbColorClick(); });
  for (auto* b : {format.sbAlignLeft, format.sbAlignCenter, format.sbAlignRight})
    route(b, [paras] { paras->sbAlignLeftClick(); });
  route(controls.sbIndentIncrease, [paras] { paras->sbIndentIncreaseClick(); });
  route(controls.sbindentDecrease, [paras] { paras->sbindentDecreaseClick(); });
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
