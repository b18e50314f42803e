#include "files/InputHold.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace {

/// How often the replay looks again while a dialog is up.
constexpr int kRetryMs = 10;

// A wheel turn that only scrolls a view, which changes nothing of the
// document (with Ctrl it would zoom; over a list it would choose).
bool plainScroll(QObject* receiver, const QWheelEvent* e) {
  if (e->modifiers() != Qt::NoModifier) return false;
  if (qobject_cast<QScrollBar*>(receiver)) return true;
  auto* w = qobject_cast<QWidget*>(receiver);
  auto* area = w ? qobject_cast<QAbstractScrollArea*>(w->parentWidget()) : nullptr;
  return area && area->viewport() == w;
}

}  // namespace

InputHold::InputHold(QObject* parent) : QObject(parent) {
  replayTimer_.setSingleShot(true);
  connect(&replayTimer_, &QTimer::timeout, this, &InputHold::replay);
}

InputHold::~InputHold() {
  if (depth_ > 0) qApp->removeEventFilter(this);
}

void InputHold::hold() {
  if (depth_++ == 0) qApp->installEventFilter(this);
}

void InputHold::release() {
  if (depth_ == 0 || --depth_ > 0) return;
  qApp->removeEventFilter(this);
  // A posted timer: it runs once the command that held has returned.
  if (!keys_.empty() || !closes_.empty()) replayTimer_.start(0);
}

bool InputHold::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
      // Seen first by the window, then (when not kept) by the widget; sent
      // straight to a widget, only by it. Either way it is kept once.
      keys_.push_back(Kept{watched, std::unique_ptr<QEvent>(e->clone())});
      return true;
    case QEvent::Close: {
      auto* w = qobject_cast<QWidget*>(watched);
      if (!w || !w->isWindow()) return false;
      closes_.emplace_back(w);
      e->ignore();
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return watched->isWidgetType();
    case QEvent::MouseMove:
      return watched->isWidgetType() && static_cast<QMouseEvent*>(e)->buttons() != Qt::NoButton;
    case QEvent::Wheel:
      return watched->isWidgetType() && !plainScroll(watched, static_cast<QWheelEvent*>(e));
    default:
      return false;
  }
}

void InputHold::replay() {
  if (depth_ > 0) return;  // a new hold replays when it ends
  if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
    replayTimer_.start(kRetryMs);
    return;
  }
  // Taken out first: a replayed key may start another save, whose own
  // input is kept anew and replayed after these.
  std::vector<Kept> keys = std::move(keys_);
  std::vector<QPointer<QWidget>> closes = std::move(closes_);
  keys_.clear();
  closes_.clear();
  for (const Kept& k : keys) {
    QWidget* target = QApplication::focusWidget();
    if (auto* w = qobject_cast<QWidget*>(k.receiver.data()); !target && w)
      target = w->window()->focusWidget() ? w->window()->focusWidget() : w;
    if (target) QApplication::sendEvent(target, k.event.get());
  }
  for (const QPointer<QWidget>& w : closes)
    if (w) w->close();
  emit replayed();
}
