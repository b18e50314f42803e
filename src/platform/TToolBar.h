#pragma once
// A flat tool bar: a row of 24-pixel buttons, dividers and other controls,
// laid out left to right. It reports every resize so its owner can pin its
// width.
#include <QWidget>

class QHBoxLayout;

class TToolBar : public QWidget {
  Q_OBJECT
 public:
  explicit TToolBar(QWidget* parent = nullptr);
  /// Appends a control at the right end.
  void add(QWidget* w);
  /// Appends a divider 12 pixels wide; returns it.
  QWidget* addDivider();

 signals:
  void resized(TToolBar* bar);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QHBoxLayout* layout_;
};
