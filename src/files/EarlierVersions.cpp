#include "files/EarlierVersions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "formats/DocumentFile.h"

std::function<VersionChoice(const QList<EarlierVersion>&)>& earlierVersionsHook() {
  static std::function<VersionChoice(const QList<EarlierVersion>&)> hook;
  return hook;
}

QString firstLineOf(const QString& path, int maxChars) {
  try {
    const quillet::Document doc = quillet::loadDocumentFile(QFile::encodeName(path).toStdString());
    for (const quillet::Paragraph& p : doc.paragraphs) {
      QString text;
      for (const quillet::Run& r : p.runs) text += QString::fromStdString(r.text);
      text = text.simplified();
      if (text.isEmpty()) continue;
      if (text.size() > maxChars) text = text.left(maxChars - 1) + QChar(0x2026);
      return text;
    }
  } catch (const std::exception&) {
    // An unreadable copy lists without a first line.
  }
  return QString();
}

QString sizeText(qint64 bytes) {
  if (bytes < 1024) return QString::number(bytes) + " bytes";
  if (bytes < 1024 * 1024) return QString::number(double(bytes) / 1024, 'f', 1) + " KB";
  return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + " MB";
}

VersionChoice chooseEarlierVersion(QWidget* parent, const QString& documentName,
                                   const QList<EarlierVersion>& versions) {
  if (earlierVersionsHook()) return earlierVersionsHook()(versions);
  QDialog dialog(parent);
  dialog.setObjectName("EarlierVersions");
  dialog.setWindowTitle("Earlier Versions of " + documentName);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel("&Versions kept of " + documentName + ", newest first:", &dialog);
  layout->addWidget(label);
  auto* list = new QTreeWidget(&dialog);
  list->setObjectName("versionList");
  list->setRootIsDecorated(false);
  list->setHeaderLabels({"Saved", "Size", "Begins with"});
  list->setAccessibleName("Earlier versions");
  label->setBuddy(list);
  for (const EarlierVersion& v : versions) {
    auto* item = new QTreeWidgetItem(
        {QLocale().toString(v.saved, QLocale::ShortFormat), sizeText(v.size), v.firstLine});
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    list->addTopLevelItem(item);
  }
  list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  list->setCurrentItem(list->topLevelItem(0));
  list->setMinimumWidth(560);
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(&dialog);
  QPushButton* asNew = buttons->addButton("Open as &New Document", QDialogButtonBox::AcceptRole);
  QPushButton* replace =
      buttons->addButton("&Replace Current Document", QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  asNew->setDefault(true);
  layout->addWidget(buttons);

  VersionChoice choice;
  QObject::connect(asNew, &QPushButton::clicked, &dialog, [&] {
    choice.action = VersionAction::OpenAsNew;
    dialog.accept();
  });
  QObject::connect(replace, &QPushButton::clicked, &dialog, [&] {
    choice.action = VersionAction::ReplaceCurrent;
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemActivated, &dialog, [&] {
    choice.action = VersionAction::OpenAsNew;
    dialog.accept();
  });
  list->setFocus();
  if (dialog.exec() != QDialog::Accepted) return VersionChoice{};
  choice.row = list->indexOfTopLevelItem(list->currentItem());
  if (choice.row < 0) return VersionChoice{};
  return choice;
}
