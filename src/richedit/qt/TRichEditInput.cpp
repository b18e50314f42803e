// Layout after large edits. Qt lays out a change to the document at once:
// the changed text, and before it whatever its background layout of a loaded
// document has not reached yet. After a change that spans much of a long
// document (a Replace All over a novel) the window would freeze for as long
// as that takes. Such a change is laid out like a freshly loaded document
// instead: Qt starts again from the top, the text up to the caret is laid
// out in short slices between events, and once the caret is reached the view
// scrolls to it; then the rest follows in slices too. Qt's own background
// steps wait meanwhile: they grow to 200,000 characters, far longer than a
// slice.
//
// Meanwhile the caret may lie in text without a layout. Qt's text control
// lays out everything before the caret whenever it measures the caret: when
// the caret blinks, when the control gains or loses the focus, when an input
// method asks where the caret is. These wait until the text up to the caret
// is laid out.
//
// Qt (6.4) must not see an edit while its layout is incomplete: it lays out
// the changed text, then takes the blocks after it, which have no layout
// yet, for laid out with no height, and ends there; the rest of the text
// would never show. So an edit of the text made here while the layout is
// incomplete starts the layout afresh as well. A format change, which
// leaves the view where it is, and input of the user's that may edit (a key,
// an input method, a drop, the context menu) first complete the layout at
// once, as the program's next refresh of the line count would anyway.
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "richedit/qt/TRichEdit.h"
#include "richedit/qt/TRichEditPrivate.h"

namespace {

/// Text Qt may lay out at once when an edit ends (some 15 ms).
constexpr int kLayOutAtOnce = 100'000;
/// A slice of background layout lasts about this long...
constexpr qint64 kSliceMs = 15;
/// ...and goes on in steps of this many characters.
constexpr int kStepChars = 16'384;

bool laidOut(const QTextBlock& b) {
  return b.isValid() && b.layout() && b.layout()->lineCount() > 0;
}

// Whether a change the document reports is better laid out afresh in the
// background: Qt would lay out much text for it at once, or it would leave
// the blocks after the change without layout. Blocks are laid out from the
// top, so the layout is complete when the last block has one.
bool layOutAfresh(const QTextDocument& doc, int from, int removed, int added) {
  if (std::max(removed, added) > kLayOutAtOnce) return true;
  if (laidOut(doc.lastBlock())) return false;
  if (doc.findBlock(from + added).next().isValid()) return true;
  // At the end: Qt lays out everything up to the change.
  return from > kLayOutAtOnce && !laidOut(doc.findBlock(from - kLayOutAtOnce));
}

}  // namespace

void TRichEdit::setUpCatchUp() {
  d->catchUpTimer.setSingleShot(true);
  d->catchUpTimer.setInterval(0);
  connect(&d->catchUpTimer, &QTimer::timeout, this, [this] { catchUpStep(); });
  // The user scrolling the view decides what it shows.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this] { d->revealCaret = false; });
  for (QObject* child : children()) {
    if (child->inherits("QWidgetTextControl")) {
      d->textControl = child;
      child->installEventFilter(this);
    }
  }
}

bool TRichEdit::LayoutCatchingUp() const {
  return d->catchingUp;
}

void TRichEdit::endEdit(const std::function<void()>& edit) {
  if (d->undoGroupDepth > 0) return edit();  // the group's end reports the change
  QTextDocument* doc = document();
  bool afresh = false;
  // The document reports a change before its layout hears of it.
  const QMetaObject::Connection watch =
      connect(doc, &QTextDocument::contentsChange, this, [&](int from, int removed, int added) {
        if (afresh || !doc->isLayoutEnabled() || !layOutAfresh(*doc, from, removed, added)) return;
        doc->setLayoutEnabled(false);
        afresh = true;
      });
  edit();
  disconnect(watch);
  if (!afresh) return;
  doc->setLayoutEnabled(true);  // Qt lays out from the top again
  startCatchingUp(true);
}

void TRichEdit::layOutLoadedDocument() {
  // Anything that asks for the line count or a caret far down would lay
  // all of a novel out at once; it is laid out in slices instead.
  if (document()->characterCount() > kLayOutAtOnce) startCatchingUp(false);
}

void TRichEdit::startCatchingUp(bool reveal) {
  document()->documentLayout()->installEventFilter(this);
  d->catchingUp = true;
  d->caretPending = true;
  d->revealCaret = reveal;
  d->laidOutTo = 0;
  d->catchUpTimer.start();
}

void TRichEdit::catchUpStep() {
  if (!d->catchingUp) return;
  QTextDocument* doc = document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  // The text up to the caret first, then the rest.
  const QTextBlock target =
      d->caretPending ? doc->findBlock(textCursor().position()) : doc->lastBlock();
  const int goal = target.position() + target.length();
  // Qt starts over when the view's width changes: so do the slices.
  if (d->laidOutTo > 0 && !laidOut(doc->findBlock(d->laidOutTo - 1))) d->laidOutTo = 0;
  QElapsedTimer clock;
  clock.start();
  while (d->laidOutTo < goal) {
    if (clock.elapsed() >= kSliceMs) return d->catchUpTimer.start();
    const QTextBlock b = doc->findBlock(std::min(d->laidOutTo + kStepChars, target.position()));
    layout->blockBoundingRect(b);
    d->laidOutTo = b.position() + b.length();
  }
  if (!d->caretPending) return layoutDone();
  caretLaidOut(d->revealCaret);
  d->catchUpTimer.start();
}

void TRichEdit::caretLaidOut(bool reveal) {
  if (!d->caretPending) return;
  d->caretPending = false;
  QTextDocument* doc = document();
  doc->documentLayout()->blockBoundingRect(doc->findBlock(textCursor().position()));
  syncControlFocus();
  if (reveal) ensureCursorVisible();
}

void TRichEdit::layoutDone() {
  if (!d->catchingUp) return;
  caretLaidOut(false);
  d->catchingUp = false;
  d->catchUpTimer.stop();
  document()->documentLayout()->removeEventFilter(this);
  emit layoutCaughtUp();
}

void TRichEdit::completeLayout() {
  QTextDocument* doc = document();
  if (!laidOut(doc->lastBlock())) {
    doc->documentLayout()->documentSize();  // lays out whatever Qt has not yet
    if (!laidOut(doc->lastBlock())) {
      // Qt took its layout for complete too early: lay it all out again.
      doc->setLayoutEnabled(false);
      doc->setLayoutEnabled(true);
      doc->documentLayout()->documentSize();
    }
  }
  layoutDone();
}

void TRichEdit::syncControlFocus() {
  if (hasFocus() == d->controlHasFocus) return;
  QFocusEvent e(hasFocus() ? QEvent::FocusIn : QEvent::FocusOut, d->heldFocusReason);
  if (hasFocus())
    focusInEvent(&e);
  else
    focusOutEvent(&e);
}

void TRichEdit::beforeInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      completeLayout();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      d->revealCaret = false;  // the click places the caret where the user looks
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
  const bool handled = handle();
  afterInput(type, changes);
  return handled;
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

bool TRichEdit::eventFilter(QObject* watched, QEvent* e) {
  // The caret's blink measures the caret; the layout's own steps wait.
  if (d->catchingUp && e->type() == QEvent::Timer &&
      ((d->caretPending && watched == d->textControl) || watched == document()->documentLayout()))
    return true;
  return QTextEdit::eventFilter(watched, e);
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (d->caretPending && (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle))
    return QRectF(0, 0, 1, fontMetrics().height());
  return QTextEdit::inputMethodQuery(query);
}

void TRichEdit::focusInEvent(QFocusEvent* e) {
  if (d->caretPending) {
    // The text control hears of it once the layout has caught up.
    d->heldFocusReason = e->reason();
    return QAbstractScrollArea::focusInEvent(e);
  }
  d->controlHasFocus = true;
  QTextEdit::focusInEvent(e);
}

void TRichEdit::focusOutEvent(QFocusEvent* e) {
  if (d->caretPending) {
    d->heldFocusReason = e->reason();
    return QAbstractScrollArea::focusOutEvent(e);
  }
  d->controlHasFocus = false;
  QTextEdit::focusOutEvent(e);
}
