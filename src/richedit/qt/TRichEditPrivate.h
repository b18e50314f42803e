#pragma once
// State of TRichEdit shared by its source files.
#include <QBrush>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QTextCursor>
#include <memory>
#include <vector>

#include "richedit/qt/BackgroundLayout.h"
#include "richedit/qt/LineCounts.h"
#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TextPositions.h"
#include "richedit/qt/WordCounts.h"

/// What the clipboard holds from the last copy, while it holds it.
struct LastCopy {
  bool held = false;
  const QTextDocument* document = nullptr;
  unsigned changes = 0;
  int start = 0, end = 0;  ///< Qt positions of the copied selection
};

namespace quillet {
/// Whether Qt's text control takes the key as typed text: printable text, a
/// tab or a formatting character, but nothing typed with Ctrl or Ctrl+Shift.
bool typesText(const QKeyEvent* e);
}  // namespace quillet

struct TRichEdit::Impl {
  quillet::CharFormat defFormat;  ///< black, default face and size, until the program sets it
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
  /// Words per paragraph, for the word counts.
  quillet::WordCounts words;

  /// The format of the paragraph an Enter starts (setBreakFormatRule).
  BreakFormatRule breakRule;
  /// What typed text shows as (setTypedTextRule).
  TypedTextRule typedRule;
  /// The steps that give typed text back (setTypedTextRule) which Undo has
  /// taken back, each at the number of undo steps below it: Redo of the
  /// typing below one brings the shown text back, so that step follows
  /// with it. An entry leaves when Qt drops its step.
  std::shared_ptr<std::vector<std::pair<const void*, int>>> typedBackUndone =
      std::make_shared<std::vector<std::pair<const void*, int>>>();

  /// Where the text is laid out for (setLayoutDevice); null: the screen,
  /// whose device Qt gave the first layout (screenDevice).
  QPaintDevice* layoutDevice = nullptr;
  QPaintDevice* screenDevice = nullptr;
  bool screenDeviceKnown = false;

  /// Laying out long documents and large edits in the background.
  std::unique_ptr<BackgroundLayout> layout;

  /// An empty document's insertion format is its paragraph's mark, which
  /// Qt keeps outside the undo history (the first block's char format).
  /// Where the caret's format changed so, at `steps` undo steps: the mark
  /// the history holds there, which Undo puts back before it takes back the
  /// step below, and the last one set, which Redo brings back on arriving
  /// there. In the order of `steps`; a new step drops those at or above it.
  struct EmptyMark {
    int steps;
    QTextCharFormat recorded, set;
  };
  std::vector<EmptyMark> emptyMarks;
  /// The entry at the document's present number of undo steps, or null.
  EmptyMark* emptyMarkHere(const QTextDocument& doc);
};
