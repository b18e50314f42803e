#include "app/Quillet01.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) { setWindowTitle("Quillet"); }
