// The document's file while other programs use it too: another process
// changing, deleting or locking it while the window has it open, the
// window's own lock, the earlier versions a save keeps, and a save onto a
// full disk.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/Quillet01.h"
#include "filedialog/qt/FileDialog01.h"
#include "files/DocumentFiles.h"
#include "files/DocumentGuard.h"
#include "files/EarlierVersions.h"
#include "files/FileKinds.h"
#include "files/core/LockFile.h"
#include "platform/Prompts.h"
#include "platform/TApplication.h"
#include "recovery/qt/DocumentRecovery.h"
#include "richedit/qt/TRichEdit.h"
#include "support/AnswerSave.h"
#include "support/ReadOnlyFolder.h"
#include "support/SmallDisk.h"
#include "util/SafeFile.h"

namespace {

QByteArray readBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

/// Another program at work on the file: a process of its own.
void otherProgram(const QString& script) {
  ASSERT_EQ(QProcess::execute("sh", {"-c", script}), 0) << script.toStdString();
}

QString quoted(const QString& path) {
  return "'" + path + "'";
}

std::string lockOf(const QString& doc) {
  return quillet::lockFilePath(QFile::encodeName(doc).toStdString());
}

struct OtherPrograms : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TForm1> form;
  QStringList asked;   ///< the questions asked, in order
  QStringList errors;  ///< the error boxes shown
  prompts::Answer answer = prompts::Answer::No;
  int choice = 2;  ///< the button a three-way question is answered with

  QString path(const char* name) const { return dir.path() + "/" + name; }

  void SetUp() override {
    prompts::hooks().yesNo = [this](const QString&, const QString& text) {
      asked << text;
      return answer;
    };
    prompts::hooks().choice = [this](const QString&, const QString& text, const QStringList&) {
      asked << text;
      return choice;
    };
    prompts::hooks().error = [this](const QString& text) { errors << text; };
    prompts::hooks().message = [this](const QString& text) { asked << text; };
    form = std::make_unique<TForm1>(dir.path() + "/");
    form->CurrentFolder = dir.path() + "/";
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }
  void TearDown() override {
    earlierVersionsHook() = nullptr;
    form->State.DocumentModified = false;
    form.reset();
    prompts::hooks() = {};
  }
  void write(const char* name, const QByteArray& rtfText) {
    QFile f(path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi " + rtfText + "\\par}");
  }
  void open(const char* name) { form->documentFiles->OpenFile(path(name)); }
  void type(const char* text) {
    QTest::keyClicks(form->reEditor, text);
    form->State.DocumentModified = true;
  }
  /// The save command with `name` typed into its dialog; the dialog's name
  /// when it stayed open (the save refused), empty when it closed.
  QString save(const QString& name) {
    QString stayed;
    test::answerSave(name, skRichText - 1, &stayed);
    guarded([this] { form->sbSaveClick(); });  // as the button's click runs it
    return stayed;
  }
  QString text() const { return form->reEditor->Text().trimmed(); }
};

}  // namespace

TEST_F(OtherPrograms, ASaveOverAFileChangedMeanwhileAsksFirst) {
  write("novel.rtf", "mine");
  open("novel.rtf");
  type("more ");
  // A synced copy arrives, as a sync service puts it: a new file renamed
  // over the old one.
  otherProgram("printf '{\\\\rtf1 theirs\\\\par}' > " + quoted(path("novel.new")) + " && mv " +
               quoted(path("novel.new")) + " " + quoted(path("novel.rtf")));
  const QString question =
      "novel.rtf was changed by another program since you opened it. Replace it with this "
      "document?";
  answer = prompts::Answer::No;
  EXPECT_EQ(save("novel.rtf"), "novel.rtf") << "No goes back to the dialog with the name";
  EXPECT_EQ(asked, QStringList{question});
  EXPECT_EQ(readBytes(path("novel.rtf")), "{\\rtf1 theirs\\par}");
  EXPECT_TRUE(form->State.DocumentModified);
  // Asked again at the next save, as long as the change stands.
  asked.clear();
  answer = prompts::Answer::Yes;
  EXPECT_EQ(save("novel.rtf"), "");
  EXPECT_EQ(asked, QStringList{question});
  EXPECT_TRUE(readBytes(path("novel.rtf")).contains("more mine"));
  EXPECT_FALSE(form->State.DocumentModified);
  // The file is as the window last wrote it: the next save just writes.
  asked.clear();
  type("again ");
  EXPECT_EQ(save("novel.rtf"), "");
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

TEST_F(OtherPrograms, AFileDeletedOrMovedAwayIsWrittenAnew) {
  for (const char* how : {"rm novel.rtf", "mv novel.rtf moved.rtf"}) {
    SCOPED_TRACE(how);
    write("novel.rtf", "mine");
    open("novel.rtf");
    type("more ");
    otherProgram("cd " + quoted(dir.path()) + " && " + how);
    asked.clear();
    EXPECT_EQ(save("novel.rtf"), "");
    EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
    EXPECT_TRUE(readBytes(path("novel.rtf")).contains("more mine"));
  }
}

TEST_F(OtherPrograms, AnUnchangedDocumentOffersToReloadItsFileWhenActive) {
  write("novel.rtf", "first");
  open("novel.rtf");
  QApplication::setActiveWindow(form.get());
  const QString offer = "novel.rtf was changed by another program. Reload it?";
  answer = prompts::Answer::No;
  otherProgram("printf '{\\\\rtf1 second\\\\par}' > " + quoted(path("novel.rtf")));
  QTRY_COMPARE(asked, QStringList{offer});
  EXPECT_EQ(text(), "first");
  // Declined, it is not offered again for the same change, and a save asks.
  QTest::qWait(200);
  EXPECT_EQ(asked.size(), 1);

  asked.clear();
  answer = prompts::Answer::Yes;
  otherProgram("printf '{\\\\rtf1 third\\\\par}' > " + quoted(path("novel.rtf")));
  QTRY_COMPARE(asked, QStringList{offer});
  QTRY_COMPARE(text(), QString("third"));
  EXPECT_FALSE(form->State.DocumentModified);
  EXPECT_EQ(form->State.CurrentFileName, "novel.rtf");

  // With unsaved changes nothing is offered: the save asks instead.
  asked.clear();
  type("x");
  otherProgram("printf '{\\\\rtf1 fourth\\\\par}' > " + quoted(path("novel.rtf")));
  QTest::qWait(300);
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

TEST_F(OtherPrograms, TheWindowsLockIsThereWhileOpenAndGoneAfter) {
  write("a.rtf", "a");
  write("b.rtf", "b");
  open("a.rtf");
  const quillet::LockOwner me = quillet::currentLockOwner(
      quillet::fileUrl(QFile::encodeName(DocumentGuard::profileFolder()).toStdString()));
  const auto entry = quillet::parseLockEntry(quillet::readWholeFile(lockOf(path("a.rtf"))));
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->login, me.login);
  EXPECT_EQ(entry->host, me.host);
  EXPECT_EQ(entry->profile, me.profile);
  // Another process of this program finds it in use.
  const pid_t child = ::fork();
  if (child == 0) {
    quillet::DocumentLock other;
    _exit(other.take(QFile::encodeName(path("a.rtf")).toStdString(), me) ==
                  quillet::DocumentLock::Outcome::HeldByOther
              ? 0
              : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process took it";

  // Opening another file moves the lock; New lets go of it.
  open("b.rtf");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lockOf(path("a.rtf")))));
  EXPECT_TRUE(QFile::exists(QString::fromStdString(lockOf(path("b.rtf")))));
  form->sbNewClick();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lockOf(path("b.rtf")))));
  // Saved, the document locks its new file; closed, it lets go.
  type("c");
  EXPECT_EQ(save("c.rtf"), "");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(lockOf(path("c.rtf")))));
  form->close();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lockOf(path("c.rtf")))));
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
}

TEST_F(OtherPrograms, AFileSomeoneElseLockedAsksHowToOpenIt) {
  const std::string libreOffice =
      quillet::readWholeFile(std::string(QUILLET_TEST_DATA) + "/libreoffice/lock-recorded-7.4");
  const auto owner = quillet::parseLockEntry(libreOffice);
  ASSERT_TRUE(owner);
  const QString question = "theirs.rtf is being edited by root since " +
                           QString::fromStdString(owner->date) +
                           ". Open a copy, open it anyway, or cancel?";
  struct Case {
    const char* what;
    int button;
    QString text, name;
    bool modified;
  };
  const Case cases[] = {
      {"cancel", 2, "mine", "mine.rtf", false},
      {"a copy", 0, "theirs", "untitled.rtf", true},
      {"anyway", 1, "theirs", "theirs.rtf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("mine.rtf", "mine");
    write("theirs.rtf", "theirs");
    open("mine.rtf");
    // LibreOffice has the file open: its lock, as it wrote one.
    quillet::writeWholeFile(lockOf(path("theirs.rtf")), libreOffice);
    asked.clear();
    choice = c.button;
    open("theirs.rtf");
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(text(), c.text);
    EXPECT_EQ(form->State.CurrentFileName, c.name);
    EXPECT_EQ(form->State.DocumentModified, c.modified);
    // Their lock stays theirs whatever the answer; ours is held only while
    // our own file is the document.
    EXPECT_EQ(quillet::readWholeFile(lockOf(path("theirs.rtf"))), libreOffice);
    EXPECT_EQ(QFile::exists(QString::fromStdString(lockOf(path("mine.rtf")))),
              c.name == "mine.rtf");
    form->State.DocumentModified = false;
    form->sbNewClick();
    EXPECT_EQ(quillet::readWholeFile(lockOf(path("theirs.rtf"))), libreOffice);
    QFile::remove(QString::fromStdString(lockOf(path("theirs.rtf"))));
  }
}

TEST_F(OtherPrograms, ALockOfOurOwnLeftByAnEndedProcessIsTakenOverSilently) {
  write("novel.rtf", "text");
  const quillet::LockOwner me = quillet::currentLockOwner(
      quillet::fileUrl(QFile::encodeName(DocumentGuard::profileFolder()).toStdString()));
  // A process of ours that had it open and was killed.
  const pid_t child = ::fork();
  if (child == 0) {
    auto* lost = new quillet::DocumentLock;
    lost->take(QFile::encodeName(path("novel.rtf")).toStdString(), me);
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(lockOf(path("novel.rtf")))));
  open("novel.rtf");
  EXPECT_TRUE(asked.isEmpty()) << asked.join('|').toStdString();
  EXPECT_EQ(form->State.CurrentFileName, "novel.rtf");
  EXPECT_TRUE(form->documentFiles->guard().lockHeld());
}

TEST_F(OtherPrograms, NoLockWhereNoneCanBeWrittenAndNothingSaid) {
  write("novel.rtf", "text");
  const ReadOnlyFolder readOnly(dir.path().toStdString());
  if (!readOnly.ready()) GTEST_SKIP() << readOnly.reason();
  open("novel.rtf");
  EXPECT_EQ(text(), "text");
  EXPECT_FALSE(form->documentFiles->guard().lockHeld());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(lockOf(path("novel.rtf")))));
  EXPECT_TRUE(asked.isEmpty() && errors.isEmpty());
}

TEST_F(OtherPrograms, EarlierVersionsFromTheContextMenu) {
  write("novel.rtf", "first draft");
  open("novel.rtf");
  QAction* item = form->PopupMenu1.menu->findChild<QAction*>("pmEarlierVersions");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->text(), "Earlier Versions...");
  // None kept yet.
  item->trigger();
  EXPECT_EQ(asked, QStringList{"There are no earlier versions of novel.rtf."});

  form->reEditor->Clear();
  type("second draft");
  form->documentFiles->bookInfo().title = "Second Title";
  EXPECT_EQ(save("novel.rtf"), "");
  form->reEditor->Clear();
  type("third draft");
  form->documentFiles->bookInfo().title = "Third Title";
  EXPECT_EQ(save("novel.rtf"), "");

  QList<EarlierVersion> listed;
  VersionChoice pick{VersionAction::OpenAsNew, 1};
  earlierVersionsHook() = [&](const QList<EarlierVersion>& versions) {
    listed = versions;
    return pick;
  };
  asked.clear();
  item->trigger();
  ASSERT_EQ(listed.size(), 2);
  EXPECT_EQ(listed[0].firstLine, "second draft");  // newest first
  EXPECT_EQ(listed[1].firstLine, "first draft");
  EXPECT_EQ(listed[1].size, QFileInfo(listed[1].path).size());
  EXPECT_LE(listed[1].saved, listed[0].saved);
  EXPECT_EQ(text(), "first draft");
  EXPECT_EQ(form->documentFiles->bookInfo().title, "") << "a copy of the version, details and all";
  EXPECT_EQ(form->State.CurrentFileName, "untitled.rtf");
  EXPECT_TRUE(form->State.DocumentModified);
  EXPECT_TRUE(readBytes(path("novel.rtf")).contains("third draft")) << "the file is untouched";

  // Replacing the current text asks first; No keeps it.
  form->State.DocumentModified = false;
  open("novel.rtf");
  pick = {VersionAction::ReplaceCurrent, 0};
  for (const prompts::Answer a : {prompts::Answer::No, prompts::Answer::Yes}) {
    asked.clear();
    answer = a;
    item->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].startsWith("Replace the text of novel.rtf with its version saved "));
  }
  EXPECT_EQ(text(), "second draft");
  EXPECT_EQ(form->documentFiles->bookInfo().title, "Third Title") << "only the text is replaced";
  EXPECT_EQ(form->State.CurrentFileName, "novel.rtf");
  EXPECT_TRUE(form->State.DocumentModified);
}

TEST_F(OtherPrograms, ASaveOntoAFullDiskNamesTheReasonAndLosesNothing) {
  const QString diskDir = dir.path() + "/disk";
  const SmallDisk disk(diskDir.toStdString(), "64k");
  if (!disk.mounted()) GTEST_SKIP() << "full-disk save skipped: " << disk.reason();
  QFile f(diskDir + "/novel.rtf");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("{\\rtf1 old\\par}");
  f.close();
  form->documentFiles->OpenFile(diskDir + "/novel.rtf");
  const auto versionsBefore = form->documentFiles->guard().versions().totalBytes();
  // Far more than the disk holds, its recovery snapshot taken.
  form->reEditor->setTextInPlainFormat(QString(100 << 10, 'x'));
  form->documentRecovery->idleMs = 10;
  QSignalSpy snapshots(form->documentRecovery, &DocumentRecovery::snapshotWritten);
  type("y");
  ASSERT_TRUE(snapshots.wait(10000));
  EXPECT_EQ(save("novel.rtf"), "");
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], "Cannot create file " + diskDir + "/novel.rtf: No space left on device.");
  EXPECT_EQ(readBytes(diskDir + "/novel.rtf"), "{\\rtf1 old\\par}");
  EXPECT_TRUE(form->State.DocumentModified);
  EXPECT_TRUE(QFile::exists(form->documentRecovery->snapshotPath())) << "the snapshot was dropped";
  EXPECT_EQ(QDir(diskDir).entryList(QDir::Files | QDir::Hidden).size(), 2)
      << "the file and its lock, nothing partial";
  EXPECT_EQ(form->documentFiles->guard().versions().totalBytes(), versionsBefore)
      << "a failed save keeps no version";
}
