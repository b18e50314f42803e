#include "editing/StartingFormat.h"

#include <QFont>

#include "richedit/qt/TRichEdit.h"

void applyStartingFormat(TRichEdit& editor) {
  const quillet::CharFormat start = startingFormat();
  QFont font(QString::fromStdString(start.name));
  font.setPointSize(start.points());
  editor.setFont(font);
  editor.DefAttributes().setFormat(start);
  editor.setSelStart(0);
  editor.setSelLength(0);
  editor.SelAttributes().Assign(editor.DefAttributes());
}
