#include "platform/WindowClass.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace quillet {

namespace {

#if QT_CONFIG(xcb)
Display* x11Display() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}
#endif

/// Gives each top-level window the entry's class as its platform window is made.
class ClassHintSetter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
      if (auto* window = qobject_cast<QWindow*>(watched); window && !window->parent())
        setHint(window->winId());
    }
    return false;
  }

 private:
  static void setHint(WId id) {
#if QT_CONFIG(xcb)
    Display* dpy = x11Display();
    if (!dpy) return;
    QByteArray instance =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLocal8Bit();
    if (instance.isEmpty()) instance = "quillet";
    QByteArray name = kDesktopEntryId;
    XClassHint hint;
    hint.res_name = instance.data();
    hint.res_class = name.data();
    XSetClassHint(dpy, static_cast<Window>(id), &hint);
    XFlush(dpy);
#else
    (void)id;
#endif
  }
};

}  // namespace

void nameWindowsAfterDesktopEntry(QGuiApplication& app) {
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryId));
  app.installEventFilter(new ClassHintSetter(&app));
}

}  // namespace quillet
