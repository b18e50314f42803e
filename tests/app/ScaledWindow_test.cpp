// The main window scaled for wide screens stays legible: the status bar's
// height follows its scaled font and every panel shows its text whole, while
// a screen of 800 pixels shows the window exactly as designed.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/Quillet01.h"
#include "editing/TStatusBar.h"
#include "richedit/qt/TRichEdit.h"
#include "settings/qt/FormPlacement.h"

namespace {

struct ScaledWindow : ::testing::TestWithParam<int> {
  QTemporaryDir dir;
  void TearDown() override { quillet::setScreenSizeSource({}); }
};

}  // namespace

TEST_P(ScaledWindow, StatusBarPanelsShowTheirTextsWhole) {
  const int screenWidth = GetParam();
  quillet::setScreenSizeSource([=] { return QSize(screenWidth, screenWidth * 9 / 16); });
  {
    QFile ini(dir.path() + "/Quillet.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("SourcePath=\r\n");  // lines without a placement: the window is scaled
  }
  TForm1 form(dir.path() + "/");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.reEditor->setFocus();
  QApplication::processEvents();

  TStatusBar& bar = *form.StatusBar1;
  if (screenWidth <= 800) {
    EXPECT_EQ(bar.height(), 19);
    EXPECT_EQ(bar.Panel(2).Width, 50);
    EXPECT_EQ(bar.Panel(3).Width, 50);
    EXPECT_EQ(bar.Panel(4).Width, 10);
    EXPECT_EQ(bar.Panel(0).Width, (bar.width() - 110) / 2);
    return;
  }
  EXPECT_GE(bar.height(), bar.fontMetrics().height() + 4) << "the scaled text is cut vertically";
  // The texts a user sees: the caret of a long chapter and its counts, and
  // both lock keys on.
  const QString texts[] = {"9999 : 999", "Lines: 9999     Chars: 999999", "CAPS", "NUM"};
  for (int i = 0; i < 4; ++i)
    EXPECT_GE(bar.Panel(i).Width, bar.textWidth(texts[i])) << texts[i].toStdString();
  EXPECT_EQ(bar.Panel(0).Width, bar.Panel(1).Width);
  int sum = 0;
  for (int i = 0; i < bar.PanelCount(); ++i) sum += bar.Panel(i).Width;
  EXPECT_LE(sum, bar.width());
}

INSTANTIATE_TEST_SUITE_P(Screens, ScaledWindow, ::testing::Values(800, 1024, 1280, 1920));
