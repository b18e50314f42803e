// The main window's placement under a window manager: the stored outer bounds
// hold from start to start, a window the user moved or resized comes back
// exactly there, and a placement that no screen shows is brought back.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "platform/Prompts.h"
#include "settings/qt/FormPlacement.h"

namespace {

struct Placement : ::testing::Test {
  QTemporaryDir dir;
  QString folder() const { return dir.path() + "/"; }
  QString ini() const { return folder() + "Quillet.ini"; }
  void TearDown() override { prompts::hooks() = {}; }

  QByteArray settings() const {
    QFile f(ini());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  void writeSettings(const QByteArray& text) const {
    QFile f(ini());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  void writePlacement(QRect r) const {
    writeSettings(QString("FormHeight=%1\r\nFormLeft=%2\r\nFormTop=%3\r\nFormWidth=%4\r\n"
                          "SourcePath=%5\r\n")
                      .arg(r.height())
                      .arg(r.x())
                      .arg(r.y())
                      .arg(r.width())
                      .arg(folder())
                      .toUtf8());
  }

  /// Starts the window, lets `act` work on it once it is framed, closes it,
  /// and returns its frame on the screen just before the close.
  QRect startAndClose(const std::function<void(TForm1&)>& act = {}) {
    TForm1 form(folder());
    form.show();
    QRect frame = desktop::settledFrame(form);
    if (act) {
      act(form);
      frame = desktop::settledFrame(form);
    }
    EXPECT_TRUE(form.close());
    return frame;
  }
};

}  // namespace

TEST_F(Placement, FiveStartsChangeNothing) {
  const QRect first = startAndClose();
  // The designed bounds are outer bounds, on a first start as on any other.
  EXPECT_EQ(first.topLeft(), QPoint(167, 107));
  EXPECT_EQ(first.height(), 426);
  if (desktop::screenArea().width() <= 800) {
    EXPECT_EQ(first.width(), 521);
  }
  const QByteArray stored = settings();
  ASSERT_TRUE(stored.startsWith("FormHeight=426\r\nFormLeft=167\r\nFormTop=107\r\n"))
      << stored.data();

  for (int run = 2; run <= 6; ++run) {
    SCOPED_TRACE(run);
    EXPECT_EQ(startAndClose(), first) << "the window crept";
    EXPECT_EQ(settings(), stored);
  }
}

TEST_F(Placement, AMovedAndResizedWindowComesBackThere) {
  startAndClose();
  const QRect moved = startAndClose([](TForm1& form) {
    // The user drags the title bar, then the window manager resizes it.
    const QRect frame = desktop::xFrame(form);
    const QPoint title(frame.left() + frame.width() / 2, frame.top() + 8);
    // The window manager takes the pointer only a moment after the press.
    desktop::xdo({"mousemove",
                  desktop::at(title)[0],
                  desktop::at(title)[1],
                  "sleep",
                  "0.3",
                  "mousedown",
                  "1",
                  "sleep",
                  "0.3",
                  "mousemove_relative",
                  "--",
                  "10",
                  "10",
                  "sleep",
                  "0.1",
                  "mousemove_relative",
                  "--",
                  "23",
                  "17",
                  "sleep",
                  "0.2",
                  "mouseup",
                  "1"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::xFrame(form).topLeft() != frame.topLeft(); }))
        << "the title bar drag moved nothing";
    const QString id = QString::number(form.winId());
    desktop::xdo({"windowsize", id, QString::number(form.width() + 57),
                  QString::number(form.height() + 31)});
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop::xFrame(form).size() != frame.size(); }));
  });
  EXPECT_EQ(startAndClose(), moved);
  EXPECT_EQ(startAndClose(), moved);
}

TEST_F(Placement, APlacementNoScreenShowsIsBroughtBack) {
  const QRect screen = desktop::screenArea();
  // The outer width the window cannot go below (on wide screens the scaled
  // status bar asks for room).
  int minWidth = 0;
  startAndClose([&](TForm1& form) {
    minWidth = form.minimumSizeHint().width() + desktop::xFrame(form).width() - form.width();
  });
  struct Row {
    const char* name;
    QRect stored;
  } rows[] = {
      {"off the right edge", QRect(screen.right() + 400, 100, 600, 400)},
      {"title bar above the screen", QRect(100, -2000, 600, 400)},
      {"off the left and top", QRect(-3000, -3000, 600, 400)},
      {"larger than the screen", QRect(0, 0, screen.width() + 500, screen.height() + 300)},
      {"a few starts of creeping", QRect(100, -60, 600, 400)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    writePlacement(r.stored);
    TForm1 form(folder());
    form.show();
    const QRect frame = desktop::settledFrame(form);
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_GE(frame.width(), std::min(r.stored.width(), minWidth));
    form.close();
  }

  // One that fits stays exactly where it was, partly off the screen or not.
  for (const QRect fits : {QRect(40, 30, std::max(600, minWidth), 400),
                           QRect(screen.right() - 300, 200, std::max(600, minWidth), 300)}) {
    writePlacement(fits);
    TForm1 form(folder());
    form.show();
    EXPECT_EQ(desktop::settledFrame(form), fits);
    form.close();
  }
}
