// Whole files through the editing control.
#include "richedit/qt/TRichEdit.h"
#include "util/Codepage.h"
#include "util/Errors.h"
#include "util/SafeFile.h"

void TRichEdit::LinesLoadFromFile(const QString& path) {
  // Until the RTF reader joins, every file is read as text.
  const std::string bytes = quillet::readWholeFile(path.toStdString());
  setText(QString::fromStdString(quillet::cp1252ToUtf8(bytes)));
}

void TRichEdit::LinesSaveToFile(const QString& path) const {
  throw quillet::cannotCreate(path.toStdString());
}
