#include "search/TReplaceDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TReplaceDialog::TReplaceDialog(QWidget* parent) : TFindDialog(parent, Layout::Replace) {
  setWindowTitle("Replace");
  setOptions(frDown);

  replaceEdit_ = new QLineEdit(this);
  replaceEdit_->setObjectName("ebReplaceWith");
  replaceEdit_->setMaxLength(kMaxTextLength);
  auto* replaceLabel = new QLabel("Replace with:", this);
  replaceLabel->setBuddy(replaceEdit_);
  setTabOrder(findEdit_, replaceEdit_);

  replaceButton_ = new QPushButton("Replace", this);
  replaceButton_->setObjectName("btnReplace");
  replaceAllButton_ = new QPushButton("Replace All", this);
  replaceAllButton_->setObjectName("btnReplaceAll");
  setTabOrder(findNextButton_, replaceButton_);
  setTabOrder(replaceButton_, replaceAllButton_);

  grid_->addWidget(replaceLabel, 1, 0);
  grid_->addWidget(replaceEdit_, 1, 1);
  grid_->addWidget(replaceButton_, 1, 2);
  grid_->addWidget(replaceAllButton_, 2, 2);

  auto announce = [this](TFindOptions command) {
    if (FindText().isEmpty()) return;
    setCommand(command);
    emit Replace();
  };
  connect(replaceButton_, &QPushButton::clicked, this, [announce] { announce(frReplace); });
  connect(replaceAllButton_, &QPushButton::clicked, this, [announce] { announce(frReplaceAll); });
  updateCommands();
}

QString TReplaceDialog::ReplaceText() const {
  return replaceEdit_->text();
}

void TReplaceDialog::setReplaceText(const QString& text) {
  replaceEdit_->setText(text);
}

void TReplaceDialog::updateCommands() {
  TFindDialog::updateCommands();
  const bool on = !FindText().isEmpty();
  replaceButton_->setEnabled(on);
  replaceAllButton_->setEnabled(on);
}
