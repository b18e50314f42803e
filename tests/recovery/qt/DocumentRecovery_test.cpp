// Snapshots of unsaved work taken from a real editor, their recovery, and a
// state folder that cannot be written.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "formats/DocumentFile.h"
#include "platform/Prompts.h"
#include "recovery/qt/DocumentRecovery.h"
#include "recovery/qt/RecoveryDialog.h"
#include "recovery/qt/SnapshotWriter.h"
#include "richedit/qt/TRichEdit.h"
#include "util/SafeFile.h"

namespace {

std::string local(const QString& s) {
  return s.toUtf8().toStdString();
}

struct Recovery : ::testing::Test {
  QTemporaryDir dir;
  QWidget window;
  TRichEdit* editor = new TRichEdit(&window);
  EditorState state;
  QString currentFolder = "/books/";
  quillet::DocumentInfo details;
  QStringList errors;
  int refreshed = 0;
  std::unique_ptr<DocumentRecovery> recovery;

  void SetUp() override {
    state.CurrentFileName = "novel.rtf";
    prompts::hooks().error = [this](const QString& text) { errors << text; };
    recovery = make(dir.path() + "/state/quillet/recovery/");
  }
  void TearDown() override {
    prompts::hooks() = {};
    RecoveryDialog::hook() = {};
  }
  std::unique_ptr<DocumentRecovery> make(const QString& folder) {
    auto r = std::make_unique<DocumentRecovery>(
        &window, editor, state, currentFolder, details, [this] { ++refreshed; },
        [] { return true; }, quillet::RecoveryFolder(local(folder)));
    r->idleMs = 10;
    return r;
  }
  /// Types formatted text as a user would, and marks the document modified.
  void typeFormatted() {
    QTest::keyClicks(editor, "plain ");
    editor->SelAttributes().setStyle(quillet::fsBold | quillet::fsItalic);
    editor->SelAttributes().setColor(0x000000FF);
    QTest::keyClicks(editor, "bold red");
    QTest::keyClick(editor, Qt::Key_Return);
    editor->Paragraph().setAlignment(quillet::taCenter);
    QTest::keyClicks(editor, "centred");
    state.DocumentModified = true;
  }
  bool waitForSnapshot() {
    QSignalSpy written(recovery.get(), &DocumentRecovery::snapshotWritten);
    return written.count() > 0 || written.wait(5000);
  }
  quillet::Document snapshot() {
    return quillet::loadDocumentFile(local(recovery->snapshotPath()));
  }
};

}  // namespace

TEST_F(Recovery, SnapshotHoldsTheFormattedTextAndItsRecord) {
  typeFormatted();
  ASSERT_TRUE(waitForSnapshot());
  EXPECT_EQ(snapshot(), editor->toDocument());
  quillet::SnapshotRecord record;
  ASSERT_TRUE(quillet::parseRecord(quillet::readWholeFile(local(recovery->recordPath())), record));
  EXPECT_EQ(record.fileName, "novel.rtf");
  EXPECT_EQ(record.folder, "/books/");
  EXPECT_EQ(record.owner, quillet::currentProcess());
  EXPECT_TRUE(errors.isEmpty());
}

TEST_F(Recovery, NoSnapshotWithoutUnsavedChangesOrWhileAModalDialogRuns) {
  QTest::keyClicks(editor, "typed but not counted");
  QTest::qWait(100);
  EXPECT_FALSE(QFile::exists(recovery->snapshotPath()));

  state.DocumentModified = true;
  QDialog modal(&window);
  modal.setModal(true);
  modal.show();
  QTest::keyClicks(editor, "!");
  QTest::qWait(100);
  EXPECT_FALSE(QFile::exists(recovery->snapshotPath())) << "written under a modal dialog";
  modal.hide();
  EXPECT_TRUE(waitForSnapshot());
}

TEST_F(Recovery, LargeDocumentIsReadInSlicesAndAnEditRestartsIt) {
  QString text;
  for (int i = 0; i < 20000; ++i) text += QString("Paragraph %1 of a long chapter.\r\n").arg(i);
  editor->setText(text);
  editor->Select(100, 5000);
  editor->SelAttributes().setStyle(quillet::fsBold);
  state.DocumentModified = true;

  // Reading the document takes many slices; an edit between them abandons it.
  SnapshotWriter writer;
  writer.sliceBudgetMs = 0;
  QSignalSpy done(&writer, &SnapshotWriter::finished);
  writer.start(editor, recovery->folder(), "slices", quillet::SnapshotRecord{});
  EXPECT_TRUE(writer.busy());
  editor->setSelStart(0);
  QTest::keyClicks(editor, "x");
  ASSERT_TRUE(done.wait(5000));
  EXPECT_EQ(done.first().first().value<SnapshotWriter::Outcome>(),
            SnapshotWriter::Outcome::Abandoned);

  done.clear();
  writer.start(editor, recovery->folder(), "slices", quillet::SnapshotRecord{});
  ASSERT_TRUE(done.wait(10000));
  EXPECT_EQ(done.first().first().value<SnapshotWriter::Outcome>(),
            SnapshotWriter::Outcome::Written);
  EXPECT_EQ(quillet::loadDocumentFile(recovery->folder().snapshotPath("slices")),
            editor->toDocument());
}

TEST_F(Recovery, UnwritableStateFolderIsReportedOnceAndTheEditorGoesOn) {
  // A file where the state folder should be: as good as a read-only or full
  // disk, and the same for every user.
  ASSERT_TRUE(QFile(dir.path() + "/blocked").open(QIODevice::WriteOnly));
  recovery = make(dir.path() + "/blocked/quillet/recovery/");
  QSignalSpy written(recovery.get(), &DocumentRecovery::snapshotWritten);
  for (const char* word : {"one ", "two ", "three"}) {
    QTest::keyClicks(editor, word);
    state.DocumentModified = true;
    QTest::qWait(150);
  }
  EXPECT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
  EXPECT_TRUE(errors.value(0).contains("recovery")) << errors.value(0).toStdString();
  EXPECT_EQ(editor->Text(), "one two three");
  EXPECT_EQ(written.count(), 0);
}

TEST_F(Recovery, LeftOverSnapshotsAreRecoveredDiscardedOrKept) {
  // A snapshot left by a program that ended: this process id, but a start
  // time of another program.
  typeFormatted();
  const quillet::Document typed = editor->toDocument();
  quillet::RecoveryFolder folder = recovery->folder();
  folder.create();
  auto leave = [&](const std::string& base, const char* name, std::int64_t time) {
    quillet::saveRtfFile(folder.snapshotPath(base), typed);
    quillet::SnapshotRecord r;
    r.fileName = name;
    r.folder = "/old/place/";
    r.time = time;
    r.owner = quillet::currentProcess();
    r.owner.startTime += 1;
    quillet::writeWholeFile(folder.recordPath(base), quillet::formatRecord(r));
  };
  leave("left-1", "first.rtf", 100);
  leave("left-2", "second.rtf", 200);
  editor->Clear();
  state.DocumentModified = false;

  QList<QList<RecoveryDialog::Item>> shown;
  QList<RecoveryDialog::Answer> answers = {{RecoveryDialog::Choice::Later, 0}};
  RecoveryDialog::hook() = [&](const QList<RecoveryDialog::Item>& items) {
    shown << items;
    return answers.takeFirst();
  };
  recovery->offerRecovery();
  ASSERT_EQ(shown.size(), 1);
  ASSERT_EQ(shown[0].size(), 2);
  EXPECT_EQ(shown[0][0].name, "first.rtf");
  EXPECT_EQ(shown[0][0].folder, "/old/place/");
  EXPECT_EQ(folder.list().size(), 2u) << "Later kept nothing";

  shown.clear();
  answers = {{RecoveryDialog::Choice::Discard, 0}, {RecoveryDialog::Choice::Recover, 0}};
  recovery->offerRecovery();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[1].size(), 1);
  EXPECT_EQ(shown[1][0].name, "second.rtf");
  EXPECT_EQ(editor->toDocument(), typed);
  EXPECT_EQ(state.CurrentFileName, "second.rtf");
  EXPECT_EQ(currentFolder, "/old/place/");
  EXPECT_TRUE(state.DocumentModified);
  EXPECT_GT(refreshed, 0);
  // The recovered snapshot is now this program's own, and offered no more.
  const auto left = folder.list();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(local(recovery->snapshotPath()), folder.snapshotPath(left[0].base));
  shown.clear();
  recovery->offerRecovery();
  EXPECT_TRUE(shown.isEmpty());
}

TEST_F(Recovery, UnreadableSnapshotIsReportedAndKept) {
  quillet::RecoveryFolder folder = recovery->folder();
  folder.create();
  // A folder by the snapshot's name can be listed but never read.
  QDir().mkpath(QString::fromStdString(folder.snapshotPath("99999999-1")));
  RecoveryDialog::hook() = [](const QList<RecoveryDialog::Item>&) {
    return RecoveryDialog::Answer{RecoveryDialog::Choice::Recover, 0};
  };
  recovery->offerRecovery();
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("99999999-1.rtf")) << errors[0].toStdString();
  EXPECT_EQ(folder.list().size(), 1u);
  EXPECT_FALSE(state.DocumentModified);
}
