#pragma once
// State of TRichEdit shared by its source files.
#include <QBrush>
#include <QTextCursor>
#include <QTimer>

#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/LineCounts.h"
#include "richedit/qt/TextPositions.h"

/// What the clipboard holds from the last copy, while it holds it.
struct LastCopy {
  bool held = false;
  const QTextDocument* document = nullptr;
  unsigned changes = 0;
  int start = 0, end = 0;  ///< Qt positions of the copied selection
};

struct TRichEdit::Impl {
  quillet::CharFormat defFormat;  ///< black Arial 10 until the program sets it
  int undoGroupDepth = 0;
  QTextCursor undoGroup;       ///< holds the open edit block of an undo group
  QTextCursor groupSelection;  ///< the selection while an undo group is open
  QBrush highlight, highlightedText;
  /// Counts every change of the document's text or formats; an input event
  /// that moves it changed the document.
  unsigned changes = 0;
  LastCopy lastCopy;
  /// Conversions between program and Qt positions. Edits outside an undo
  /// group reach it through the document's contentsChange; inside a group
  /// the editing operations tell it themselves.
  quillet::PositionMap positions;
  /// Laid-out line numbers for the caret's line and the line count.
  quillet::LineCounts lines;

  // Laying out after a large edit (TRichEditLayout.cpp).
  bool catchingUp = false;         ///< a large edit is being laid out in slices
  bool caretPending = false;       ///< ...and the text up to the caret is not yet
  bool revealCaret = false;        ///< scroll to the caret once it is laid out
  int laidOutTo = 0;               ///< Qt position the slices have laid out to
  QTimer catchUpTimer;             ///< the next slice
  QObject* textControl = nullptr;  ///< Qt's text control, whose caret blink waits
  bool controlHasFocus = false;    ///< what the text control was last told
  Qt::FocusReason heldFocusReason = Qt::OtherFocusReason;
};
