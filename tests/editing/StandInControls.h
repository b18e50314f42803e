#pragma once
// The controls a stand-in for the main window hands the editing wiring: the
// format tool bar's two boxes and its style and alignment buttons, grouped
// as the main window groups them and laid out in a row of `toolBar`, and the
// other command buttons, which only the caller clicks, kept out of the
// layout so that the window can be made as narrow as tests of wrapped lines
// need. Shared by the editing tests' window and the editor's fuzz target.
#include <QHBoxLayout>
#include <QWidget>

#include "editing/EditingWiring.h"
#include "editing/TComboBox.h"
#include "editing/TStatusBar.h"
#include "platform/TSpeedButton.h"
#include "richedit/qt/TRichEdit.h"

inline EditingControls standInControls(QWidget* toolBar, TRichEdit* editor, TStatusBar* statusBar) {
  EditingControls controls;
  controls.editor = editor;
  controls.statusBar = statusBar;
  toolBar->setFixedHeight(30);
  auto* row = new QHBoxLayout(toolBar);
  FormatControls& c = controls.format;
  c.cbFontName = new TComboBox(toolBar);
  c.cbFontName->setItems({"Monospace", "Sans Serif", "Serif"});
  c.cbFontSize = new TComboBox(toolBar);
  c.cbFontSize->setItems({"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large",
                          "H1", "H2", "H3", "H4", "H5", "H6"});
  row->addWidget(c.cbFontName);
  row->addWidget(c.cbFontSize);
  auto button = [&](int group, bool allowAllUp) {
    auto* b = new TSpeedButton(toolBar);
    b->setGroupIndex(group);
    b->setAllowAllUp(allowAllUp);
    row->addWidget(b);
    return b;
  };
  c.sbBold = button(1, true);
  c.sbItalic = button(2, true);
  c.sbUnderline = button(3, true);
  c.sbStrikeOut = button(3, true);
  c.sbAlignLeft = button(5, false);
  c.sbAlignCenter = button(5, false);
  c.sbAlignRight = button(5, false);
  for (TSpeedButton** b : {&controls.sbColor, &controls.sbIndentIncrease, &controls.sbindentDecrease,
                           &controls.sbUndo, &controls.sbSelectAll, &controls.sbCut, &controls.sbCopy,
                           &controls.sbPaste, &controls.sbDelete})
    *b = new TSpeedButton(toolBar);
  return controls;
}
