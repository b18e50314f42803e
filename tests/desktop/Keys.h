#pragma once
// Keys as a person presses them, through xdotool: a chord is the modifier
// held down, the key pressed and released, the modifier let go, with short
// pauses between; text is typed at a typist's pace.
#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTest>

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

/// Moves the pointer to `global`, waits a moment and clicks there.
inline void clickAt(QPoint global) {
  const QStringList p = at(global);
  xdo({"mousemove", p[0], p[1], "sleep", "0.2", "click", "1"});
}

/// Opens `box`'s list with the mouse and clicks the entry `text`.
inline void pick(QComboBox* box, const QString& text) {
  clickAt(box->mapToGlobal(QPoint(box->width() - 8, box->height() / 2)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); })) << "no list";
  const int row = box->findText(text);
  ASSERT_GE(row, 0) << text.toStdString();
  QAbstractItemView* view = box->view();
  view->scrollTo(box->model()->index(row, 0));
  QApplication::processEvents();
  clickAt(view->viewport()->mapToGlobal(view->visualRect(box->model()->index(row, 0)).center()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }));
}

}  // namespace desktop
