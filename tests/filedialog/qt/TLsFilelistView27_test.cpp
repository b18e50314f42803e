// The file list on its own: the mask rule, what is listed, its keys.
#include "filedialog/qt/TLsFilelistView27.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/Prompts.h"
#include "support/QtPrinters.h"

namespace {

// Keeps the list's own row order, so comparing the result checks sorting as well as filtering. The
// parent entry and folders are dropped by kind.
QStringList files(const TLsFilelistView27& list) {
  QStringList out;
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.ItemKindAt(i) == TLsFilelistView27::ItemKind::File) out << list.ItemCaption(i);
  return out;
}

// Each test gets a fresh folder with two subfolders, six regular files, a pipe and two links,
// already opened in the list.
class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path() + '/';
    QDir(root_).mkpath("Zeta");
    QDir(root_).mkpath("alpha.d");
    for (const char* f : {"b.htm", "A.HTM", "c.html", "d.htm.bak", "README", ".profile"}) {
      QFile file(root_ + f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The pipe's name fits *.htm, so only its file type can keep it out of the results.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root_ + "pipe.htm").constData(), 0600), 0);
    // Links count as what they point to; a broken one is left out.
    ASSERT_TRUE(QFile::link(root_ + "alpha.d", root_ + "link.d"));
    ASSERT_TRUE(QFile::link(root_ + "nowhere", root_ + "dangling.htm"));
    // Comes last so that the entries exist when the list reads the folder.
    list_.setDirectory(root_);
  }
  // The hooks outlive a single test, and one test installs a lambda that captures a local by
  // reference. Clearing them keeps later tests from calling it.
  void TearDown() override { prompts::hooks() = {}; }

  // Declared before list_, so the list is destroyed first and the folder removed afterwards.
  QTemporaryDir tmp_;
  QString root_;
  TLsFilelistView27 list_;
};

// Masks match the whole name regardless of case, semicolons separate alternatives, and *.* also
// takes names without a dot, such as README. The expected lists are in case-insensitive order.
TEST_F(FileListTest, MaskRule) {
  struct Case {
    const char* mask;
    QStringList expected;
  };
  const Case cases[] = {
      {"*.htm", {"A.HTM", "b.htm"}},  // not .html, not .htm.bak, not the pipe
      {"*.htm;*.html", {"A.HTM", "b.htm", "c.html"}},
      {"*.HTML", {"c.html"}},
      {"?.htm*", {"A.HTM", "b.htm", "c.html"}},
      {"*.*", {".profile", "A.HTM", "b.htm", "c.html", "d.htm.bak", "README"}},
      {"*", {".profile", "A.HTM", "b.htm", "c.html", "d.htm.bak", "README"}},
      {"*.rtf", {}},
  };
  for (const auto& c : cases) {
    list_.setMask(c.mask);
    EXPECT_EQ(files(list_), c.expected) << c.mask;
  }
}

TEST_F(FileListTest, ParentThenFoldersThenFiles) {
  list_.setMask("*.htm");
  // Parent, alpha.d, link.d, Zeta, A.HTM and b.htm: the mask filters files but not folders. Zeta
  // after link.d shows that case is ignored, since byte order would put it first.
  ASSERT_EQ(list_.ItemCount(), 6);
  EXPECT_EQ(list_.ItemCaption(0), " Parent");
  EXPECT_EQ(list_.ItemPath(0), root_ + "..");
  EXPECT_EQ(list_.ItemCaption(1), "alpha.d");
  EXPECT_EQ(list_.ItemKindAt(1), TLsFilelistView27::ItemKind::Folder);
  EXPECT_EQ(list_.ItemCaption(2), "link.d");
  EXPECT_EQ(list_.ItemKindAt(2), TLsFilelistView27::ItemKind::Folder);
  EXPECT_EQ(list_.ItemCaption(3), "Zeta");
  EXPECT_EQ(list_.ItemPath(4), root_ + "A.HTM");
  EXPECT_EQ(list_.SelCount(), 0);
  // The first entry has the keyboard focus without being highlighted.
  EXPECT_EQ(list_.currentView()->currentIndex().row(), 0);
}

TEST_F(FileListTest, Directory) {
  EXPECT_EQ(list_.Directory(), root_);
  // Opening a folder also changes the working directory of the process.
  EXPECT_EQ(QDir::currentPath() + '/', root_);
  // A folder that can't be opened leaves the current one in place.
  list_.setDirectory(root_ + "missing");
  EXPECT_EQ(list_.Directory(), root_);
  list_.setDirectory(root_ + "Zeta");  // no trailing separator
  EXPECT_EQ(list_.Directory(), root_ + "Zeta/");
  list_.setDirectory("DRIVES");
  EXPECT_EQ(list_.Directory(), "Drives");
  list_.setDirectory(root_ + "Zeta/../alpha.d");
  EXPECT_EQ(list_.Directory(), root_ + "alpha.d/");
}

TEST_F(FileListTest, KeysOpenAndGoUp) {
  list_.show();
  QAbstractItemView* view = list_.currentView();
  // Parent is row 0, then alpha.d, link.d and Zeta at row 3.
  view->setCurrentIndex(view->model()->index(3, 0));  // Zeta
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(list_.Directory(), root_ + "Zeta/");
  QTest::keyClick(view, Qt::Key_Backspace);
  EXPECT_EQ(list_.Directory(), root_);
  // Enter on a file stays put.
  list_.setMask("*");
  // With every regular file listed, the last row is README: 1 parent + 3 folders + 6 files = 10
  // entries, so row 9.
  view->setCurrentIndex(view->model()->index(list_.ItemCount() - 1, 0));
  QTest::keyClick(view, Qt::Key_Return);
  EXPECT_EQ(list_.Directory(), root_);
}

TEST_F(FileListTest, NoNewFolderInTheDriveView) {
  bool asked = false;
  prompts::hooks().input = [&](const QString&, const QString&, QString&) { return asked = true; };
  list_.setDirectory("Drives");
  list_.NewFolder();
  EXPECT_FALSE(asked);
}

// A folder too large to read at once comes in while the user works in the
// list: what the user highlighted stays highlighted as entries arrive.
TEST(FileListReading, EntriesComingInKeepTheHighlight) {
  QTemporaryDir tmp;
  constexpr int kFiles = 5000;
  for (int i = 0; i < kFiles; ++i) {
    // Zero padding to four digits (7 gives f0007.txt) makes name order equal number order.
    QFile file(tmp.path() + QString("/f%1.txt").arg(i, 4, 10, QChar('0')));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TLsFilelistView27 list;
  list.resize(400, 300);
  list.show();
  list.setDirectory(tmp.path());
  // Until the event loop runs, the list holds what was read at once.
  QAbstractItemView* view = list.currentView();
  // Remembered by caption because entries arriving later may sort above it and shift its row.
  const QString picked = list.ItemCaption(3);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(view->model()->index(3, 0)).center());
  ASSERT_EQ(list.SelectedItems(), std::vector<int>{3});

  QTRY_VERIFY_WITH_TIMEOUT(!list.Reading(), 20000);
  ASSERT_EQ(list.ItemCount(), 1 + kFiles);
  EXPECT_EQ(list.ReadCount(), 1);
  ASSERT_EQ(list.SelCount(), 1);
  // The row is looked up again, as it need not be 3 any more; the assertion above guarantees that
  // front() has an element.
  const int row = list.SelectedItems().front();
  EXPECT_EQ(list.ItemCaption(row), picked);
  EXPECT_EQ(view->currentIndex().row(), row);
}

}  // namespace
