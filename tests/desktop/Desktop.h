#pragma once
// Helpers of the real-desktop tests: real X input through xdotool, and
// waiting for the window manager. The tests run on an Xvfb screen with
// openbox (tests/desktop/desktop-session); every wait is on a condition.
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace desktop {

/// Runs xdotool with `args` while the program goes on handling its events
/// (a drag started by the input runs its own event loop meanwhile).
inline void xdo(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  ASSERT_TRUE(p.waitForStarted()) << "xdotool is missing";
  QElapsedTimer t;
  t.start();
  while (p.state() != QProcess::NotRunning && t.elapsed() < 20000) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    p.waitForFinished(5);
  }
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QApplication::processEvents();
}

/// A screen point as xdotool's arguments.
inline QStringList at(QPoint global) {
  return {QString::number(global.x()), QString::number(global.y())};
}

/// The window's outer frame as the X server has it: the client window's
/// place on the screen grown by the frame the window manager announces.
inline QRect xFrame(const QWidget& w) {
  QProcess info;
  info.start("xwininfo", {"-id", QString::number(w.winId())});
  info.waitForFinished();
  int x = 0, y = 0, width = 0, height = 0;
  for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split('\n')) {
    const QString value = line.section(':', 1).trimmed();
    if (line.contains("Absolute upper-left X")) x = value.toInt();
    if (line.contains("Absolute upper-left Y")) y = value.toInt();
    if (line.trimmed().startsWith("Width:")) width = value.toInt();
    if (line.trimmed().startsWith("Height:")) height = value.toInt();
  }
  QProcess prop;
  prop.start("xprop", {"-id", QString::number(w.winId()), "_NET_FRAME_EXTENTS"});
  prop.waitForFinished();
  const QStringList m = QString::fromUtf8(prop.readAllStandardOutput())
                            .section('=', 1)
                            .split(',', Qt::SkipEmptyParts);
  if (m.size() != 4) return QRect(x, y, width, height);
  const int left = m[0].trimmed().toInt(), right = m[1].trimmed().toInt();
  const int top = m[2].trimmed().toInt(), bottom = m[3].trimmed().toInt();
  return QRect(x - left, y - top, width + left + right, height + top + bottom);
}

/// Waits until the window manager has framed the window, no placement waits
/// for the frame any more and the frame stays put; returns the frame as the X
/// server has it.
inline QRect settledFrame(QWidget& w) {
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return !w.findChild<QObject*>("quilletFramePlacer", Qt::FindDirectChildrenOnly); },
      5000));
  QRect last = xFrame(w);
  bool framed = false;
  for (int stable = 0, tries = 0; stable < 3 && tries < 100; ++tries) {
    QTest::qWait(50);
    const QRect now = xFrame(w);
    framed = framed || now.size() != w.size();
    stable = now == last && framed ? stable + 1 : 0;
    last = now;
  }
  EXPECT_TRUE(framed) << "the window manager framed no window";
  return last;
}

/// The screen the tests run on (the display's default X screen).
inline QRect screenArea() {
  return QGuiApplication::primaryScreen()->geometry();
}

}  // namespace desktop
