#pragma once
// Keys as a person presses them, through xdotool: a chord is the modifier
// held down, the key pressed and released, the modifier let go, with short
// pauses between; text is typed at a typist's pace.
#include <QString>
#include <QStringList>

#include "desktop/Desktop.h"

namespace desktop {

/// The xdotool commands of `key` pressed while `modifier` is held.
inline QStringList chordArgs(const QString& modifier, const QString& key) {
  return {"keydown", modifier, "sleep", "0.06", "key",   "--delay",
          "60",      key,      "sleep", "0.06", "keyup", modifier};
}

/// Presses `key` while `modifier` is held ("ctrl", "h").
inline void chord(const QString& modifier, const QString& key) {
  xdo(chordArgs(modifier, key));
}

/// Presses `key` `times` times, a little under a fifth of a second apart.
inline void press(const QString& key, int times = 1) {
  QStringList args{"key", "--delay", "150"};
  for (int i = 0; i < times; ++i) args << key;
  xdo(args);
}

/// Types `text` at about a dozen characters a second.
inline void typeText(const QString& text) {
  xdo({"type", "--delay", "80", text});
}

/// Clicks mouse button `button` on the middle of `w`.
inline void clickOn(const QWidget& w, int button = 1) {
  const QStringList p = at(w.mapToGlobal(w.rect().center()));
  xdo({"mousemove", p[0], p[1], "sleep", "0.1", "click", QString::number(button)});
}

}  // namespace desktop
