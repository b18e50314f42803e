// The main window's life: caption, pinned tool bar widths, start-up state,
// the close question and the settings written at every close attempt.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/Quillet01.h"
#include "editing/TComboBox.h"
#include "platform/Prompts.h"
#include "platform/TSpeedButton.h"
#include "platform/TToolBar.h"
#include "richedit/qt/TRichEdit.h"
#include "settings/SettingsLocation.h"
#include "support/ReadOnlyFolder.h"

namespace {

QString readAll(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromUtf8(f.readAll());
}

/// Sets an environment variable, or unsets it for a null value, until the
/// end of the scope: restored however the test ends, a failed assertion too.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const QByteArray& value)
      : name_(name), saved_(qgetenv(name)), wasSet_(qEnvironmentVariableIsSet(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnvironment() {
    if (wasSet_)
      qputenv(name_, saved_);
    else
      qunsetenv(name_);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  const char* name_;
  QByteArray saved_;
  bool wasSet_;
};

/// Counts `prefix` as a folder programs are installed under until the end
/// of the scope.
struct ScopedInstallPrefix {
  explicit ScopedInstallPrefix(const QString& prefix) {
    quillet::installPrefixes().push_back(QFile::encodeName(prefix).toStdString());
  }
  ~ScopedInstallPrefix() { quillet::installPrefixes().pop_back(); }
  ScopedInstallPrefix(const ScopedInstallPrefix&) = delete;
  ScopedInstallPrefix& operator=(const ScopedInstallPrefix&) = delete;
};

struct MainWindow : ::testing::Test {
  QTemporaryDir dir;
  QString folder() const { return dir.path() + "/"; }
  void TearDown() override { prompts::hooks() = {}; }
};

}  // namespace

TEST_F(MainWindow, CaptionBeforeAndAfterTheFirstPaint) {
  TForm1 form(folder());
  EXPECT_EQ(form.windowTitle(), "Quillet");
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), "untitled.rtf - Quillet");
  EXPECT_TRUE(form.reEditor->hasFocus());
}

TEST_F(MainWindow, StartsWithTheDesignedStateAndCreatesTheSettingsFile) {
  TForm1 form(folder());
  EXPECT_EQ(form.ProgramFolder, folder());
  EXPECT_EQ(form.CurrentFolder, folder());
  EXPECT_EQ(readAll(folder() + "Quillet.ini"), "SourcePath=" + folder() + "\r\n");
  EXPECT_EQ(form.State.CurrentFileName, "untitled.rtf");
  EXPECT_FALSE(form.State.DocumentModified);
  EXPECT_EQ(form.controls().format.cbFontName->Text(), "Sans Serif");
  EXPECT_EQ(form.controls().format.cbFontSize->Text(), "small");
  EXPECT_TRUE(form.controls().format.sbAlignLeft->Down());
  EXPECT_EQ(form.reEditor->SelAttributes().Name(), "Arial");
  EXPECT_EQ(form.reEditor->SelAttributes().Size(), 10);
  EXPECT_EQ(form.reEditor->SelAttributes().Color(), quillet::clBlack);
}

// The hints as the command table makes them: each names the key that runs
// its command (Center's once named none, though Ctrl+E centres).
TEST_F(MainWindow, ToolBarButtonsInTheirPlacesWithTheirHints) {
  TForm1 form(folder());
  auto hints = [](TToolBar* bar) {
    QStringList found;
    for (auto* b : bar->findChildren<TSpeedButton*>(Qt::FindDirectChildrenOnly))
      if (!b->toolTip().isEmpty()) found << b->toolTip();
    return found;
  };
  EXPECT_EQ(hints(form.tbStandard),
            QStringList({"New document (Ctrl+N)", "Open (Ctrl+O)", "Save (Ctrl+S)"}));
  EXPECT_EQ(hints(form.tbEdit),
            QStringList({"Undo (Ctrl+Z)", "Find (Ctrl+F)", "Replace (Ctrl+H)", "HTML Properties",
                         "Select All (Ctrl+A)", "Cut (Ctrl+X)", "Copy (Ctrl+C)", "Paste (Ctrl+V)",
                         "Delete (Del)"}));
  EXPECT_EQ(hints(form.tbAbout), QStringList({"About..."}));
  EXPECT_EQ(
      hints(form.tbFormat),
      QStringList({"Bold (Ctrl+B)", "Italic (Ctrl+T)", "Underline (Ctrl+U)", "Strikeout (Ctrl+K)",
                   "Font Color", "Align Left (Ctrl+L)", "Center (Ctrl+E)", "Align Right (Ctrl+R)",
                   "Increase Indent", "Decrease Indent"}));
  EXPECT_EQ(form.controls().button(Command::Cut)->objectName(), "sbCut");
  EXPECT_EQ(form.controls().button(Command::StrikeOut)->accessibleName(), "Strike-out");
}

TEST_F(MainWindow, ToolBarWidthsStayPinned) {
  TForm1 form(folder());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.resize(900, 500);
  form.tbFormat->resize(300, 24);
  form.tbEdit->resize(10, 24);
  form.resize(400, 300);
  QApplication::processEvents();
  EXPECT_EQ(form.tbStandard->width(), 78);
  EXPECT_EQ(form.tbFormat->width(), 477);
  EXPECT_EQ(form.tbEdit->width(), 245);
  EXPECT_EQ(form.tbAbout->width(), 28);
}

TEST_F(MainWindow, CancelledCloseKeepsTheWindowButWritesTheSettings) {
  TForm1 form(folder());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QTest::keyClicks(form.reEditor, "draft");
  form.State.DocumentModified = true;
  QString asked;
  prompts::hooks().yesNoCancel = [&](const QString& caption, const QString& text) {
    asked = caption + "|" + text;
    return prompts::Answer::Cancel;
  };
  form.CurrentFolder = "/somewhere/else/";
  EXPECT_FALSE(form.close());
  EXPECT_EQ(asked, "Information|Save current document?");
  EXPECT_TRUE(form.isVisible());
  const QStringList lines = readAll(folder() + "Quillet.ini").split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 5);
  EXPECT_TRUE(lines[0].startsWith("FormHeight="));
  EXPECT_TRUE(lines[1].startsWith("FormLeft="));
  EXPECT_TRUE(lines[2].startsWith("FormTop="));
  EXPECT_TRUE(lines[3].startsWith("FormWidth="));
  EXPECT_EQ(lines[4], "SourcePath=/somewhere/else/");

  prompts::hooks().yesNoCancel = [](const QString&, const QString&) { return prompts::Answer::No; };
  EXPECT_TRUE(form.close());
}

TEST_F(MainWindow, AnUnmodifiedOrEmptyDocumentClosesWithoutAQuestion) {
  TForm1 form(folder());
  form.show();
  bool asked = false;
  prompts::hooks().yesNoCancel = [&](const QString&, const QString&) {
    asked = true;
    return prompts::Answer::Cancel;
  };
  form.State.DocumentModified = true;  // but the editor is empty
  EXPECT_TRUE(form.close());
  EXPECT_FALSE(asked);
}

TEST_F(MainWindow, InstalledWhereTheUserMayNotWriteItKeepsSettingsInTheConfigFolder) {
  // Used to show "Cannot create file .../Quillet.ini." at every start and
  // another error at every close.
  const QString bin = folder() + "bin/";
  const QString home = folder() + "home";
  QDir().mkpath(bin);
  QDir().mkpath(home);
  const ReadOnlyFolder readOnly(bin.toStdString());
  if (!readOnly.ready()) GTEST_SKIP() << readOnly.reason();
  const ScopedEnvironment homeSet("HOME", home.toUtf8());
  const ScopedEnvironment configUnset("XDG_CONFIG_HOME", QByteArray());
  QStringList errors;
  prompts::hooks().error = [&](const QString& text) { errors << text; };
  {
    TForm1 form(bin);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();
    const QString ini = home + "/.config/quillet/Quillet.ini";
    EXPECT_EQ(form.settingsPath(), ini);
    EXPECT_EQ(form.CurrentFolder, home + "/");
    EXPECT_EQ(readAll(ini), "SourcePath=" + home + "/\r\n");
    EXPECT_EQ(form.windowTitle(), "untitled.rtf - Quillet");
    form.CurrentFolder = "/books/";
    EXPECT_TRUE(form.close());
    const QStringList lines = readAll(ini).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[4], "SourcePath=/books/");
  }
  EXPECT_EQ(errors, QStringList());
  EXPECT_FALSE(QFile::exists(bin + "Quillet.ini"));
}

TEST_F(MainWindow, InstalledItNeverWritesBesideItselfEvenWhereItMay) {
  // Run as root, the installed program used to write /usr/bin/Quillet.ini.
  // The test's prefix stands for /usr: a folder the program may write.
  const QString prefix = folder() + "usr";
  const QString bin = prefix + "/bin/";
  const QString config = folder() + "config";
  QDir().mkpath(bin);
  const ScopedInstallPrefix installed(prefix);
  const ScopedEnvironment configSet("XDG_CONFIG_HOME", config.toUtf8());
  QStringList errors;
  prompts::hooks().error = [&](const QString& text) { errors << text; };
  {
    TForm1 form(bin);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QString ini = config + "/quillet/Quillet.ini";
    EXPECT_EQ(form.settingsPath(), ini);
    form.CurrentFolder = "/books/";
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(readAll(ini).contains("SourcePath=/books/\r\n"));
  }
  EXPECT_EQ(errors, QStringList());
  EXPECT_EQ(QDir(bin).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}
