#pragma once
// What screen readers see of a TStatusBar: a status bar whose children are
// its panels, each a label named by its text. The panels are painted, not
// widgets, so the bar speaks for them.
#include <QAccessibleWidget>
#include <vector>

class TStatusBar;

class TStatusBarAccessible : public QAccessibleWidget {
 public:
  explicit TStatusBarAccessible(TStatusBar* bar);
  ~TStatusBarAccessible() override;

  /// Makes every TStatusBar speak through this class; called by the bar.
  static void install();
  /// Tells screen readers that panel i of `bar` reads anew.
  static void panelTextChanged(TStatusBar* bar, int i);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;

 private:
  TStatusBar* bar() const;
  /// Registered ids of the panels' interfaces, made on first request.
  mutable std::vector<QAccessible::Id> panels_;
};
