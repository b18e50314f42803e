#include "platform/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>

#include "platform/FrameExtents.h"

namespace quillet {

namespace {

constexpr const char* kFrameProperty = "quilletFrameMargins";

bool framedNow(const QWidget* w) {
  return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed();
}

// Placement that waits for the window manager's frame. One per window: a
// later placement replaces an earlier one that has not run yet.
class FramePlacer : public QObject {
 public:
  FramePlacer(QWidget* window, std::function<void()> place)
      : QObject(window), window_(window), place_(std::move(place)) {
    setObjectName("quilletFramePlacer");
    window->installEventFilter(this);
    watchHandle();
  }
  void replace(std::function<void()> place) { place_ = std::move(place); }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == window_ && e->type() == QEvent::Show) watchHandle();
    if (watched == handle_ && e->type() == QEvent::Expose && handle_->isExposed() && window_) {
      // After the window's own handling of the exposure, which is when the
      // window manager's frame has been read.
      QPointer<FramePlacer> self(this);
      QMetaObject::invokeMethod(
          this,
          [self] {
            if (!self || !self->place_ || !self->window_ || !framedNow(self->window_)) return;
            auto place = std::move(self->place_);
            QWidget* w = self->window_;
            self->setObjectName(QString());  // a new placement starts afresh
            self->deleteLater();
            frameMargins(w);  // remembers the frame
            place();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void watchHandle() {
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (!handle || handle == handle_) return;
    handle_ = handle;
    handle_->installEventFilter(this);
  }

  QPointer<QWidget> window_;
  QPointer<QWindow> handle_;
  std::function<void()> place_;
};

QMargins marginsOf(const QWidget* w) {
  const QRect outer = w->frameGeometry();
  const QRect inner = w->geometry();
  return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                  outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

long long distance2(QPoint a, QPoint b) {
  const long long dx = a.x() - b.x(), dy = a.y() - b.y();
  return dx * dx + dy * dy;
}

}  // namespace

QMargins frameMargins(const QWidget* window) {
  if (!window) return {};
  if (framedNow(window)) {
    // The window system's own answer: Qt's can be stale, read before the
    // window manager framed the window.
    const QMargins m = currentFrameExtents(window).value_or(marginsOf(window));
    // Kept for the times the window is hidden, when the window manager has
    // taken its frame away.
    const_cast<QWidget*>(window)->setProperty(kFrameProperty, QVariant::fromValue(m));
    return m;
  }
  const QVariant kept = window->property(kFrameProperty);
  if (kept.isValid()) return kept.value<QMargins>();
  // Not framed yet: the window manager frames the program's windows alike.
  const QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  if (owner && owner != window && frameKnown(owner)) return frameMargins(owner);
  for (const QWidget* other : QApplication::topLevelWidgets())
    if (other != window && framedNow(other) && !marginsOf(other).isNull()) return marginsOf(other);
  // The first window of all: the window manager is asked.
  if (const auto asked = askFrameExtents(const_cast<QWidget*>(window))) {
    const_cast<QWidget*>(window)->setProperty(kFrameProperty, QVariant::fromValue(*asked));
    return *asked;
  }
  return {};
}

bool frameKnown(const QWidget* window) {
  return window && (framedNow(window) || window->property(kFrameProperty).isValid());
}

QSize outerSize(const QWidget* window) {
  if (!window) return {};
  return window->size().grownBy(frameMargins(window));
}

void moveFrame(QWidget* window, QPoint topLeft) {
  if (!window) return;
  QWindow* handle = window->windowHandle();
  if (!handle || !window->isVisible()) {
    window->move(topLeft);  // the window manager will put the frame there
    return;
  }
  // The inner window goes where the frame leaves it.
  const QMargins m = frameMargins(window);
  handle->setGeometry(QRect(topLeft + QPoint(m.left(), m.top()), handle->geometry().size()));
}

QRect outerGeometry(const QWidget* window) {
  if (!window) return {};
  return currentOuterFrame(window).value_or(window->frameGeometry());
}

bool windowPositionsKnown() {
  return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void setOuterGeometry(QWidget* window, const QRect& outer) {
  if (!window) return;
  QPointer<QWidget> w(window);
  placeWhenFramed(window, [w, outer] {
    if (!w) return;
    const QMargins m = frameMargins(w);
    w->resize(outer.size().shrunkBy(m));
    moveFrame(w, outer.topLeft());
  });
}

void placeWhenFramed(QWidget* window, const std::function<void()>& place) {
  if (!window) return;
  place();
  auto* placer = window->findChild<FramePlacer*>("quilletFramePlacer", Qt::FindDirectChildrenOnly);
  if (framedNow(window)) {
    delete placer;
    return;
  }
  if (placer)
    placer->replace(place);
  else
    new FramePlacer(window, place);
}

QRect reachableBounds(const QRect& outer, int titleHeight, const std::vector<QRect>& screens) {
  if (screens.empty() || outer.isEmpty()) return outer;
  const QRect title(outer.left(), outer.top(), outer.width(), std::max(1, titleHeight));
  const int enough = std::min(64, outer.width());
  for (const QRect& s : screens) {
    const QRect seen = s.intersected(title);
    if (seen.height() == title.height() && seen.width() >= enough && outer.width() <= s.width() &&
        outer.height() <= s.height())
      return outer;
  }
  // The nearest screen: the one showing most of the window, else the one
  // whose centre is closest.
  const QRect* nearest = nullptr;
  long long best = -1;
  for (const QRect& s : screens) {
    const QRect seen = s.intersected(outer);
    const long long area =
        seen.isEmpty() ? 0 : static_cast<long long>(seen.width()) * seen.height();
    if (area > best) best = area, nearest = &s;
  }
  if (best == 0) {
    long long closest = LLONG_MAX;
    for (const QRect& s : screens)
      if (const long long d = distance2(s.center(), outer.center()); d < closest)
        closest = d, nearest = &s;
  }
  const QRect& s = *nearest;
  const QSize size(std::min(outer.width(), s.width()), std::min(outer.height(), s.height()));
  const int left = std::clamp(outer.left(), s.left(), s.left() + s.width() - size.width());
  const int top = std::clamp(outer.top(), s.top(), s.top() + s.height() - size.height());
  return QRect(QPoint(left, top), size);
}

std::vector<QRect> availableScreenAreas(const QWidget* window) {
  // Only the screens of the window's own desktop share its coordinates.
  const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  std::vector<QRect> areas;
  if (!screen) return areas;
  for (const QScreen* s : screen->virtualSiblings()) areas.push_back(s->availableGeometry());
  return areas;
}

}  // namespace quillet
