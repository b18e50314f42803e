#include "platform/LockKeys.h"

#include <QGuiApplication>

#if QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

namespace lockkeys {

#if QT_CONFIG(xcb)
namespace {

// Looks an indicator up by its name, so a keymap that puts the lights in an
// unusual order still reads right; falls back to the usual positions (Caps
// Lock first, Num Lock second) when the server does not know the name.
bool indicatorOn(Display* dpy, const char* name, unsigned stateMask, unsigned fallbackBit) {
  const Atom atom = XInternAtom(dpy, name, True);
  if (atom != None) {
    Bool on = False;
    if (XkbGetNamedIndicator(dpy, atom, nullptr, &on, nullptr, nullptr)) return on;
  }
  return (stateMask & fallbackBit) != 0;
}

}  // namespace
#endif

State current() {
  State s;
#if QT_CONFIG(xcb)
  auto* app = qGuiApp;
  // Only the X11 platform shows the user's keyboard; the offscreen platform
  // may hold a display of its own even so.
  if (!app || QGuiApplication::platformName() != QLatin1String("xcb")) return s;
  auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11) return s;
  Display* dpy = x11->display();
  if (!dpy) return s;
  unsigned mask = 0;
  if (XkbGetIndicatorState(dpy, XkbUseCoreKbd, &mask) != Success) mask = 0;
  s.capsLock = indicatorOn(dpy, "Caps Lock", mask, 1u << 0);
  s.numLock = indicatorOn(dpy, "Num Lock", mask, 1u << 1);
#endif
  return s;
}

}  // namespace lockkeys
