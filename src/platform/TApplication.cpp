#include "platform/TApplication.h"

#include <exception>

#include "platform/Prompts.h"
#include "platform/WindowClass.h"

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // The application title, a fixed text (the error boxes' caption too), not
  // the version QUILLET_VERSION that --version gives.
  setApplicationName("Quillet 1.0");
  quillet::nameWindowsAfterDesktopEntry(*this);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    reportException();
    return true;
  }
}

void reportException() {
  try {
    throw;
  } catch (const std::exception& e) {
    prompts::showError(QApplication::activeWindow(), QString::fromUtf8(e.what()));
  } catch (...) {
    prompts::showError(QApplication::activeWindow(), "Unknown error");
  }
}
