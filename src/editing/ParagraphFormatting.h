#pragma once
// Paragraph formatting: the three alignment buttons and the two indent
// buttons. They act on every paragraph the selection touches (the caret's
// paragraph at a bare caret). Indents move the first-line indent in steps of
// IndentStep between 0 and 288 points; the decrease never goes below 0.
//
// The main window hands in the editor, its state and the format controls
// (the three alignment buttons are read here), and routes the click of all
// three alignment buttons to sbAlignLeftClick and the indent buttons to
// sbIndentIncreaseClick and sbindentDecreaseClick.
#include "editing/EditorState.h"
#include "editing/FormatControls.h"

class TRichEdit;

class ParagraphFormatting {
 public:
  ParagraphFormatting(TRichEdit* editor, EditorState& state, const FormatControls& controls);

  /// Sets the alignment of the button that is down, stores it as the
  /// current alignment and marks the document as modified.
  void sbAlignLeftClick();
  /// Adds one step to the first-line indent and clears the right indent; does
  /// nothing when the indent is above 240 points.
  void sbIndentIncreaseClick();
  /// Takes one step off the first-line indent, stopping at 0, and clears the
  /// right indent; does nothing when the indent is 0 or less.
  void sbindentDecreaseClick();

 private:
  void setIndent(int firstIndentPoints);

  TRichEdit* editor_;
  EditorState& state_;
  FormatControls controls_;
};
