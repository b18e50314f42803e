// Clipboard transfers of the editing control, formatting included: RTF
// (text/rtf), Qt's rich formats and plain text. Pasted rich text goes through
// the document model, so that it arrives with our attributes and in plain
// paragraphs, whatever program produced it.
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "richedit/RtfReader.h"
#include "richedit/RtfWriter.h"
#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TRichEditPrivate.h"
#include "util/Errors.h"

namespace {
const QString kRtfMime = QStringLiteral("text/rtf");
}  // namespace

void TRichEdit::CopyToClipboard() {
  if (!selection().hasSelection()) return;
  QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TRichEdit::CutToClipboard() {
  if (isReadOnly() || !selection().hasSelection()) return;
  CopyToClipboard();
  ClearSelection();
}

void TRichEdit::PasteFromClipboard() {
  if (isReadOnly()) return;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (data && canInsertFromMimeData(data)) insertFromMimeData(data);
}

QMimeData* TRichEdit::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  const QTextCursor c = selection();
  if (!c.hasSelection()) return data;
  data->setHtml(QTextDocumentFragment(c).toHtml());
  QString plain = c.selectedText();  // keeps non-breaking spaces
  plain.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  data->setText(plain);
  addRichTextFormats(data);
  return data;
}

bool TRichEdit::canInsertFromMimeData(const QMimeData* source) const {
  return source->hasFormat(kRtfMime) || QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData* source) {
  if (!source) return;
  quillet::Document model;
  if (readRichFormats(source, model)) {
    QTextCursor c = selection();
    d->positions.forget();
    endEdit([&] {
      quillet::insertDocument(c, model);
      setSelection(c);
    });
  } else {
    if (source->hasText()) setSelText(source->text());
    return;
  }
  if (!LayoutCatchingUp()) ensureCursorVisible();
}

bool TRichEdit::readRichFormats(const QMimeData* source, quillet::Document& out) const {
  if (source->hasFormat(kRtfMime)) {
    const QByteArray bytes = source->data(kRtfMime);
    try {
      quillet::DocumentBuilder builder;
      quillet::readRtf(std::string_view(bytes.constData(), std::size_t(bytes.size())), builder);
      out = std::move(builder.document());
      return true;
    } catch (const quillet::FileError&) {
      // Unreadable RTF: take the clipboard's other formats.
    }
  }
  if (!source->hasHtml()) return false;
  QTextDocument scratch;
  QTextCursor(&scratch).insertFragment(QTextDocumentFragment::fromHtml(source->html(), document()));
  // What the HTML does not say takes the format the paste replaces.
  const quillet::CharFormat fallback = quillet::fromQt(replacementFormat(), d->defFormat);
  out = quillet::readDocument(scratch, 0, -1, fallback);
  quillet::splitLineSeparators(out);
  return true;
}

void TRichEdit::addRichTextFormats(QMimeData* data) const {
  const QTextCursor c = selection();
  const quillet::Document model =
      quillet::readDocument(*document(), c.selectionStart(), c.selectionEnd(), d->defFormat);
  const std::string rtf = quillet::writeRtf(model);
  data->setData(kRtfMime, QByteArray(rtf.data(), qsizetype(rtf.size())));
}
