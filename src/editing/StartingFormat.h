#pragma once
// The format a new window starts with: the default face at the default
// size, black, no style. The main window, the editing tests' stand-in and
// the editor's fuzz target start their editor here; EditorState's current
// format starts as the same values.
#include "document/DocumentModel.h"

class TRichEdit;

/// Black text in the default face and size, no style.
inline quillet::CharFormat startingFormat() {
  return quillet::CharFormat{};
}

/// Gives `editor` the starting format: its font, its default attributes and
/// those at the caret, which goes to the start with nothing selected. The
/// paragraphs keep their alignment.
void applyStartingFormat(TRichEdit& editor);
