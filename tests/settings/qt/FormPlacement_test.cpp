// Restoring and saving a form's placement, scaling on wide screens, and
// centring a dialog over its owner.
#include "settings/qt/FormPlacement.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QTest>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "settings/NameValueLines.h"
#include "util/SafeFile.h"

namespace fs = std::filesystem;
using quillet::Lines;

namespace {

class FormPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("quillet-placement-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ini_ = (dir_ / "Quillet.ini").string();
    screen(800, 600);
  }
  void TearDown() override {
    quillet::setScreenSizeSource({});
    fs::remove_all(dir_);
  }
  void screen(int w, int h) {
    quillet::setScreenSizeSource([w, h] { return QSize(w, h); });
  }
  void write(const std::string& text) { quillet::writeWholeFile(ini_, text); }
  QString ini() const { return QString::fromStdString(ini_); }

  fs::path dir_;
  std::string ini_;
};

// A form with one hand-placed label, as the About box places its controls.
struct HandPlacedForm {
  QWidget form;
  QLabel* label = new QLabel("x", &form);
  HandPlacedForm() {
    form.setGeometry(167, 107, 521, 426);
    label->setGeometry(400, 100, 400, 20);
  }
};

}  // namespace

TEST_F(FormPlacementTest, LoadSetsWhatIsStoredAndLeavesTheRest) {
  write("FormHeight=300\r\nformleft=-5\r\nFormTop=40\r\nFormWidth=abc\r\nSourcePath=/x/\r\n");
  HandPlacedForm f;
  LoadFormPlacement(&f.form, ini(), "Form");
  EXPECT_EQ(f.form.frameGeometry(), QRect(-5, 40, 521, 300));

  write("Form2Width=640\r\n");
  LoadFormPlacement(&f.form, ini(), "Form2");
  EXPECT_EQ(f.form.frameGeometry(), QRect(-5, 40, 640, 300));
}

TEST_F(FormPlacementTest, SaveWritesOuterBoundsSorted) {
  write("SourcePath=/docs/\r\nFORMTOP=1\r\n");
  HandPlacedForm f;
  f.form.move(-8, 30);
  SaveFormPlacement(&f.form, ini(), "Form");
  EXPECT_EQ(
      quillet::readWholeFile(ini_),
      "FormHeight=426\r\nFormLeft=-8\r\nFormTop=30\r\nFormWidth=521\r\nSourcePath=/docs/\r\n");
}

TEST_F(FormPlacementTest, MissingFileChangesNothing) {
  screen(1024, 768);
  HandPlacedForm f;
  LoadFormPlacement(&f.form, ini(), "Form");
  SaveFormPlacement(&f.form, ini(), "Form");
  EXPECT_FALSE(fs::exists(ini_));
  EXPECT_EQ(f.form.frameGeometry(), QRect(167, 107, 521, 426));
  EXPECT_EQ(f.label->x(), 400) << "no file, no scaling";
}

TEST_F(FormPlacementTest, ScalingStartsAboveEightHundredPixels) {
  struct Row {
    const char* name;
    int screenWidth;
    std::string file;
    int labelLeft;
  };
  const Row rows[] = {
      {"exactly 800: not scaled", 800, "FormLeft=0\r\n", 400},
      {"801: scaled", 801, "FormLeft=0\r\n", 401},
      {"one empty line still counts as lines", 1024, "\r\n", 512},
      {"an empty file has no lines", 1024, "", 400},
  };
  for (const auto& r : rows) {
    screen(r.screenWidth, 600);
    write(r.file);
    HandPlacedForm f;
    const QRect before = f.form.frameGeometry();
    LoadFormPlacement(&f.form, ini(), "Form");
    EXPECT_EQ(f.label->x(), r.labelLeft) << r.name;
    EXPECT_EQ(f.form.frameGeometry().size(), before.size()) << r.name;
  }
}

TEST(ScaleBy, FontsAndHandPlacedWidgets) {
  QWidget form;
  form.setGeometry(50, 60, 381, 191);
  form.setFont(QFont("Sans Serif", 8));
  auto* inherits = new QLabel("inherits", &form);
  auto* own = new QLabel("own", &form);
  own->setFont(QFont("Serif", 10));
  own->setGeometry(108, 8, 265, 133);
  auto* boldOnly = new QLabel("bold", &form);
  QFont bold;
  bold.setBold(true);
  boldOnly->setFont(bold);
  auto* box = new QWidget(&form);
  box->setGeometry(10, 10, 100, 50);
  auto* laidOut = new QLineEdit(box);
  (new QVBoxLayout(box))->addWidget(laidOut);
  auto* bar = new QToolBar(&form);
  bar->setGeometry(0, 150, 200, 30);
  auto* tool = new QToolButton(bar);
  bar->addWidget(tool);
  const int toolPoints = tool->font().pointSize();
  auto* editor = new QTextEdit(&form);
  editor->setProperty("quilletNoScale", true);
  editor->setFont(QFont("Arial", 10));
  editor->setGeometry(0, 0, 50, 50);

  ScaleBy(&form, 1280, 800);

  EXPECT_EQ(form.frameGeometry(), QRect(50, 60, 381, 191));
  EXPECT_EQ(form.font().pointSize(), 13);  // 12.8
  EXPECT_EQ(inherits->font().pointSize(), 13);
  EXPECT_EQ(boldOnly->font().pointSize(), 13) << "scaled once, not twice";
  EXPECT_TRUE(boldOnly->font().bold());
  EXPECT_EQ(own->font().pointSize(), 16);
  EXPECT_EQ(own->geometry(), QRect(173, 13, 424, 213));
  EXPECT_EQ(box->geometry(), QRect(16, 16, 160, 80));
  EXPECT_EQ(laidOut->font().pointSize(), 13);
  EXPECT_EQ(bar->geometry(), QRect(0, 150, 200, 30));
  EXPECT_EQ(tool->font().pointSize(), toolPoints);
  EXPECT_EQ(editor->geometry(), QRect(0, 0, 50, 50));
  EXPECT_EQ(editor->font().pointSize(), 10);
  EXPECT_EQ(editor->document()->defaultFont().pointSize(), 10)
      << "scaling must never change the document's default format";
}

TEST_F(FormPlacementTest, MainWindowOnWideScreenKeepsEditorAndToolBars) {
  QMainWindow w;
  auto* editor = new QTextEdit;
  editor->setProperty("quilletNoScale", true);
  editor->setFont(QFont("Arial", 10));
  w.setCentralWidget(editor);
  auto* bar = w.addToolBar("Format");
  auto* tool = new QToolButton;
  bar->addWidget(tool);
  const int toolPoints = tool->font().pointSize();
  w.statusBar();
  w.setGeometry(167, 107, 521, 426);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QRect central = editor->geometry();
  const QRect frame = w.frameGeometry();
  ASSERT_NE(frame, w.geometry()) << "a shown window has a frame";

  write("FormLeft=20\r\nFormHeight=400\r\n");
  screen(1280, 1024);
  LoadFormPlacement(&w, ini(), "Form");
  QCoreApplication::processEvents();

  EXPECT_EQ(w.frameGeometry(), QRect(20, frame.y(), frame.width(), 400));
  EXPECT_EQ(editor->document()->defaultFont().pointSize(), 10);
  EXPECT_EQ(tool->font().pointSize(), toolPoints);
  EXPECT_EQ(editor->geometry().x(), central.x()) << "the main window's layout places the editor";
  EXPECT_EQ(w.statusBar()->geometry().bottom(), w.rect().bottom());
}

TEST_F(FormPlacementTest, CenterFormOverKeepsTheDialogOnScreen) {
  struct Row {
    const char* name;
    QRect owner;
    QSize dialog;
    QPoint expected;
  };
  const Row rows[] = {
      {"centred", {100, 100, 500, 400}, {200, 100}, {250, 250}},
      {"halves truncate toward zero", {300, 300, 100, 100}, {201, 101}, {250, 300}},
      {"near right and bottom edges", {900, 700, 300, 200}, {200, 100}, {804, 648}},
      {"past left and top edges", {-400, -300, 300, 200}, {200, 100}, {20, 20}},
      {"wider than the screen: right-edge rule wins", {300, 0, 500, 400}, {1200, 100}, {-196, 150}},
  };
  screen(1024, 768);
  for (const auto& r : rows) {
    QWidget owner, dialog;
    owner.setGeometry(r.owner);
    dialog.resize(r.dialog);
    CenterFormOver(&owner, &dialog);
    EXPECT_EQ(dialog.frameGeometry().topLeft(), r.expected) << r.name;
  }
}
