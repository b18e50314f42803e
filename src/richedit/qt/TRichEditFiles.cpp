// Whole files through the editing control: RTF with the plain-text fallback
// for opening, RTF for saving.
#include <QFile>

#include "formats/DocumentFile.h"
#include "richedit/qt/TRichEdit.h"

void TRichEdit::LinesLoadFromFile(const QString& path, quillet::LineEnd* textLineEnds) {
  // Read completely before anything is replaced: a failure leaves the
  // document as it was.
  const quillet::Document doc =
      quillet::loadDocumentFile(QFile::encodeName(path).toStdString(), textLineEnds);
  loadDocument(doc);
}

void TRichEdit::LinesSaveToFile(const QString& path) const {
  quillet::saveRtfFile(QFile::encodeName(path).toStdString(), toDocument());
}
