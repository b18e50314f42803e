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

#include "formats/html/HtmlReader.h"
#include "formats/rtf/RtfReader.h"
#include "formats/rtf/RtfWriter.h"
#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TRichEditPrivate.h"
#include "util/Errors.h"

namespace {
const QString kRtfMime = QStringLiteral("text/rtf");
const QString kHtmlMime = QStringLiteral("text/html");

// Qt's HTML of a copied selection is built only when a program asks for it:
// for a whole novel it takes seconds, and pasting here reads the RTF.
class SelectionMimeData : public QMimeData {
 public:
  explicit SelectionMimeData(const QTextCursor& c) : fragment_(c) {}
  bool hasFormat(const QString& mime) const override {
    return (mime == kHtmlMime && !fragment_.isEmpty()) || QMimeData::hasFormat(mime);
  }
  QStringList formats() const override {
    QStringList list = QMimeData::formats();
    if (!fragment_.isEmpty() && !list.contains(kHtmlMime)) list.prepend(kHtmlMime);
    return list;
  }

 protected:
  QVariant retrieveData(const QString& mime, QMetaType type) const override {
    if (mime != kHtmlMime || fragment_.isEmpty()) return QMimeData::retrieveData(mime, type);
    if (html_.isNull()) html_ = fragment_.toHtml();
    return html_;
  }

 private:
  QTextDocumentFragment fragment_;  ///< the selection as it was copied
  mutable QString html_;
};
}  // namespace

void TRichEdit::CopyToClipboard() {
  const QTextCursor c = selection();
  if (!c.hasSelection()) return;
  // The program copies on the key's release as well as on its press: the
  // clipboard that still holds this very selection, unchanged, is kept, for
  // a novel takes a second to copy.
  LastCopy& last = d->lastCopy;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (last.held && last.document == document() && last.changes == d->changes &&
      last.start == c.selectionStart() && last.end == c.selectionEnd())
    return;
  last.held = false;
  clipboard->setMimeData(createMimeDataFromSelection());
  last = {true, document(), d->changes, c.selectionStart(), c.selectionEnd()};
  // Whatever sets the clipboard next (here or in another program) ends it.
  QObject::connect(
      clipboard, &QClipboard::dataChanged, this, [this] { d->lastCopy.held = false; },
      Qt::SingleShotConnection);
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
  const QTextCursor c = selection();
  if (!c.hasSelection()) return new QMimeData;
  auto* data = new SelectionMimeData(c);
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
  // Through the HTML reader's mapping, as an opened page is read (headings
  // in the sizes H1 and H2...); what the HTML does not say takes the format
  // the paste replaces.
  const QByteArray html = source->html().toUtf8();
  const quillet::CharFormat fallback = quillet::fromQt(replacementFormat(), d->defFormat);
  quillet::DocumentBuilder builder;
  quillet::html::readHtmlFragment(std::string_view(html.constData(), std::size_t(html.size())),
                                  builder, fallback);
  out = std::move(builder.document());
  return true;
}

void TRichEdit::addRichTextFormats(QMimeData* data) const {
  const QTextCursor c = selection();
  const quillet::Document model =
      quillet::readDocument(*document(), c.selectionStart(), c.selectionEnd(), d->defFormat);
  const std::string rtf = quillet::writeRtf(model);
  data->setData(kRtfMime, QByteArray(rtf.data(), qsizetype(rtf.size())));
}
