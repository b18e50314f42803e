#include "search/TFindDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "platform/WindowFrame.h"
#include "search/KeysBeforeActivation.h"

TFindDialog::TFindDialog(QWidget* parent) : TFindDialog(parent, Layout::Find) {
  setWindowTitle("Find");
  otherOptions_ = frDown | frHideUpDown;
  updateCommands();
}

TFindDialog::TFindDialog(QWidget* parent, Layout layout) : QDialog(parent, Qt::Tool) {
  setModal(false);
  setSizeGripEnabled(false);

  // Created first so that it takes the focus when the dialog opens.
  findEdit_ = new QLineEdit(this);
  keysBeforeActivation_ = new KeysBeforeActivation(this, findEdit_);
  findEdit_->setObjectName("ebFindWhat");
  findEdit_->setMaxLength(kMaxTextLength);
  auto* findLabel = new QLabel("Find what:", this);
  findLabel->setBuddy(findEdit_);

  wholeWordBox_ = new QCheckBox("Match whole word only", this);
  wholeWordBox_->setObjectName("chkWholeWord");
  matchCaseBox_ = new QCheckBox("Match case", this);
  matchCaseBox_->setObjectName("chkMatchCase");

  findNextButton_ = new QPushButton("Find Next", this);
  findNextButton_->setObjectName("btnFindNext");
  findNextButton_->setDefault(true);  // Enter anywhere in the dialog
  cancelButton_ = new QPushButton("Cancel", this);
  cancelButton_->setObjectName("btnCancel");

  // Text rows on the left, the command buttons in a column on the right,
  // the check boxes below the text rows. The replace dialog fills rows 1
  // and 2 with its own text row and buttons.
  grid_ = new QGridLayout(this);
  grid_->addWidget(findLabel, 0, 0);
  grid_->addWidget(findEdit_, 0, 1);
  grid_->addWidget(findNextButton_, 0, 2);
  const int boxRow = layout == Layout::Find ? 2 : 3;
  grid_->addWidget(wholeWordBox_, boxRow, 0, 1, 2);
  grid_->addWidget(matchCaseBox_, boxRow + 1, 0, 1, 2);
  grid_->addWidget(cancelButton_, layout == Layout::Find ? 1 : boxRow, 2);
  grid_->setColumnMinimumWidth(1, 180);
  grid_->setSizeConstraint(QLayout::SetFixedSize);

  connect(findEdit_, &QLineEdit::textChanged, this, [this] { updateCommands(); });
  connect(findNextButton_, &QPushButton::clicked, this, [this] {
    if (FindText().isEmpty()) return;
    setCommand(0);
    emit Find();
  });
  connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFindDialog::FindText() const {
  return findEdit_->text();
}

void TFindDialog::setFindText(const QString& text) {
  findEdit_->setText(text);
}

TFindOptions TFindDialog::Options() const {
  TFindOptions o = otherOptions_;
  if (wholeWordBox_->isChecked()) o |= frWholeWord;
  if (matchCaseBox_->isChecked()) o |= frMatchCase;
  return o;
}

void TFindDialog::setOptions(TFindOptions options) {
  otherOptions_ = options & ~(frWholeWord | frMatchCase);
  wholeWordBox_->setChecked(options & frWholeWord);
  matchCaseBox_->setChecked(options & frMatchCase);
}

QPoint TFindDialog::Position() const {
  return isVisible() ? pos() : position_;
}

void TFindDialog::setPosition(QPoint screenPoint) {
  position_ = screenPoint;
  if (!isVisible()) move(screenPoint);
}

void TFindDialog::Execute() {
  if (isVisible()) {
    // Only to the front: the keyboard focus stays where it is, so a shortcut
    // that opens the dialog can hand the focus back to the editor.
    raise();
    return;
  }
  // The position is the outer frame's; a window the window manager framed
  // before is placed by its old frame until it is framed anew.
  QPointer<TFindDialog> self(this);
  quillet::placeWhenFramed(this, [self] {
    if (self) quillet::moveFrame(self, self->position_);
  });
  findEdit_->selectAll();
  findEdit_->setFocus();
  show();
  raise();
  activateWindow();
  keysBeforeActivation_->start();
}

void TFindDialog::updateCommands() {
  findNextButton_->setEnabled(!FindText().isEmpty());
}

void TFindDialog::setCommand(TFindOptions command) {
  otherOptions_ = (otherOptions_ & ~(frReplace | frReplaceAll)) | command;
}
