#pragma once
// The toggle state of the Caps Lock and Num Lock keys, read from the X
// server's keyboard indicators. Where there is no X server (the offscreen
// platform, a native Wayland session) both read as off.

namespace lockkeys {

struct State {
  bool capsLock = false;
  bool numLock = false;
};

/// The indicators as the keyboard shows them now.
State current();

}  // namespace lockkeys
