#include "editing/SelectionTracking.h"

#include "editing/CharacterFormatting.h"
#include "editing/EditCommands.h"
#include "editing/ParagraphFormatting.h"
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

constexpr int kF1 = 112, kF5 = 116, kF11 = 122;
constexpr int kPlus = 187, kMinus = 189, kNumPlus = 107, kNumMinus = 109;

/// Keys of the view alone: help, the book panel, full screen, and with
/// Ctrl the zoom.
bool isViewKey(int key, bool ctrl) {
  if (key == kF1 || key == kF5 || key == kF11) return true;
  return ctrl &&
         (key == kPlus || key == kNumPlus || key == kMinus || key == kNumMinus || key == '0');
}

bool isModifierKey(int key) {
  return key == vk::Control || key == vk::Shift || key == vk::Menu;
}

}  // namespace

SelectionTracking::SelectionTracking(TRichEdit* editor, EditorState& state,
                                     const FormatControls& controls,
                                     CharacterFormatting& characterFormatting,
                                     ParagraphFormatting& paragraphFormatting,
                                     EditCommands& editCommands, MainWindowRoutines routines)
    : editor_(editor),
      state_(state),
      controls_(controls),
      characterFormatting_(characterFormatting),
      paragraphFormatting_(paragraphFormatting),
      editCommands_(editCommands),
      routines_(std::move(routines)) {}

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
  if (routines_.UpdateStatusBar) routines_.UpdateStatusBar();
}

void SelectionTracking::flipAndApply(TSpeedButton* button, void (CharacterFormatting::*apply)()) {
  button->setDown(!button->Down());
  (characterFormatting_.*apply)();
}

void SelectionTracking::align(TSpeedButton* button) {
  button->setDown(true);  // releases the other two
  paragraphFormatting_.sbAlignLeftClick();
}

void SelectionTracking::reEditorKeyUp(int key, TShiftState shift) {
  const bool ctrl = shift & ssCtrl;

  // New and Open end the document as their buttons do: text selected in it
  // is not taken for an edit first, which would ask to save it again.
  if (ctrl && key == 'N') run(routines_.NewDocument);
  if (ctrl && key == 'O') run(routines_.OpenDocument);

  // A view command changes nothing, and neither does letting go of the
  // modifiers it was typed with.
  const bool viewOnly = isViewKey(key, ctrl) || (isModifierKey(key) && afterViewKey_);
  afterViewKey_ = viewOnly;

  if (editor_->SelLength() > 0 && !viewOnly) {
    if (ctrl && key == 'X') editCommands_.CutSelection();
    if (ctrl && key == 'C') editCommands_.CopySelection();
    if (ctrl && key == 'V') editCommands_.PasteClipboard();
    state_.DocumentModified = true;
    if (state_.CurrentFileName.isEmpty()) state_.CurrentFileName = "untitled.rtf";
  }

  if (ctrl) {
    switch (key) {
      case 'F':
        run(routines_.ShowFindDialog);
        break;
      case 'H':
        run(routines_.ShowReplaceDialog);
        break;
      case 'B':
        flipAndApply(controls_.sbBold, &CharacterFormatting::ApplyBold);
        break;
      case 'T':
      case 'I':  // the italic key of other programs too
        flipAndApply(controls_.sbItalic, &CharacterFormatting::ApplyItalic);
        break;
      case 'U':
        flipAndApply(controls_.sbUnderline, &CharacterFormatting::ApplyUnderline);
        break;
      case 'K':
        flipAndApply(controls_.sbStrikeOut, &CharacterFormatting::ApplyStrikeOut);
        break;
      case 'S':
        run(routines_.SaveDocument);
        break;
      case 'L':
        align(controls_.sbAlignLeft);
        break;
      case 'E':
        align(controls_.sbAlignCenter);
        break;
      case 'R':
        align(controls_.sbAlignRight);
        break;
      case 'Y':
        editCommands_.RedoEdit();
        break;
      case 'Z':  // Ctrl+Z alone undoes on the press, in the editor
        if (shift & ssShift) editCommands_.RedoEdit();
        break;
      case kPlus:
      case kNumPlus:
        if (routines_.Zoom) routines_.Zoom(+1);
        break;
      case kMinus:
      case kNumMinus:
        if (routines_.Zoom) routines_.Zoom(-1);
        break;
      case '0':
        if (routines_.Zoom) routines_.Zoom(0);
        break;
      default:
        break;
    }
  }

  if (!isNavigationKey(key) && !viewOnly && shift == 0) state_.DocumentModified = true;
  if (isNavigationKey(key)) SyncToolBar();

  if (routines_.UpdateCaption) routines_.UpdateCaption(state_.CurrentFileName);
  if (routines_.UpdateStatusBar) routines_.UpdateStatusBar();
  // Within the window only: a find or replace dialog that Ctrl+F or Ctrl+H
  // has just opened takes the keyboard, and the release of a key still held
  // (Ctrl, let go a moment after H) must not take it back before the user
  // types into the dialog. A dialog that was open already is only brought
  // to the front, and the typing goes on here.
  editor_->setFocus();

  // Last: the book panel takes the keyboard when F5 shows it.
  if (shift == 0) {
    if (key == kF1) run(routines_.ShowHelp);
    if (key == kF5) run(routines_.ToggleBookPanel);
    if (key == kF11) run(routines_.ToggleFullScreen);
  }
}
