#include "search/KeysBeforeActivation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

/// Long enough for a loaded window manager, short enough that keys go back
/// to the document should it never activate the dialog.
constexpr int kLimitMs = 1000;

/// Set while a key is handed on: another dialog opening at the same time
/// must not hand it on again.
bool handingOn = false;

}  // namespace

KeysBeforeActivation::KeysBeforeActivation(QWidget* dialog, QWidget* field)
    : QObject(dialog), dialog_(dialog), field_(field) {
  limit_.setSingleShot(true);
  limit_.setInterval(kLimitMs);
  connect(&limit_, &QTimer::timeout, this, [this] { stop(); });
}

KeysBeforeActivation::~KeysBeforeActivation() {
  stop();
}

void KeysBeforeActivation::start() {
  if (dialog_->isActiveWindow()) return;
  if (!watching_) qApp->installEventFilter(this);
  watching_ = true;
  limit_.start();
}

void KeysBeforeActivation::stop() {
  if (watching_) qApp->removeEventFilter(this);
  watching_ = false;
  limit_.stop();
}

bool KeysBeforeActivation::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (receiver == dialog_ && (type == QEvent::Hide || type == QEvent::WindowActivate)) {
    stop();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(receiver);
  // Only keys for the window the dialog belongs to: another dialog keeps its own.
  const QWidget* owner = dialog_->parentWidget() ? dialog_->parentWidget()->window() : nullptr;
  if (handingOn || !widget || !field_ || widget->window() != owner || !dialog_->isVisible())
    return false;
  if (dialog_->isActiveWindow()) {
    stop();
    return false;
  }
  const auto* key = static_cast<QKeyEvent*>(event);
  QKeyEvent copy(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                 key->count());
  handingOn = true;
  QCoreApplication::sendEvent(field_, &copy);
  handingOn = false;
  return true;
}
