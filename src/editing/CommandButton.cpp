#include "editing/CommandButton.h"

#include "platform/TSpeedButton.h"

TSpeedButton* makeCommandButton(QWidget* parent, Command id, const QFont& captionFont) {
  const CommandRow& row = commandRow(id);
  auto* b = new TSpeedButton(parent);
  b->setObjectName(row.button);
  if (row.caption) {
    b->setText(row.caption);
    QFont f = captionFont;
    f.setBold(true);
    if (row.captionStyle & quillet::fsItalic) f.setItalic(true);
    if (row.captionStyle & quillet::fsUnderline) f.setUnderline(true);
    if (row.captionStyle & quillet::fsStrikeOut) f.setStrikeOut(true);
    b->setFont(f);
  } else {
    b->setIcon(glyphIcon(row.glyph));
    b->setIconSize(QSize(20, 20));
  }
  b->setToolTip(commandHint(row));
  b->setAccessibleName(commandSpokenName(row));
  b->setGroupIndex(row.group);
  b->setAllowAllUp(row.allowAllUp);
  return b;
}
