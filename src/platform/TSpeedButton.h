#pragma once
// A flat tool-bar button that never takes the keyboard focus. Buttons with
// the same non-zero GroupIndex under one parent act as a group: pressing one
// down releases the others; with AllowAllUp off the group's down button
// stays down when clicked again. The down state changes before clicked()
// reaches the handlers, so they read the new state.
#include <QToolButton>

class TSpeedButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TSpeedButton(QWidget* parent = nullptr);

  int GroupIndex() const { return groupIndex_; }
  void setGroupIndex(int g);
  bool AllowAllUp() const { return allowAllUp_; }
  void setAllowAllUp(bool on) { allowAllUp_ = on; }

  bool Down() const { return isChecked(); }
  /// Setting a grouped button down releases the rest of its group; setting
  /// the down button of a group that may not be all up, up, does nothing.
  void setDown(bool down);

 signals:
  /// The button was clicked by the user (or by click()); Down() is the new state.
  void Click();

 protected:
  void nextCheckState() override;

 private:
  void releaseOthers();
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
};
