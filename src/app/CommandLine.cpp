#include "app/CommandLine.h"

#include <QFileInfo>

CommandLine CommandLine::parse(const QStringList& arguments) {
  CommandLine line;
  QStringList files;
  bool optionsDone = false;
  for (const QString& a : arguments) {
    if (optionsDone || a == "-" || !a.startsWith('-')) {
      files << a;
    } else if (a == "--") {
      optionsDone = true;
    } else if (a == "-h" || a == "--help") {
      line.action_ = Action::Help;
      return line;
    } else if (a == "--version") {
      line.action_ = Action::Version;
      return line;
    } else {
      line.action_ = Action::Error;
      line.error_ = "unknown option " + a;
      return line;
    }
  }
  if (files.size() > 1) {
    line.action_ = Action::Error;
    line.error_ = "one document at a time";
  } else if (files.size() == 1) {
    // The document's folder becomes the current folder: it must not depend
    // on where the program was started from.
    line.file_ = QFileInfo(files.front()).absoluteFilePath();
  }
  return line;
}

QString CommandLine::usage() {
  return QStringLiteral(
      "Usage: quillet [FILE]\n"
      "\n"
      "A small rich-text word processor whose documents become the HTML source\n"
      "of e-books.\n"
      "\n"
      "  FILE           open this document: as RTF when it starts as RTF, as\n"
      "                 plain text otherwise\n"
      "  -h, --help     show this help\n"
      "  --version      show the version\n"
      "\n"
      "Settings are kept in Quillet.ini beside the program when its folder is\n"
      "writable, otherwise in $XDG_CONFIG_HOME/quillet/Quillet.ini\n"
      "(~/.config/quillet/Quillet.ini when XDG_CONFIG_HOME is not set).\n");
}

QString CommandLine::version() {
  return QStringLiteral("Quillet " QUILLET_VERSION "\n");
}
