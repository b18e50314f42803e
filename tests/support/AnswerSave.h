#pragma once
// Operates the program's save dialog from a test, once it is up: a name
// typed, a filter line picked, OK. A dialog that stays open (the save
// refused, the user back in it) is noted and cancelled.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "filedialog/qt/FileDialog01.h"

namespace test {

/// `name` typed, filter line `filter` (0-based) picked, OK; `stayedWith` gets
/// the name box's text when the dialog stayed open, and is emptied otherwise.
inline void answerSave(const QString& name, int filter, QString* stayedWith) {
  auto operate = std::make_shared<std::function<void()>>();
  *operate = [=] {
    if (!FileDialog || !FileDialog->isVisible()) return QTimer::singleShot(10, *operate);
    FileDialog->cbFilters->setCurrentIndex(filter);
    emit FileDialog->cbFilters->activated(filter);
    FileDialog->ebFilename->clear();
    QTest::keyClicks(FileDialog->ebFilename, name);
    QTest::mouseClick(FileDialog->btnOK, Qt::LeftButton);
    stayedWith->clear();
    if (FileDialog && FileDialog->isVisible()) {
      *stayedWith = FileDialog->ebFilename->text();
      QTest::mouseClick(FileDialog->btnCancel, Qt::LeftButton);
    }
  };
  QTimer::singleShot(0, *operate);
}

}  // namespace test
