#include "editing/SelectionTracking.h"

#include "editing/TComboBox.h"
#include "formats/html/StyleVocabulary.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

using namespace quillet;

namespace {

/// Page Up, Page Down, End, Home and the four arrows.
bool isNavigationKey(int key) {
  return key >= vk::Prior && key <= vk::Down;
}

bool isModifierKey(int key) {
  return key == vk::Control || key == vk::Shift || key == vk::Menu;
}

}  // namespace

SelectionTracking::SelectionTracking(TRichEdit* editor, EditorState& state,
                                     const FormatControls& controls, CommandTargets& commands)
    : editor_(editor), state_(state), controls_(controls), commands_(commands) {}

void SelectionTracking::SyncToolBar() {
  TTextAttributes attrs = editor_->SelAttributes();
  state_.CurrentFontName = attrs.Name();
  state_.CurrentFontSize = attrs.Size();

  const std::string family = FaceToFamily(state_.CurrentFontName.toStdString());
  if (!family.empty()) controls_.cbFontName->setText(QString::fromStdString(family));
  controls_.cbFontSize->setText(QString::fromStdString(SizeName(state_.CurrentFontSize)));

  // Text from a file may be underlined and struck out at once; the shared
  // group then leaves only strike-out down while CurrentStyle keeps both.
  state_.CurrentStyle = attrs.Style();
  controls_.sbBold->setDown(state_.CurrentStyle & fsBold);
  controls_.sbItalic->setDown(state_.CurrentStyle & fsItalic);
  controls_.sbUnderline->setDown(state_.CurrentStyle & fsUnderline);
  controls_.sbStrikeOut->setDown(state_.CurrentStyle & fsStrikeOut);

  // The alignment group is never all up, so a justified paragraph leaves
  // the button that was down.
  state_.CurrentAlignment = editor_->Paragraph().Alignment();
  controls_.sbAlignLeft->setDown(state_.CurrentAlignment == taLeftJustify);
  controls_.sbAlignCenter->setDown(state_.CurrentAlignment == taCenter);
  controls_.sbAlignRight->setDown(state_.CurrentAlignment == taRightJustify);
}

void SelectionTracking::reEditorMouseUp() {
  SyncToolBar();
  if (commands_.window.UpdateStatusBar) commands_.window.UpdateStatusBar();
}

void SelectionTracking::reEditorKeyUp(int key, TShiftState shift) {
  const CommandRow* command = commandForRelease(key, shift);
  auto runIf = [&](OnRelease when) {
    if (command && command->release == when) commands_.runByKey(command->id);
  };

  // New and Open end the document as their buttons do: text selected in it
  // is not taken for an edit first, which would ask to save it again.
  runIf(OnRelease::First);

  // A view command changes nothing, and neither does letting go of the
  // modifiers it was typed with.
  const bool viewOnly = (command && command->view) || (isModifierKey(key) && afterViewKey_);
  afterViewKey_ = viewOnly;

  if (editor_->SelLength() > 0 && !viewOnly) {
    runIf(OnRelease::WithSelection);
    state_.DocumentModified = true;
    if (state_.CurrentFileName.isEmpty()) state_.CurrentFileName = "untitled.rtf";
  }

  runIf(OnRelease::Always);

  if (!isNavigationKey(key) && !viewOnly && shift == 0) state_.DocumentModified = true;
  if (isNavigationKey(key)) SyncToolBar();

  const MainWindowRoutines& window = commands_.window;
  if (window.UpdateCaption) window.UpdateCaption(state_.CurrentFileName);
  if (window.UpdateStatusBar) window.UpdateStatusBar();
  // Within the window only: a find or replace dialog that Ctrl+F or Ctrl+H
  // has just opened takes the keyboard, and the release of a key still held
  // (Ctrl, let go a moment after H) must not take it back before the user
  // types into the dialog. A dialog that was open already is only brought
  // to the front, and the typing goes on here.
  editor_->setFocus();

  // Last: the book panel takes the keyboard when F5 shows it.
  if (command && command->release == OnRelease::Last && heldExactly(*command, key, shift))
    commands_.runByKey(command->id);
}
