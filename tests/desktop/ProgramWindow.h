#pragma once
// The program's main window for a real-desktop test: a folder of the test's
// own for its settings and files, the window shown and framed by the window
// manager before the test's first key.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "filedialog/qt/FileDialog01.h"

namespace desktop {

struct ProgramWindow {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/";
  TForm1 form{folder};

  ProgramWindow() {
    form.CurrentFolder = folder;
    form.show();
    settledFrame(form);
  }
};

/// Answers the save dialog once it shows: text kind, `name`, OK.
inline void answerSaveAsText(const QString& name) {
  auto operate = std::make_shared<std::function<void()>>();
  *operate = [=] {
    if (!FileDialog || !FileDialog->isVisible()) return QTimer::singleShot(10, *operate);
    FileDialog->cbFilters->setCurrentIndex(3);
    emit FileDialog->cbFilters->activated(3);
    FileDialog->ebFilename->setText(name);
    QTest::mouseClick(FileDialog->btnOK, Qt::LeftButton);
  };
  QTimer::singleShot(0, *operate);
}

}  // namespace desktop
