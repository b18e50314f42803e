// The program killed with unsaved, formatted work, started again, and the
// work recovered: real program, real keyboard, real window manager. A
// document open from a file is locked again by the program started next,
// and gets back the book's details it had, not those of its file.
#include <signal.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "files/core/LockFile.h"
#include "formats/DocumentFile.h"
#include "util/SafeFile.h"

namespace {

/// Runs xdotool; its output, or empty when it failed (no such window yet).
QString xdotool(const QStringList& args) {
  QProcess p;
  p.start("xdotool", args);
  if (!p.waitForFinished(20000) || p.exitCode() != 0) return QString();
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

/// The first window whose title is `title`, once there is one.
QString waitForWindow(const QString& title) {
  QString id;
  static_cast<void>(QTest::qWaitFor(
      [&] {
        id = xdotool({"search", "--onlyvisible", "--name",
                      "^" + QRegularExpression::escape(title) + "$"})
                 .section('\n', 0, 0);
        return !id.isEmpty();
      },
      20000));
  return id;
}

/// Gives `window` the keyboard and sends it keys or text.
void keys(const QString& window, const QStringList& args) {
  xdotool({"windowactivate", "--sync", window});
  ASSERT_TRUE(QTest::qWaitFor([&] { return xdotool({"getactivewindow"}) == window; }, 10000))
      << "window " << window.toStdString() << " did not get the keyboard";
  QProcess p;
  p.start("xdotool", args);
  ASSERT_TRUE(p.waitForFinished(20000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

struct Snapshot {
  QString base;
  quillet::Document doc;
};

/// The snapshots in `folder` whose text is `text` (and whose book title is
/// `title`, unless that is null), waited for.
std::optional<Snapshot> waitForSnapshot(const QString& folder, const std::string& text,
                                        const char* title = nullptr) {
  std::optional<Snapshot> found;
  static_cast<void>(QTest::qWaitFor(
      [&] {
        for (const QFileInfo& f : QDir(folder).entryInfoList({"*.rec"})) {
          const QString rtf = f.path() + "/" + f.completeBaseName() + ".rtf";
          try {
            quillet::Document doc = quillet::loadDocumentFile(rtf.toStdString());
            if (doc.plainText() == text && (!title || doc.info.title == title))
              found = Snapshot{f.completeBaseName(), doc};
          } catch (const std::exception&) {
          }
        }
        return found.has_value();
      },
      30000));
  return found;
}

/// The runs of the first paragraph as (text, bold) pairs.
std::vector<std::pair<std::string, bool>> runs(const quillet::Document& doc) {
  std::vector<std::pair<std::string, bool>> out;
  for (const auto& r : doc.paragraphs.at(0).runs)
    out.emplace_back(r.text, (r.format.style & quillet::fsBold) != 0);
  return out;
}

}  // namespace

TEST(KillAndRecover, UnsavedFormattedWorkSurvivesSigkill) {
  QTemporaryDir state;
  const QString folder = state.path() + "/quillet/recovery";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_STATE_HOME", state.path());

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QUILLET_PROGRAM, {});
  ASSERT_TRUE(first.waitForStarted());
  const QString window = waitForWindow("untitled.rtf - Quillet");
  ASSERT_FALSE(window.isEmpty()) << "the program showed no window";
  // Ctrl held down around the letter, as a hand does: sent as one chord the
  // program may see the letter's release without Ctrl.
  const QStringList ctrlB = {"keydown", "ctrl",  "sleep", "0.1",   "key",
                             "b",       "sleep", "0.1",   "keyup", "ctrl"};
  keys(window, {"type", "--delay", "30", "Plain "});
  keys(window, ctrlB);
  keys(window, {"type", "--delay", "30", "bold"});
  keys(window, ctrlB);
  keys(window, {"type", "--delay", "30", " end"});

  const auto taken = waitForSnapshot(folder, "Plain bold end");
  ASSERT_TRUE(taken) << "no snapshot of the typed text";
  const std::vector<std::pair<std::string, bool>> typed = {
      {"Plain ", false}, {"bold", true}, {" end", false}};
  EXPECT_EQ(runs(taken->doc), typed);

  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  ASSERT_TRUE(first.waitForFinished(10000));
  EXPECT_EQ(first.exitStatus(), QProcess::CrashExit);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QUILLET_PROGRAM, {});
  ASSERT_TRUE(second.waitForStarted());
  const QString dialog = waitForWindow("Document recovery");
  ASSERT_FALSE(dialog.isEmpty()) << "the left-over snapshot was not offered";
  keys(dialog, {"key", "Return"});  // "Recover" is the default button

  // The recovered document goes on in the editor, formatting and all: one
  // more character, and the next snapshot (now this program's own) shows it.
  const QString window2 = waitForWindow("untitled.rtf - Quillet");
  ASSERT_FALSE(window2.isEmpty());
  keys(window2, {"key", "ctrl+End"});
  keys(window2, {"type", "--delay", "30", "!"});
  const auto after = waitForSnapshot(folder, "Plain bold end!");
  ASSERT_TRUE(after) << "the recovered text did not reach the editor";
  EXPECT_TRUE(after->base.startsWith(QString::number(second.processId()) + "-"));
  const std::vector<std::pair<std::string, bool>> continued = {
      {"Plain ", false}, {"bold", true}, {" end!", false}};
  EXPECT_EQ(runs(after->doc), continued);
  EXPECT_EQ(QDir(folder).entryList({"*.rtf"}).size(), 1) << "the old snapshot was kept";

  // The recovered document counts as unsaved: closing asks; No ends it and
  // its snapshot cleanly.
  keys(window2, {"key", "alt+F4"});
  const QString question = waitForWindow("Information");
  ASSERT_FALSE(question.isEmpty()) << "closing did not ask to save the recovered document";
  keys(question, {"key", "alt+n"});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_TRUE(QDir(folder).entryList({"*.rtf", "*.rec"}).isEmpty());
}

TEST(KillAndRecover, AnOpenDocumentsLockIsTakenOverAfterSigkillAndItsWorkRecovered) {
  QTemporaryDir state, config, docs;
  const QString folder = state.path() + "/quillet/recovery";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_STATE_HOME", state.path());
  env.insert("XDG_CONFIG_HOME", config.path());
  const QString novel = docs.path() + "/novel.rtf";
  const std::string saved = "{\\rtf1\\ansi{\\info{\\title The Tides}}draft\\par}";
  quillet::writeWholeFile(novel.toStdString(), saved);
  const QString lock = QString::fromStdString(quillet::lockFilePath(novel.toStdString()));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QUILLET_PROGRAM, {novel});
  ASSERT_TRUE(first.waitForStarted());
  const QString window = waitForWindow("novel.rtf - Quillet");
  ASSERT_FALSE(window.isEmpty()) << "the program showed no window";
  EXPECT_TRUE(QFileInfo::exists(lock)) << "no lock while the document is open";
  keys(window, {"key", "ctrl+End"});
  keys(window, {"type", "--delay", "30", " more"});
  // The title changed in Book Properties (Ctrl+Shift+P, the title box first).
  keys(window, {"keydown", "ctrl", "keydown", "shift", "sleep", "0.1", "key", "p", "sleep", "0.1",
                "keyup", "shift", "keyup", "ctrl"});
  const QString properties = waitForWindow("Book Properties");
  ASSERT_FALSE(properties.isEmpty()) << "Ctrl+Shift+P showed no Book Properties";
  keys(properties, {"key", "ctrl+a"});
  keys(properties, {"type", "--delay", "30", "Tides Revised"});
  keys(properties, {"key", "Return"});
  ASSERT_TRUE(waitForSnapshot(folder, "draft more", "Tides Revised"))
      << "no snapshot of the typed text and the changed title";

  ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
  ASSERT_TRUE(first.waitForFinished(10000));
  ASSERT_TRUE(QFileInfo::exists(lock)) << "the killed program's lock is left, as after a crash";

  // Started again on the same file: its own stale lock is taken over without
  // a question (which would keep the window untitled), and the unsaved work
  // is offered.
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QUILLET_PROGRAM, {novel});
  ASSERT_TRUE(second.waitForStarted());
  ASSERT_FALSE(waitForWindow("novel.rtf - Quillet").isEmpty()) << "the file did not open";
  const QString dialog = waitForWindow("Document recovery");
  ASSERT_FALSE(dialog.isEmpty()) << "the left-over snapshot was not offered";
  keys(dialog, {"key", "Return"});
  const QString window2 = waitForWindow("novel.rtf - Quillet");
  keys(window2, {"key", "ctrl+End"});
  keys(window2, {"type", "--delay", "30", "!"});
  ASSERT_TRUE(waitForSnapshot(folder, "draft more!", "Tides Revised"))
      << "the recovered text and title are not in the document";

  // The lock is the running program's: another process of the same user
  // finds it in use.
  quillet::DocumentLock probe;
  const quillet::LockOwner me = quillet::currentLockOwner(
      quillet::fileUrl(QFile::encodeName(config.path() + "/quillet").toStdString()));
  EXPECT_EQ(probe.take(novel.toStdString(), me), quillet::DocumentLock::Outcome::HeldByOther);

  keys(window2, {"key", "alt+F4"});
  const QString question = waitForWindow("Information");
  ASSERT_FALSE(question.isEmpty()) << "closing did not ask to save the recovered document";
  keys(question, {"key", "alt+n"});
  ASSERT_TRUE(second.waitForFinished(20000));
  EXPECT_FALSE(QFileInfo::exists(lock)) << "the lock outlived the program";
  EXPECT_EQ(quillet::readWholeFile(novel.toStdString()), saved);
}
