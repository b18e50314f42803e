// The user's input events and the focus, around the background layout of
// long documents and large edits (BackgroundLayout): input that may edit
// completes the layout first, and while the text up to the caret is not
// laid out the text control measures no caret.
#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QTextDocument>

#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TRichEditPrivate.h"

bool TRichEdit::LayoutCatchingUp() const {
  return d->layout->catchingUp();
}

void TRichEdit::endEdit(const std::function<void()>& edit) {
  if (d->undoGroupDepth > 0) return edit();  // the group's end reports the change
  d->layout->endEdit(edit);
}

void TRichEdit::beforeInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      d->layout->complete();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      d->layout->keepView();  // the click places the caret where the user looks
      break;
    default:
      break;
  }
}

bool TRichEdit::event(QEvent* e) {
  return handleInput(e, [&] { return QTextEdit::event(e); });
}

bool TRichEdit::viewportEvent(QEvent* e) {
  return handleInput(e, [&] { return QTextEdit::viewportEvent(e); });
}

template <class Handle>
bool TRichEdit::handleInput(QEvent* e, Handle handle) {
  const QEvent::Type type = e->type();
  beforeInput(type);
  const unsigned changes = d->changes;
  const int caretBefore = textCursor().position();
  const bool handled = handle();
  afterInput(type, changes);
  if (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
      type == QEvent::MouseButtonDblClick)
    keepWholeCharacters(caretBefore);
  return handled;
}

void TRichEdit::keepWholeCharacters(int caretBefore) {
  if (d->undoGroupDepth > 0) return;
  const QTextDocument& doc = *document();
  const auto halved = [&doc](int q) { return quillet::insideSurrogatePair(doc, q); };
  QTextCursor c = textCursor();
  int pos = c.position(), anchor = c.anchor();
  if (!halved(pos) && !halved(anchor)) return;
  // The caret goes on past the character the way it went; a selection takes
  // the whole character at its other end.
  const bool selected = pos != anchor;
  if (halved(pos)) pos += pos > caretBefore ? 1 : -1;
  if (!selected)
    anchor = pos;
  else if (halved(anchor))
    anchor += anchor < pos ? -1 : 1;
  c.setPosition(anchor);
  c.setPosition(pos, QTextCursor::KeepAnchor);
  setTextCursor(c);
}

void TRichEdit::afterInput(QEvent::Type type, unsigned changesBefore) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:  // the middle button pastes on release
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:  // a drag started here may move the text away
    case QEvent::Drop:
    case QEvent::InputMethod:
      if (d->changes != changesBefore) emit changedByMouseOrInputMethod();
      break;
    default:
      break;
  }
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (d->layout->caretPending() &&
      (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle))
    return QRectF(0, 0, 1, fontMetrics().height());
  return QTextEdit::inputMethodQuery(query);
}

void TRichEdit::focusInEvent(QFocusEvent* e) {
  // The text control hears of it once the layout has caught up.
  if (d->layout->holdFocus(e)) return QAbstractScrollArea::focusInEvent(e);
  QTextEdit::focusInEvent(e);
}

void TRichEdit::focusOutEvent(QFocusEvent* e) {
  if (d->layout->holdFocus(e)) return QAbstractScrollArea::focusOutEvent(e);
  QTextEdit::focusOutEvent(e);
}
