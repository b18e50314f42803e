#include "platform/Prompts.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

namespace prompts {

Hooks& hooks() {
  static Hooks h;
  return h;
}

Answer askYesNoCancel(QWidget* parent, const QString& caption, const QString& text) {
  if (hooks().yesNoCancel) return hooks().yesNoCancel(caption, text);
  QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::NoButton, parent);
  auto* yes = box.addButton("&Yes", QMessageBox::YesRole);
  auto* no = box.addButton("&No", QMessageBox::NoRole);
  auto* cancel = box.addButton("Cancel", QMessageBox::RejectRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == yes) return Answer::Yes;
  if (box.clickedButton() == no) return Answer::No;
  return Answer::Cancel;
}

Answer askYesNo(QWidget* parent, const QString& caption, const QString& text) {
  if (hooks().yesNo) return hooks().yesNo(caption, text);
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::NoButton, parent);
  auto* yes = box.addButton("&Yes", QMessageBox::YesRole);
  auto* no = box.addButton("&No", QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes ? Answer::Yes : Answer::No;
}

int askChoice(QWidget* parent, const QString& caption, const QString& text,
              const QStringList& buttons, int defaultButton, int escapeButton) {
  if (hooks().choice) return hooks().choice(caption, text, buttons);
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
  QList<QPushButton*> made;
  for (int i = 0; i < buttons.size(); ++i)
    made << box.addButton(buttons[i],
                          i == escapeButton ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
  if (defaultButton >= 0 && defaultButton < made.size()) box.setDefaultButton(made[defaultButton]);
  if (escapeButton >= 0 && escapeButton < made.size()) box.setEscapeButton(made[escapeButton]);
  box.exec();
  const int chosen = int(made.indexOf(static_cast<QPushButton*>(box.clickedButton())));
  return chosen >= 0 ? chosen : escapeButton;
}

QString errorBoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

void showError(QWidget* parent, const QString& message) {
  const QString text = errorBoxText(message);
  if (hooks().error) return hooks().error(text);
  QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

void showMessage(QWidget* parent, const QString& text) {
  if (hooks().message) return hooks().message(text);
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                  parent);
  box.exec();
}

void showWarning(QWidget* parent, const QString& caption, const QString& text) {
  if (hooks().warning) return hooks().warning(caption, text);
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

bool inputText(QWidget* parent, const QString& caption, const QString& prompt, QString& value) {
  if (hooks().input) return hooks().input(caption, prompt, value);
  QInputDialog dialog(parent);
  dialog.setWindowTitle(caption);
  dialog.setLabelText(prompt);
  dialog.setTextValue(value);
  dialog.setInputMode(QInputDialog::TextInput);
  // Wide enough for the caption beside the title bar's buttons: the box's
  // own contents may be narrower than its caption.
  const int captionWidth =
      QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
  dialog.setMinimumWidth(std::max(dialog.minimumSizeHint().width(), captionWidth * 5 / 4 + 120));
  if (dialog.exec() != QDialog::Accepted) return false;
  value = dialog.textValue();
  return true;
}

void openUrl(const QString& url) {
  if (hooks().url) return hooks().url(url);
  QDesktopServices::openUrl(QUrl(url));
}

}  // namespace prompts
