// Quillet: a small rich-text word processor whose documents become the HTML
// source of e-books.
#include "app/Quillet01.h"
#include "platform/TApplication.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  TForm1 form;
  Form1 = &form;
  form.show();
  const int rc = app.exec();
  Form1 = nullptr;
  return rc;
}
