#include "editing/ParagraphFormatting.h"

#include <algorithm>

#include "formats/html/StyleVocabulary.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

using namespace quillet;

namespace {
/// Above this an increase would take the indent past six steps.
constexpr int kMaxIndentBeforeIncrease = 240;
}  // namespace

ParagraphFormatting::ParagraphFormatting(TRichEdit* editor, EditorState& state,
                                         const FormatControls& controls)
    : editor_(editor), state_(state), controls_(controls) {}

void ParagraphFormatting::sbAlignLeftClick() {
  TParaAttributes para = editor_->Paragraph();
  if (controls_.sbAlignLeft->Down()) para.setAlignment(taLeftJustify);
  if (controls_.sbAlignCenter->Down()) para.setAlignment(taCenter);
  if (controls_.sbAlignRight->Down()) para.setAlignment(taRightJustify);
  state_.CurrentAlignment = para.Alignment();
  state_.DocumentModified = true;
}

void ParagraphFormatting::setIndent(int firstIndentPoints) {
  TParaAttributes para = editor_->Paragraph();
  editor_->BeginUndoGroup();
  para.setFirstIndent(firstIndentPoints);
  para.setRightIndent(0);
  editor_->EndUndoGroup();
  state_.DocumentModified = true;
}

void ParagraphFormatting::sbIndentIncreaseClick() {
  const int indent = editor_->Paragraph().FirstIndent();
  if (indent > kMaxIndentBeforeIncrease) return;
  setIndent(indent + IndentStep);
}

void ParagraphFormatting::sbindentDecreaseClick() {
  const int indent = editor_->Paragraph().FirstIndent();
  // An indent from a file that is not a whole number of steps (36 points)
  // stops at 0: the export has no level below 0.
  if (indent <= 0) return;
  setIndent(std::max(0, indent - IndentStep));
}
