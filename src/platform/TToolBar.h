#pragma once
// A flat tool bar: a row of 24-pixel buttons, dividers and other controls,
// laid out left to right. It reports every resize so its owner can pin its
// width. Screen readers see it as a tool bar of its controls; dividers and
// spacers are drawing only, and are not shown to them.
#include <QList>
#include <QPointer>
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
  /// Appends a widget that only keeps a place free, such as a disabled button.
  void addSpacer(QWidget* w);
  /// The controls added with add(), left to right.
  QList<QWidget*> controls() const;

 signals:
  void resized(TToolBar* bar);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void place(QWidget* w);
  QHBoxLayout* layout_;
  QList<QPointer<QWidget>> controls_;
};
