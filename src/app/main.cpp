// Quillet: a small rich-text word processor whose documents become the HTML
// source of e-books.
#include <cstdio>

#include "app/CommandLine.h"
#include "app/Quillet01.h"
#include "files/DocumentFiles.h"
#include "platform/TApplication.h"

namespace {

QStringList argumentsOf(int argc, char** argv) {
  QStringList list;
  for (int i = 1; i < argc; ++i) list << QString::fromLocal8Bit(argv[i]);
  return list;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version need no display: answer them before Qt looks for one.
  if (const CommandLine early = CommandLine::parse(argumentsOf(argc, argv));
      early.action() == CommandLine::Action::Help ||
      early.action() == CommandLine::Action::Version) {
    const QString text =
        early.action() == CommandLine::Action::Help ? CommandLine::usage() : CommandLine::version();
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return 0;
  }
  TApplication app(argc, argv);  // takes Qt's own options (-platform...) out of argv
  const CommandLine line = CommandLine::parse(argumentsOf(argc, argv));
  if (line.action() == CommandLine::Action::Error) {
    std::fprintf(stderr, "quillet: %s\n%s", line.error().toLocal8Bit().constData(),
                 CommandLine::usage().toLocal8Bit().constData());
    return 2;
  }
  TForm1 form;
  form.show();
  if (!line.file().isEmpty()) guarded([&] { form.documentFiles->OpenFile(line.file()); });
  return app.exec();
}
