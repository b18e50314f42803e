#include "editing/TComboBox.h"

#include <QLineEdit>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setFocusPolicy(Qt::ClickFocus);
  lineEdit()->setFocusPolicy(Qt::ClickFocus);
  connect(this, &QComboBox::editTextChanged, this, [this] {
    if (!settingByProgram_) emit Change();
  });
}

void TComboBox::setText(const QString& text) {
  const bool was = settingByProgram_;
  settingByProgram_ = true;
  setEditText(text);
  settingByProgram_ = was;
}

void TComboBox::setItems(const QStringList& items) {
  const bool was = settingByProgram_;
  settingByProgram_ = true;
  const QString text = currentText();
  clear();
  addItems(items);
  setEditText(text);
  settingByProgram_ = was;
}
