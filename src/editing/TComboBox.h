#pragma once
// The family and size boxes of the format tool bar: an editable combo box
// with a drop-down list. Change() is emitted on every change of the text the
// user makes, by typing or by picking an item, and never when the program
// sets the text or the items. The box is not reachable with Tab, and it
// completes nothing by itself: a typed "s" stays "s".
#include <QComboBox>

class TComboBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TComboBox(QWidget* parent = nullptr);

  QString Text() const { return currentText(); }
  /// Sets the text without emitting Change().
  void setText(const QString& text);
  /// Replaces the list without emitting Change(); the text is kept.
  void setItems(const QStringList& items);

 signals:
  /// The user changed the text.
  void Change();

 private:
  bool settingByProgram_ = false;
};
