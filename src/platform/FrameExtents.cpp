#include "platform/FrameExtents.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWidget>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace quillet {

#if QT_CONFIG(xcb)
namespace {

Display* x11Display() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

bool windowManagerRuns(Display* dpy) {
  const Atom supporting = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", True);
  if (supporting == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool running =
      XGetWindowProperty(dpy, DefaultRootWindow(dpy), supporting, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      count == 1;
  if (data) XFree(data);
  return running;
}

std::optional<QMargins> readExtents(Display* dpy, Window win) {
  const Atom extents = XInternAtom(dpy, "_NET_FRAME_EXTENTS", True);
  if (extents == None) return {};
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::optional<QMargins> m;
  if (XGetWindowProperty(dpy, win, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 32 && count == 4) {
    const auto* v = reinterpret_cast<const long*>(data);  // left, right, top, bottom
    m = QMargins{int(v[0]), int(v[2]), int(v[1]), int(v[3])};
  }
  if (data) XFree(data);
  return m;
}

Window nativeWindow(const QWidget* window) {
  return window && window->windowHandle() ? static_cast<Window>(window->windowHandle()->winId())
                                          : Window(0);
}

}  // namespace
#endif

std::optional<QMargins> askFrameExtents(QWidget* window) {
#if QT_CONFIG(xcb)
  Display* dpy = window ? x11Display() : nullptr;
  if (!dpy || !windowManagerRuns(dpy)) return {};
  const Atom request = XInternAtom(dpy, "_NET_REQUEST_FRAME_EXTENTS", True);
  if (request == None) return {};
  const Window win = static_cast<Window>(window->winId());
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = win;
  e.xclient.message_type = request;
  e.xclient.format = 32;
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XFlush(dpy);
  QElapsedTimer waited;
  waited.start();
  do {
    if (const auto m = readExtents(dpy, win)) return m;
    QThread::msleep(2);
  } while (waited.elapsed() < 250);
#else
  Q_UNUSED(window);
#endif
  return {};
}

std::optional<QMargins> currentFrameExtents(const QWidget* window) {
#if QT_CONFIG(xcb)
  Display* dpy = x11Display();
  const Window win = nativeWindow(window);
  if (!dpy || !win || !window->isVisible() || !windowManagerRuns(dpy)) return {};
  return readExtents(dpy, win);
#else
  Q_UNUSED(window);
  return {};
#endif
}

std::optional<QRect> currentOuterFrame(const QWidget* window) {
#if QT_CONFIG(xcb)
  Display* dpy = x11Display();
  const Window win = nativeWindow(window);
  if (!dpy || !win || !window->isVisible()) return {};
  XWindowAttributes a{};
  if (!XGetWindowAttributes(dpy, win, &a) || a.map_state != IsViewable) return {};
  int x = 0, y = 0;
  Window child = 0;
  if (!XTranslateCoordinates(dpy, win, a.root, 0, 0, &x, &y, &child)) return {};
  const QRect client(x, y, a.width, a.height);
  const QMargins m =
      windowManagerRuns(dpy) ? readExtents(dpy, win).value_or(QMargins()) : QMargins();
  return client.marginsAdded(m);
#else
  Q_UNUSED(window);
  return {};
#endif
}

}  // namespace quillet
