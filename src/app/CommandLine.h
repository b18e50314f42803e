#pragma once
// The program's command line: `quillet [FILE]`, as a desktop's file manager
// calls it for a document the user double-clicks, and `--help` and
// `--version`, answered on the terminal without opening a window.
#include <QString>
#include <QStringList>

class CommandLine {
 public:
  enum class Action { Run, Help, Version, Error };

  /// Reads the arguments after the program's name. "--" ends the options, so
  /// a document whose name starts with "-" can still be opened.
  static CommandLine parse(const QStringList& arguments);

  Action action() const { return action_; }
  /// The document to open, as an absolute path; empty for none.
  const QString& file() const { return file_; }
  /// What was wrong with the arguments, for Action::Error.
  const QString& error() const { return error_; }

  static QString usage();
  static QString version();

 private:
  Action action_ = Action::Run;
  QString file_;
  QString error_;
};
