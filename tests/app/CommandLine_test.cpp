// The command line: `quillet FILE` opens the file at start-up as Open does,
// and the options answer on the terminal.
#include "app/CommandLine.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/Quillet01.h"
#include "files/DocumentFiles.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"
#include "util/Errors.h"

TEST(CommandLine, Arguments) {
  using A = CommandLine::Action;
  const struct {
    QStringList args;
    A action;
    QString file;
  } rows[] = {
      {{}, A::Run, ""},
      {{"book.rtf"}, A::Run, QDir::current().absoluteFilePath("book.rtf")},
      {{"/abs/book.rtf"}, A::Run, "/abs/book.rtf"},
      {{"--", "-dash.rtf"}, A::Run, QDir::current().absoluteFilePath("-dash.rtf")},
      {{"--help"}, A::Help, ""},
      {{"book.rtf", "-h"}, A::Help, ""},
      {{"--version"}, A::Version, ""},
      {{"--verbose"}, A::Error, ""},
      {{"a.rtf", "b.rtf"}, A::Error, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.args.join(' ').toStdString());
    const CommandLine line = CommandLine::parse(row.args);
    EXPECT_EQ(line.action(), row.action);
    EXPECT_EQ(line.file(), row.file);
    EXPECT_EQ(line.error().isEmpty(), row.action != A::Error);
  }
  EXPECT_TRUE(CommandLine::usage().startsWith("Usage: quillet [FILE]\n"));
  EXPECT_EQ(CommandLine::version(), "Quillet 1.0\n");
}

namespace {

struct OpenAtStartUp : ::testing::Test {
  QTemporaryDir dir;
  QString folder() const { return dir.path() + "/"; }
  void put(const QString& name, const QByteArray& bytes) {
    QFile f(folder() + "docs/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  void SetUp() override { QDir().mkpath(folder() + "docs"); }
};

}  // namespace

TEST_F(OpenAtStartUp, RtfAndPlainTextAsOpenReadsThem) {
  put("some.rtf", "{\\rtf1\\ansi Hello {\\b bold}\\par}");
  put("notes.txt", "first\nsecond");
  const struct {
    const char* name;
    QString text;
  } rows[] = {
      {"some.rtf", "Hello bold"},
      {"notes.txt", "first\r\nsecond"},  // not RTF: every line a paragraph
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    TForm1 form(folder());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.documentFiles->OpenFile(folder() + "docs/" + row.name);
    QApplication::processEvents();
    EXPECT_EQ(form.reEditor->Text(), row.text);
    EXPECT_EQ(form.CurrentFolder, folder() + "docs/");
    EXPECT_EQ(form.State.CurrentFileName, row.name);
    EXPECT_EQ(form.windowTitle(), QString(row.name) + " - Quillet");
    EXPECT_FALSE(form.State.DocumentModified);
  }
}

TEST_F(OpenAtStartUp, AnUnreadableFileLeavesAnEmptyUntitledDocument) {
  TForm1 form(folder());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QString missing = folder() + "docs/missing.rtf";
  try {
    form.documentFiles->OpenFile(missing);
    FAIL() << "no error";
  } catch (const quillet::FileError& e) {
    EXPECT_EQ(QString(e.what()), "Cannot open file " + missing);
  }
  QApplication::processEvents();
  EXPECT_EQ(form.reEditor->Text(), "");
  EXPECT_EQ(form.State.CurrentFileName, "untitled.rtf");
  EXPECT_EQ(form.CurrentFolder, folder());
  EXPECT_EQ(form.windowTitle(), "untitled.rtf - Quillet");
}
