#include "richedit/qt/BackgroundLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>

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

BackgroundLayout::BackgroundLayout(QTextEdit& view, std::function<void(QFocusEvent*)> tellFocus)
    : view_(view), tellFocus_(std::move(tellFocus)) {
  timer_.setSingleShot(true);
  timer_.setInterval(0);
  connect(&timer_, &QTimer::timeout, this, &BackgroundLayout::step);
  // The user scrolling the view decides what it shows.
  connect(view_.verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          &BackgroundLayout::keepView);
  for (QObject* child : view_.children()) {
    if (child->inherits("QWidgetTextControl")) {
      textControl_ = child;
      child->installEventFilter(this);
    }
  }
}

BackgroundLayout::~BackgroundLayout() {
  if (textControl_) textControl_->removeEventFilter(this);
}

void BackgroundLayout::endEdit(const std::function<void()>& edit) {
  QTextDocument* doc = view_.document();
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
  start(true);
}

void BackgroundLayout::documentLoaded() {
  // Anything that asks for the line count or a caret far down would lay
  // all of a novel out at once; it is laid out in slices instead.
  if (view_.document()->characterCount() > kLayOutAtOnce) start(false);
}

void BackgroundLayout::relayout() {
  QTextDocument* doc = view_.document();
  stop();
  doc->setLayoutEnabled(false);
  doc->setLayoutEnabled(true);  // Qt lays out from the top again
  if (doc->characterCount() > kLayOutAtOnce)
    start(true);
  else
    view_.ensureCursorVisible();
}

void BackgroundLayout::start(bool reveal) {
  view_.document()->documentLayout()->installEventFilter(this);
  catchingUp_ = true;
  caretPending_ = true;
  revealCaret_ = reveal;
  laidOutTo_ = 0;
  timer_.start();
}

void BackgroundLayout::step() {
  if (!catchingUp_) return;
  QTextDocument* doc = view_.document();
  QAbstractTextDocumentLayout* layout = doc->documentLayout();
  // The text up to the caret first, then the rest.
  const QTextBlock target =
      caretPending_ ? doc->findBlock(view_.textCursor().position()) : doc->lastBlock();
  const int goal = target.position() + target.length();
  // Qt starts over when the view's width changes: so do the slices.
  if (laidOutTo_ > 0 && !laidOut(doc->findBlock(laidOutTo_ - 1))) laidOutTo_ = 0;
  QElapsedTimer clock;
  clock.start();
  while (laidOutTo_ < goal) {
    if (clock.elapsed() >= kSliceMs) return timer_.start();
    const QTextBlock b = doc->findBlock(std::min(laidOutTo_ + kStepChars, target.position()));
    layout->blockBoundingRect(b);
    laidOutTo_ = b.position() + b.length();
  }
  if (!caretPending_) return stop();
  caretLaidOut(revealCaret_);
  timer_.start();
}

void BackgroundLayout::caretLaidOut(bool reveal) {
  if (!caretPending_) return;
  caretPending_ = false;
  QTextDocument* doc = view_.document();
  doc->documentLayout()->blockBoundingRect(doc->findBlock(view_.textCursor().position()));
  syncControlFocus();
  if (reveal) view_.ensureCursorVisible();
}

void BackgroundLayout::stop() {
  if (!catchingUp_) return;
  caretLaidOut(false);
  catchingUp_ = false;
  timer_.stop();
  view_.document()->documentLayout()->removeEventFilter(this);
  emit caughtUp();
}

void BackgroundLayout::complete() {
  QTextDocument* doc = view_.document();
  if (!laidOut(doc->lastBlock())) {
    doc->documentLayout()->documentSize();  // lays out whatever Qt has not yet
    if (!laidOut(doc->lastBlock())) {
      // Qt took its layout for complete too early: lay it all out again.
      doc->setLayoutEnabled(false);
      doc->setLayoutEnabled(true);
      doc->documentLayout()->documentSize();
    }
  }
  stop();
}

void BackgroundLayout::syncControlFocus() {
  if (view_.hasFocus() == controlHasFocus_) return;
  QFocusEvent e(view_.hasFocus() ? QEvent::FocusIn : QEvent::FocusOut, heldFocusReason_);
  tellFocus_(&e);
}

bool BackgroundLayout::holdFocus(const QFocusEvent* e) {
  if (caretPending_) {
    heldFocusReason_ = e->reason();
    return true;
  }
  controlHasFocus_ = e->type() == QEvent::FocusIn;
  return false;
}

bool BackgroundLayout::eventFilter(QObject* watched, QEvent* e) {
  // The caret's blink measures the caret; the layout's own steps wait.
  return catchingUp_ && e->type() == QEvent::Timer &&
         ((caretPending_ && watched == textControl_) ||
          watched == view_.document()->documentLayout());
}
