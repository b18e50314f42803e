// The HTML export of the open document, as the save command's HTML kinds
// write it.
#include "app/DocumentFiles.h"
#include "html/HtmlWriter.h"
#include "html/qt/Properties01.h"
#include "richedit/qt/TRichEdit.h"
#include "util/Errors.h"
#include "util/ByteSink.h"
#include "util/SafeFile.h"

QString DocumentFiles::htmlFileName(const QString& name) {
  if (name.isEmpty()) return QString();
  if (name.endsWith(".html", Qt::CaseInsensitive)) return name;
  const int dot = name.lastIndexOf('.');
  if (dot < 0) return name + ".htm";
  return name.left(dot) + ".htm";
}

void DocumentFiles::WriteHTML() {
  const int savedStart = reEditor_->SelStart();
  reEditor_->setHideSelection(true);
  reEditor_->setReadOnly(true);
  reEditor_->setVisible(false);

  // Whatever happens while writing, the editor comes back as the user left
  // it: visible, editable, with a caret at the old selection start.
  struct Restore {
    TRichEdit* e;
    int start;
    ~Restore() {
      e->setSelStart(start);
      e->setSelLength(0);
      e->setHideSelection(false);
      e->setReadOnly(false);
      e->setVisible(true);
      e->setFocus();
    }
  } restore{reEditor_, savedStart};

  const QString name = htmlFileName(state_.CurrentFileName);
  if (name.isEmpty()) throw quillet::cannotCreate(currentFolder_.toUtf8().toStdString());

  // Streamed straight into the file; the file replaces an old one only once
  // it is complete.
  quillet::SafeFileWriter file((currentFolder_ + name).toUtf8().toStdString());
  quillet::FileSink sink(file);
  quillet::HtmlLastFormat last;
  quillet::writeHtml(reEditor_->toDocument(), HTMLTitle.toUtf8().toStdString(), sink, &last);

  // The tags describe the document's last character; it becomes the current
  // format, as it would have while the tags were built.
  state_.CurrentColor = last.format.color;
  state_.CurrentFontName = QString::fromStdString(last.format.name);
  state_.CurrentFontSize = last.format.points();
  state_.CurrentStyle = last.format.style;
  state_.CurrentAlignment = last.alignment;

  file.commit();
}
