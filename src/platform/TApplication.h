#pragma once
// The application object. An exception that escapes an event handler ends
// that handler and is shown in the error box; the program runs on.
#include <QApplication>

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

/// Runs `f`; an exception it throws is shown in the error box. Returns false
/// when it threw. For handlers reached outside Qt's event dispatch.
template <typename F>
bool guarded(F&& f);

void reportException();

template <typename F>
bool guarded(F&& f) {
  try {
    f();
    return true;
  } catch (...) {
    reportException();
    return false;
  }
}
