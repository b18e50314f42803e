#pragma once
// Character formatting: the family and size boxes, the four style buttons and
// the colour button. Every command changes one field of the current format
// held in EditorState and then writes all four fields (colour, face, size,
// style) to the editor's selection, or to the insertion format at a bare
// caret. Applied to a non-empty selection a command marks the document as
// modified; at a bare caret it changes nothing that is saved.
//
// The main window hands in the editor, its state, the format controls (the
// two boxes and the four style buttons are read here) and the window the
// colour picker is modal over, and routes cbFontNameChange, cbFontSizeChange,
// sbBoldClick... and sbColorClick here. Selection tracking calls the four
// style methods for Ctrl+B, Ctrl+T, Ctrl+U and Ctrl+K.
#include "editing/EditorState.h"
#include "editing/FormatControls.h"
#include "editing/TColorDialog.h"

class TRichEdit;
class QWidget;

class CharacterFormatting {
 public:
  CharacterFormatting(TRichEdit* editor, EditorState& state, const FormatControls& controls,
                      QWidget* dialogParent);

  /// Family box changed: a family name sets the face ("Serif" gives "Times
  /// New Roman"); any other text leaves it. Then applies the format and
  /// gives the editor the focus.
  void cbFontNameChange();
  /// Size box changed: the size of the name, 12 points for any text that is
  /// not a size name ("s", "x"). Then applies the format and gives the editor
  /// the focus.
  void cbFontSizeChange();

  void sbBoldClick() { ApplyBold(); }
  void sbItalicClick() { ApplyItalic(); }
  void sbUnderlineClick() { ApplyUnderline(); }
  void sbStrikeOutClick() { ApplyStrikeOut(); }

  /// Each sets or clears its flag from its button's (already new) down state
  /// and applies the format. Underline down clears strike-out and the other
  /// way round. The focus stays where it is.
  void ApplyBold();
  void ApplyItalic();
  void ApplyUnderline();
  void ApplyStrikeOut();

  /// Does nothing at a bare caret. Otherwise asks for a colour and, unless
  /// cancelled, makes it the current colour and applies the format.
  void sbColorClick();

  /// Writes colour, face, size and style of the current format to the
  /// selection as one undo step.
  void ApplyCurrentFormat();

 private:
  void setStyleFlag(quillet::TFontStyles flag, bool on);

  TRichEdit* editor_;
  EditorState& state_;
  FormatControls controls_;
  TColorDialog colorDialog_;  ///< the window's ColorDialog1
};
