#pragma once
// The tool bar's pictures, drawn at start-up: 24 by 24 pixels each. A
// command's row (CommandTable.h) names its button's picture.
#include <QIcon>

enum class Glyph {
  New,
  Open,
  Save,
  Undo,
  Find,
  Replace,
  Properties,
  SelectAll,
  Cut,
  Copy,
  Paste,
  Delete,
  About,
  Color,
  AlignLeft,
  AlignCenter,
  AlignRight,
  IndentIncrease,
  IndentDecrease,
  None  ///< a button with a caption instead
};

QIcon glyphIcon(Glyph g);
