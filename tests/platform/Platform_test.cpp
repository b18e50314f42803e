// The platform layer: the error box's text rule, grouped speed buttons, key
// codes and the modifier state of a key release.
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "platform/Prompts.h"
#include "platform/TSpeedButton.h"
#include "platform/VirtualKeys.h"

TEST(ErrorBox, AppendsAFullStopOnlyAfterCharactersSortingAfterIt) {
  struct Row {
    const char* message;
    const char* shown;
  } rows[] = {
      {"Cannot open file /tmp/a.rtf", "Cannot open file /tmp/a.rtf."},
      {"Failed to Load Stream", "Failed to Load Stream."},
      {"Already a sentence.", "Already a sentence."},
      {"Ends in a dash -", "Ends in a dash -"},   // '-' sorts before '.'
      {"Ends in a slash/", "Ends in a slash/."},  // '/' sorts after '.'
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(prompts::errorBoxText(r.message), r.shown) << r.message;
}

TEST(SpeedButtons, GroupsReleaseEachOtherAndRespectAllowAllUp) {
  QWidget bar;
  TSpeedButton underline(&bar), strike(&bar), left(&bar), center(&bar);
  underline.setGroupIndex(3);
  strike.setGroupIndex(3);
  underline.setAllowAllUp(true);
  strike.setAllowAllUp(true);
  left.setGroupIndex(5);
  center.setGroupIndex(5);
  left.setDown(true);

  bool downWhenClicked = false;
  QObject::connect(&strike, &TSpeedButton::Click, [&] { downWhenClicked = strike.Down(); });
  underline.click();
  EXPECT_TRUE(underline.Down());
  strike.click();
  EXPECT_TRUE(downWhenClicked) << "handlers must see the new state";
  EXPECT_FALSE(underline.Down());
  strike.click();
  EXPECT_FALSE(strike.Down()) << "a group that may be all up releases on a second click";

  center.click();
  EXPECT_TRUE(center.Down());
  EXPECT_FALSE(left.Down());
  center.click();
  EXPECT_TRUE(center.Down()) << "the alignment group is never all up";
  center.setDown(false);
  EXPECT_TRUE(center.Down());
}

TEST(VirtualKeys, MapsLettersCaretKeysAndReleasedModifiers) {
  EXPECT_EQ(virtualKeyFromQt(Qt::Key_B), 66);
  EXPECT_EQ(virtualKeyFromQt(Qt::Key_K), 75);
  EXPECT_EQ(virtualKeyFromQt(Qt::Key_PageUp), 33);
  EXPECT_EQ(virtualKeyFromQt(Qt::Key_Down), 40);
  EXPECT_EQ(virtualKeyFromQt(Qt::Key_Control), 17);
  EXPECT_EQ(shiftStateOfRelease(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier),
            ssCtrl | ssShift);
  // Releasing Ctrl itself: Ctrl no longer counts as held.
  EXPECT_EQ(shiftStateOfRelease(Qt::Key_Control, Qt::ControlModifier), 0);
  EXPECT_EQ(shiftStateOfRelease(Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier), ssCtrl);
}
