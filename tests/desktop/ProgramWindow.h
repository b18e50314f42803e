#pragma once
// The program's main window for a real-desktop test: a folder of the test's
// own for its settings and files, the window shown and framed by the window
// manager before the test's first key.
#include <QTemporaryDir>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"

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

}  // namespace desktop
