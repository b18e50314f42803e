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
#include "richedit/qt/TRichEdit.h"

namespace desktop {

struct ProgramWindow {
  /// `prepare` puts what the program finds at its start into its folder
  /// (a Spelling.ini) before the window is made.
  explicit ProgramWindow(const std::function<void(const QString& folder)>& prepare = {})
      : prepared_(prepared(prepare, folder)) {
    form.CurrentFolder = folder;
    form.show();
    settledFrame(form);
  }

  QTemporaryDir dir;
  const QString folder = dir.path() + "/";

 private:
  static bool prepared(const std::function<void(const QString&)>& prepare, const QString& folder) {
    if (prepare) prepare(folder);
    return true;
  }
  bool prepared_;

 public:
  TForm1 form{folder};

  /// Makes the window the active one with the keyboard in the editor; false
  /// when the window manager has not done so within five seconds.
  bool focusEditor() {
    form.activateWindow();
    form.reEditor->setFocus();
    return QTest::qWaitFor([&] { return form.isActiveWindow() && form.reEditor->hasFocus(); },
                           5000);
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
