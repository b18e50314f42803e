#pragma once
// A dialog opened by a shortcut is shown at once, but it takes the keyboard
// only when the window manager activates it, a moment later (longer on a
// busy desktop). Keys typed in that moment would reach the window behind it:
// the document, where they would replace the selected text. From the
// dialog's opening until it is active, hidden again or a second has passed,
// key presses and releases meant for the dialog's owner window go to the
// dialog's field instead.
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;

class KeysBeforeActivation : public QObject {
 public:
  /// `field` is the widget of `dialog` that receives the keys.
  KeysBeforeActivation(QWidget* dialog, QWidget* field);
  ~KeysBeforeActivation() override;

  /// Called as the dialog is shown; does nothing once it is active.
  void start();

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  void stop();

  QWidget* dialog_;
  QPointer<QWidget> field_;
  QTimer limit_;
  bool watching_ = false;
};
