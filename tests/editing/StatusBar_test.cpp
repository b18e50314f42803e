// The status bar: caret position, counts, lock keys and the panel widths.
#include <gtest/gtest.h>

#include <QToolTip>

#include "support/EditingWindow.h"

namespace {

TEST(StatusBar, CaretAndCounts) {
  struct Row {
    const char* name;
    const char* text;
    int selStart, selLength;
    const char* position;
    const char* counts;
  };
  const Row rows[] = {
      {"empty document", "", 0, 0, "1 : 1", "Lines: 0     Chars: 0"},
      {"after a final break", "abc\r\n", 5, 0, "2 : 1", "Lines: 1     Chars: 5"},
      {"two lines", "ab\r\ncd", 6, 0, "2 : 3", "Lines: 2     Chars: 6"},
      {"selection ends at column 8", "abcdefghij", 2, 5, "1 : 8", "Lines: 1     Chars: 10"},
      {"empty middle line counts", "a\r\n\r\nb", 3, 0, "2 : 1", "Lines: 3     Chars: 6"},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    w.editor->setText(r.text);
    w.select(r.selStart, r.selLength);
    w.status->UpdateStatusBar();
    EXPECT_EQ(w.statusBar1->Panel(0).Text, r.position) << r.name;
    EXPECT_EQ(w.statusBar1->Panel(1).Text, r.counts) << r.name;
  }
}

TEST(StatusBar, PositionIsTheLaterEndOfABackwardSelection) {
  EditingWindow w;
  w.editor->setText("abcdefghij");
  w.editor->setSelStart(7);
  for (int i = 0; i < 5; ++i) QTest::keyClick(w.editor, Qt::Key_Left, Qt::ShiftModifier);
  ASSERT_EQ(w.editor->SelText(), "cdefg");
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 8");
}

TEST(StatusBar, WrappedLinesCountAtTheNextRefresh) {
  EditingWindow w;
  w.window.show();
  w.editor->setText(QString("word ").repeated(60).trimmed());
  w.editor->setSelStart(0);
  w.window.resize(600, 300);
  QCoreApplication::processEvents();
  w.status->UpdateStatusBar();
  const QString wide = w.statusBar1->Panel(1).Text;

  w.window.resize(200, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.statusBar1->Panel(1).Text, wide) << "not refreshed on its own";
  w.status->UpdateStatusBar();
  const int lines = w.statusBar1->Panel(1).Text.section(' ', 1, 1).toInt();
  EXPECT_GT(lines, wide.section(' ', 1, 1).toInt());
  EXPECT_GT(w.editor->CaretPos().y(), -1);
  w.editor->setSelStart(w.editor->TextLength());
  w.status->UpdateStatusBar();
  EXPECT_TRUE(w.statusBar1->Panel(0).Text.startsWith(QString::number(lines) + " : "));
}

TEST(StatusBar, RefreshWaitsForTheBackgroundLayoutOfALargeEdit) {
  EditingWindow w;
  w.showActive();
  // A long text just loaded is laid out in the background as well.
  w.editor->setText(QString("a short paragraph\r\n").repeated(8000));
  ASSERT_TRUE(w.editor->LayoutCatchingUp());
  w.status->UpdateStatusBar();
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.editor->LayoutCatchingUp(); }, 10000));
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 1");
  w.editor->SelectAll();
  w.editor->setSelText(QString("one line\r\n").repeated(12000));
  ASSERT_TRUE(w.editor->LayoutCatchingUp());
  w.status->UpdateStatusBar();
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "1 : 1") << "not before the layout is complete";
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.editor->LayoutCatchingUp(); }, 10000));
  EXPECT_EQ(w.statusBar1->Panel(0).Text, "12001 : 1");
  EXPECT_EQ(w.statusBar1->Panel(1).Text, "Lines: 12000     Chars: 120000");
}

TEST(StatusBar, LockKeys) {
  EditingWindow w;
  EXPECT_EQ(w.statusBar1->Panel(2).Text, "CAPS");  // until the first refresh
  EXPECT_EQ(w.statusBar1->Panel(3).Text, "NUM");
  struct Row {
    bool caps, num;
    const char* capsText;
    const char* numText;
  };
  for (const Row& r : {Row{true, false, "CAPS", ""}, Row{false, true, "", "NUM"},
                       Row{false, false, "", ""}, Row{true, true, "CAPS", "NUM"}}) {
    w.locks = {r.caps, r.num};
    w.status->UpdateStatusBar();
    EXPECT_EQ(w.statusBar1->Panel(2).Text, r.capsText);
    EXPECT_EQ(w.statusBar1->Panel(3).Text, r.numText);
  }

  // Caps Lock pressed in the editor shows as soon as it is released.
  w.locks = {true, false};
  QTest::keyClick(w.editor, Qt::Key_CapsLock);
  EXPECT_EQ(w.statusBar1->Panel(2).Text, "CAPS");
}

TEST(StatusBar, LockKeysAreOffWithoutAnXServer) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  const lockkeys::State s = lockkeys::current();
  EXPECT_FALSE(s.capsLock);
  EXPECT_FALSE(s.numLock);
}

TEST(StatusBar, TextPanelsShareTheWidthLeftByTheFixedOnes) {
  TRichEdit editor;
  TStatusBar bar;
  StatusBar status(&editor, &bar);
  bar.show();  // a hidden widget gets its resize events only when shown
  QObject::connect(&bar, &TStatusBar::resized, [&] { status.StatusBar1Resize(); });
  ASSERT_EQ(bar.PanelCount(), 5);
  EXPECT_EQ(bar.height(), 19);
  const int rows[][2] = {{511, 200}, {512, 201}, {112, 1}, {111, 0}, {60, 0}, {0, 0}};
  for (const auto& r : rows) {
    bar.resize(r[0], 19);
    EXPECT_EQ(bar.Panel(0).Width, r[1]) << r[0];
    EXPECT_EQ(bar.Panel(1).Width, r[1]) << r[0];
    EXPECT_EQ(bar.Panel(2).Width, 50);
    EXPECT_EQ(bar.Panel(3).Width, 50);
    EXPECT_EQ(bar.Panel(4).Width, 10);
  }
}

}  // namespace

namespace {

TEST(StatusBar, WordCountsInTheTooltipOfTheCountsPanel) {
  EditingWindow w;
  w.editor->setText("One two-three\r\nfour, five.\r\n\r\n-- six");
  w.statusBar1->window()->show();
  w.status->StatusBar1Resize();
  const QPoint middle(w.statusBar1->Panel(0).Width + 5, w.statusBar1->height() / 2);
  auto tooltip = [&] {
    QHelpEvent e(QEvent::ToolTip, middle, w.statusBar1->mapToGlobal(middle));
    QApplication::sendEvent(w.statusBar1, &e);
    return QToolTip::text();
  };
  EXPECT_EQ(tooltip(), "Words: 5");
  w.select(4, 14);  // "two-three\r\nfou": a cut word counts
  EXPECT_EQ(tooltip(), "Words: 2 of 5");
  w.select(w.editor->TextLength(), 0);
  QTest::keyClicks(w.editor, " seven eight");
  EXPECT_EQ(tooltip(), "Words: 7");
  EXPECT_TRUE(w.editor->Undo());
  EXPECT_EQ(w.status->WordsText(), "Words: 5");
}

}  // namespace
