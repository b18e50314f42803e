#include "editing/CharacterFormatting.h"

#include "editing/TComboBox.h"
#include "formats/html/StyleVocabulary.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

using namespace quillet;

CharacterFormatting::CharacterFormatting(TRichEdit* editor, EditorState& state,
                                         const FormatControls& controls, QWidget* dialogParent)
    : editor_(editor), state_(state), controls_(controls), colorDialog_(dialogParent) {}

void CharacterFormatting::cbFontNameChange() {
  const std::string face = FamilyToFace(controls_.cbFontName->Text().toStdString());
  if (!face.empty()) state_.CurrentFontName = QString::fromStdString(face);
  ApplyCurrentFormat();
  editor_->setFocus();
}

void CharacterFormatting::cbFontSizeChange() {
  state_.CurrentFontSize = SizeFromName(controls_.cbFontSize->Text().toStdString());
  ApplyCurrentFormat();
  editor_->setFocus();
}

void CharacterFormatting::setStyleFlag(TFontStyles flag, bool on) {
  if (on)
    state_.CurrentStyle |= flag;
  else
    state_.CurrentStyle &= TFontStyles(~flag);
}

void CharacterFormatting::ApplyBold() {
  setStyleFlag(fsBold, controls_.sbBold->Down());
  ApplyCurrentFormat();
}

void CharacterFormatting::ApplyItalic() {
  setStyleFlag(fsItalic, controls_.sbItalic->Down());
  ApplyCurrentFormat();
}

void CharacterFormatting::ApplyUnderline() {
  const bool down = controls_.sbUnderline->Down();
  setStyleFlag(fsUnderline, down);
  if (down) setStyleFlag(fsStrikeOut, false);
  ApplyCurrentFormat();
}

void CharacterFormatting::ApplyStrikeOut() {
  const bool down = controls_.sbStrikeOut->Down();
  setStyleFlag(fsStrikeOut, down);
  if (down) setStyleFlag(fsUnderline, false);
  ApplyCurrentFormat();
}

void CharacterFormatting::sbColorClick() {
  if (editor_->SelLength() == 0) return;
  if (!colorDialog_.Execute()) return;
  state_.CurrentColor = colorDialog_.Color();
  ApplyCurrentFormat();
}

void CharacterFormatting::ApplyCurrentFormat() {
  CharFormat f;
  f.color = state_.CurrentColor;
  f.name = state_.CurrentFontName.toStdString();
  f.setPoints(state_.CurrentFontSize);
  f.style = state_.CurrentStyle;
  editor_->SelAttributes().setFormat(f);
  // Formatting text is a change the user would lose by closing unsaved; the
  // insertion format at a bare caret is not saved with the document.
  if (editor_->SelLength() > 0) state_.DocumentModified = true;
}
