// Opening a manuscript through the window with the real mouse and keyboard:
// a Word document chosen on the open dialog's "Open Word" line shows its
// words under its name, is saved as Rich Text under the name the dialog
// proposes and opens again the same; then a PDF named .rtf gets the error
// box naming what it is, and the document before it stays.
#include <gtest/gtest.h>
#include <zip.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "app/Quillet01.h"
#include "desktop/Desktop.h"
#include "desktop/Keys.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "platform/TApplication.h"
#include "richedit/qt/TRichEdit.h"

namespace {

using desktop::clickAt;

void click(QWidget* w) {
  clickAt(w->mapToGlobal(w->rect().center()));
}

using desktop::pick;

void type(const QString& text) {
  desktop::xdo({"type", "--delay", "60", text});
}

void chord(const char* key) {
  desktop::xdo({"keydown", "ctrl", "sleep", "0.1", "key", key, "sleep", "0.1", "keyup", "ctrl"});
}

/// A small Word document as a word processor writes one.
void writeDocx(const QString& path) {
  const std::pair<const char*, std::string> parts[] = {
      {"[Content_Types].xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
       R"(<Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" )"
       R"(ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
      {"_rels/.rels",
       R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" )"
       R"(Target="word/document.xml"/></Relationships>)"},
      {"word/document.xml",
       R"(<?xml version="1.0" encoding="UTF-8"?><w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
       R"(<w:body><w:p><w:pPr><w:jc w:val="center"/></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>Chapter One</w:t></w:r></w:p>)"
       R"(<w:p><w:r><w:t xml:space="preserve">Words of the </w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>manuscript</w:t>)"
       R"(</w:r><w:r><w:t>.</w:t></w:r></w:p></w:body></w:document>)"},
  };
  zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
  ASSERT_TRUE(z);
  for (const auto& [name, bytes] : parts)
    zip_file_add(z, name, zip_source_buffer(z, bytes.data(), bytes.size(), 0), ZIP_FL_OVERWRITE);
  ASSERT_EQ(zip_close(z), 0);
}

/// Runs the command started by `start` while the dialog it shows is
/// operated: the filter entry `filter` picked, `name` typed unless empty,
/// OK. `proposed`, when given, gets the name the dialog showed first.
void throughDialog(const std::function<void()>& start, const QString& filter, const QString& name,
                   const char* caption, QString* proposed = nullptr) {
  bool operated = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (operated || !FileDialog || !FileDialog->isVisible()) return;
    operated = true;
    desktop::settledFrame(*FileDialog);
    pick(FileDialog->cbFilters, filter);
    EXPECT_EQ(FileDialog->windowTitle().toStdString(), caption);
    if (proposed) *proposed = FileDialog->ebFilename->text();
    if (!name.isEmpty()) {
      click(FileDialog->ebFilename);
      desktop::xdo({"key", "ctrl+a"});
      type(name);
    }
    click(FileDialog->btnOK);
  });
  poll.start();
  start();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return operated && !(FileDialog && FileDialog->isVisible()); }, 20000));
  poll.stop();
}

/// The first visible window titled `title`, waited for; empty when none came.
QString waitForWindow(const QString& title) {
  QString id;
  static_cast<void>(QTest::qWaitFor(
      [&] {
        QProcess p;
        p.start("xdotool", {"search", "--onlyvisible", "--name",
                            "^" + QRegularExpression::escape(title) + "$"});
        p.waitForFinished(20000);
        id = QString::fromUtf8(p.readAllStandardOutput()).trimmed().section('\n', 0, 0);
        return !id.isEmpty();
      },
      20000));
  return id;
}

}  // namespace

TEST(OpenByContent, TheProgramStartedOnAWordFileAsAFileManagerDoesShowsIt) {
  // The desktop entry's command line, "quillet %f", with a manuscript whose
  // name says nothing of its kind.
  QTemporaryDir dir;
  const QString file = dir.path() + "/manuscript";
  writeDocx(file);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_STATE_HOME", dir.path() + "/state");
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QUILLET_PROGRAM, {file});
  ASSERT_TRUE(program.waitForStarted());
  const QString window = waitForWindow("manuscript - Quillet");
  ASSERT_FALSE(window.isEmpty()) << "no window captioned with the file's name";
  // Its words, not its ZIP bytes: all of it copied, read from the clipboard.
  desktop::xdo({"windowactivate", "--sync", window});
  QApplication::clipboard()->clear();
  desktop::xdo({"keydown", "ctrl", "sleep", "0.1", "key", "a", "sleep", "0.1", "key", "c", "sleep",
                "0.1", "keyup", "ctrl"});
  EXPECT_TRUE(QTest::qWaitFor(
      [] { return QApplication::clipboard()->text().contains("Words of the manuscript."); }, 10000))
      << QApplication::clipboard()->text().left(200).toStdString();
  program.terminate();
  if (!program.waitForFinished(10000)) program.kill();
}

TEST(OpenByContent, AWordManuscriptOpensSavesAsRichTextAndAPdfIsRefused) {
  desktop::ProgramWindow window;
  TForm1& form = window.form;
  const QString& folder = window.folder;
  writeDocx(folder + "manuscript.docx");
  click(form.reEditor);

  throughDialog([] { chord("o"); }, "Word Documents (*.docx)", "manuscript.docx", "Open Word");
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return form.windowTitle() == "manuscript.docx - Quillet"; }, 10000))
      << form.windowTitle().toStdString();
  EXPECT_EQ(form.reEditor->Text(), "Chapter One\r\nWords of the manuscript.");
  EXPECT_FALSE(form.State.DocumentModified);
  const quillet::Document opened = form.reEditor->toDocument();
  EXPECT_EQ(opened.paragraphs.at(0).format.alignment, quillet::taCenter);

  // Saved as Rich Text under the name the dialog proposes for that line.
  QString proposed;
  throughDialog([] { chord("s"); }, "Rich Text Documents (*.rtf)", "", "Save As Rich Text",
                &proposed);
  const QString rtf = folder + "manuscript.rtf";
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(rtf); }, 10000))
      << "proposed: " << proposed.toStdString();
  EXPECT_EQ(form.windowTitle(), "manuscript.rtf - Quillet");

  throughDialog([] { chord("o"); }, "Rich Text Documents (*.rtf)", "manuscript.rtf",
                "Open Rich Text");
  EXPECT_TRUE(form.reEditor->toDocument() == opened);

  // A PDF named as RTF: the error box names what it is; the document stays.
  QFile pdf(folder + "scan.rtf");
  ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
  pdf.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< >>\nendobj\n");
  pdf.close();
  QString shown;
  QTimer answer;
  answer.setInterval(50);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !shown.isEmpty()) return;
    shown = box->text();
    desktop::settledFrame(*box);
    desktop::xdo({"key", "Return"});
  });
  answer.start();
  // The failure leaves the key's handler as it does in the program, whose
  // application object shows it in the error box (this test's has none).
  throughDialog([] { guarded([] { chord("o"); }); }, "Rich Text Documents (*.rtf)", "scan.rtf",
                "Open Rich Text");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); }, 10000));
  answer.stop();
  EXPECT_EQ(shown, "Cannot open scan.rtf: it is a PDF document.");
  EXPECT_TRUE(form.reEditor->toDocument() == opened);
  EXPECT_EQ(form.windowTitle(), "manuscript.rtf - Quillet");
}
