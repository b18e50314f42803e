#pragma once
// State of TRichEdit shared by its source files.
#include <QBrush>
#include <QTextCursor>

#include "richedit/qt/TRichEdit.h"

struct TRichEdit::Impl {
  quillet::CharFormat defFormat;  ///< black Arial 10 until the program sets it
  int undoGroupDepth = 0;
  QTextCursor undoGroup;       ///< holds the open edit block of an undo group
  QTextCursor groupSelection;  ///< the selection while an undo group is open
  QBrush highlight, highlightedText;
};
