#include "recovery/qt/RecoveryDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RecoveryDialog::RecoveryDialog(const QList<Item>& items, QWidget* parent) : QDialog(parent) {
  setWindowTitle("Document recovery");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      new QLabel("These documents were not saved when Quillet last ended. Recover one to go on "
                 "working on it.",
                 this));
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({"Document", "Folder", "Time"});
  for (const Item& item : items)
    list_->addTopLevelItem(new QTreeWidgetItem({item.name, item.folder, item.time}));
  list_->setCurrentItem(list_->topLevelItem(0));
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(list_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* recover = new QPushButton("Recover", this);
  auto* discard = new QPushButton("Discard", this);
  auto* later = new QPushButton("Later", this);
  recover->setDefault(true);
  for (auto* b : {recover, discard, later}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(recover, &QPushButton::clicked, this, [this] { answer(Choice::Recover); });
  connect(discard, &QPushButton::clicked, this, [this] { answer(Choice::Discard); });
  connect(later, &QPushButton::clicked, this, [this] { answer(Choice::Later); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { answer(Choice::Recover); });
  resize(560, 240);
}

void RecoveryDialog::answer(Choice c) {
  answer_.choice = c;
  answer_.row = std::max(0, list_->indexOfTopLevelItem(list_->currentItem()));
  accept();
}

std::function<RecoveryDialog::Answer(const QList<RecoveryDialog::Item>&)>& RecoveryDialog::hook() {
  static std::function<Answer(const QList<Item>&)> h;
  return h;
}

RecoveryDialog::Answer RecoveryDialog::ask(QWidget* parent, const QList<Item>& items) {
  if (hook()) return hook()(items);
  RecoveryDialog dialog(items, parent);
  if (dialog.exec() != QDialog::Accepted) return Answer{};
  return dialog.answer_;
}
