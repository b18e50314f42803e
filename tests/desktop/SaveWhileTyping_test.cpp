// Keys typed and a close asked for while a long document is being saved,
// with the real keyboard and window manager: the file holds the document as
// it was when the save began, the keys land in the editor afterwards, and
// the close waits for the save, then asks about the new keys.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/BackgroundSave.h"
#include "files/DocumentFiles.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

TEST(SaveWhileTyping, KeysAndCloseWaitForTheSave) {
  desktop::ProgramWindow window;
  const QString& folder = window.folder;
  TForm1& form = window.form;
  QStringList asked;
  prompts::hooks().yesNoCancel = [&](const QString&, const QString& question) {
    asked << question;
    return prompts::Answer::Cancel;
  };

  QString text;
  for (int i = 0; i < 4000; ++i) text += QString("paragraph %1 of a long book\r\n").arg(i);
  form.reEditor->setText(text);
  form.reEditor->setSelStart(form.reEditor->TextLength());
  form.State.DocumentModified = false;
  form.activateWindow();
  form.reEditor->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isActiveWindow(); }, 5000));
  const QString before = form.reEditor->Text();
  // Slices of a paragraph or two: the save lasts some seconds.
  BackgroundSave& save = form.documentFiles->background();
  save.pieceChars = 16;
  save.sliceBudgetMs = 0;

  // As soon as the save runs, the keyboard types and the window manager is
  // asked to close the window.
  QProcess typing;
  bool started = false;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!save.busy()) return;
    poll.stop();
    started = true;
    typing.start("xdotool", {"key", "--delay", "30", "a", "b", "c", "alt+F4"});
  });
  poll.start();
  // The window's loop is kept slow (as on a loaded machine) until the keys
  // have been typed and have had time to arrive, so that the save is still
  // under way when they come.
  QElapsedTimer sinceTyped;
  QTimer slow;
  slow.setInterval(1);
  QObject::connect(&slow, &QTimer::timeout, [&] {
    if (started && typing.state() == QProcess::NotRunning) {
      if (!sinceTyped.isValid()) sinceTyped.start();
      if (sinceTyped.elapsed() > 300) return slow.stop();
    }
    QThread::msleep(2);
  });
  slow.start();
  desktop::answerSaveAsText("book.txt");
  form.sbSaveClick();
  poll.stop();
  slow.stop();
  const bool typedDuringSave = typing.state() == QProcess::NotRunning;
  ASSERT_TRUE(started) << "the save never ran in the background";
  ASSERT_TRUE(QTest::qWaitFor([&] { return typing.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(typing.exitCode(), 0) << typing.readAllStandardError().toStdString();
  EXPECT_TRUE(typedDuringSave) << "the save ended before the keys were typed";

  QFile saved(folder + "book.txt");
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), before.toUtf8().replace("\r\n", "\n"))
      << "a document from no text file is saved with LF";
  EXPECT_FALSE(form.State.DocumentModified);
  EXPECT_EQ(form.reEditor->Text(), before) << "keys reached the document during the save";
  EXPECT_TRUE(asked.isEmpty());

  ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 5000)) << "the close was lost";
  EXPECT_EQ(form.reEditor->Text(), before + "abc");
  EXPECT_TRUE(form.State.DocumentModified);
  EXPECT_EQ(asked, QStringList{"Save current document?"});
  EXPECT_TRUE(form.isVisible());  // Cancel kept the window

  prompts::hooks() = {};
  form.State.DocumentModified = false;
}
