#pragma once
// The main window: tool bars, the editing area and the status bar, and the
// program-wide state (document name and folder, modified flag, current
// character and paragraph format). It wires controls to the subsystems.
#include <QMainWindow>

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TForm1(QWidget* parent = nullptr);
};

extern TForm1* Form1;
