// The file dialog driven as a user drives it: a timer finds the modal dialog
// and types, picks and clicks on a small folder tree.
#include "filedialog/qt/FileDialog01.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "filedialog/qt/TLsFilelistView27.h"
#include "filedialog/qt/TPathComboBox.h"
#include "filedialog/qt/VolumeList.h"
#include "platform/Prompts.h"
#include "platform/TSpeedButton.h"
#include "support/QtPrinters.h"

namespace {

const QString kOpenFilters =
    "Open Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nOpen Text|Text Documents (*.txt)|*.txt";
const QString kSaveFilters =
    "Save As HTM|HTM documents (*.htm)|*.htm\r\nSave As HTML|HTML documents (*.html)|*.html\r\n"
    "Save As Rich Text|Rich Text Documents (*.rtf)|*.rtf\r\nSave As Text|Text Documents "
    "(*.txt)|*.txt";

struct DialogRun {
  int result = 0;
  bool leftOpen = false;  // the actions did not close the dialog
};

/// Runs ExecuteFileDialog with `actions` operating the shown dialog; a dialog
/// the actions leave open is cancelled afterwards.
DialogRun runDialog(const std::function<void(TFileDialog&)>& actions) {
  DialogRun run;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      ADD_FAILURE() << "no modal file dialog";
      if (FileDialog) FileDialog->done(2);
      return;
    }
    actions(*dialog);
    if (dialog->isVisible()) {
      run.leftOpen = true;
      dialog->done(2);
    }
  });
  run.result = ExecuteFileDialog();
  return run;
}

int rowOf(TLsFilelistView27* list, const QString& caption) {
  for (int i = 0; i < list->ItemCount(); ++i)
    if (list->ItemCaption(i) == caption) return i;
  ADD_FAILURE() << "no item " << caption.toStdString();
  return 0;
}

QPoint itemCentre(TLsFilelistView27* list, int row) {
  QAbstractItemView* view = list->currentView();
  return view->visualRect(view->model()->index(row, 0)).center();
}

void clickItem(TLsFilelistView27* list, const QString& caption,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QTest::mouseClick(list->currentView()->viewport(), Qt::LeftButton, mods,
                    itemCentre(list, rowOf(list, caption)));
}

void doubleClickItem(TLsFilelistView27* list, const QString& caption) {
  // What a double-click delivers: press, release, double-click, release.
  QWidget* viewport = list->currentView()->viewport();
  const QPoint at = itemCentre(list, rowOf(list, caption));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

void typeName(TFileDialog& d, const QString& name) {
  d.ebFilename->clear();
  QTest::keyClicks(d.ebFilename, name);
}

/// Picks entry k of the type combo from its drop-down list.
void pickType(TFileDialog& d, int k) {
  d.cbFilters->showPopup();
  QAbstractItemView* view = d.cbFilters->view();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(view->model()->index(k, 0)).center());
}

QStringList captions(TLsFilelistView27* list) {
  QStringList out;
  for (int i = 0; i < list->ItemCount(); ++i) out << list->ItemCaption(i);
  return out;
}

class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path() + '/';
    QDir(root_).mkpath("docs");
    QDir(root_).mkpath("my.folder");
    for (const char* f : {"a.rtf", "B.RTF", ".hidden.rtf", "notes.txt", "a.txt", "b.txt",
                          "page.htm", "page.html", "README", "docs/inner.rtf"}) {
      QFile file(root_ + f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    FileDialogInfo = TFileDialogInfo{};
    FileDialogInfo.OpenFilters = kOpenFilters;
    FileDialogInfo.SaveFilters = kSaveFilters;
    FileDialogInfo.Folder = root_;
  }
  void TearDown() override { prompts::hooks() = {}; }

  void openRequest() {
    FileDialogInfo.Mode = 1;
    FileDialogInfo.OpenFilterIndex = 1;
  }
  void saveRequest(const QString& name) {
    FileDialogInfo.Mode = 2;
    FileDialogInfo.SaveFilterIndex = 2;
    FileDialogInfo.FileName = root_ + name;
  }

  QTemporaryDir tmp_;
  QString root_;
};

TEST_F(FileDialogTest, SaveProposesTheNameWithTheLinesExtension) {
  saveRequest("untitled.rtf");
  const DialogRun run = runDialog([&](TFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Save As HTML");
    EXPECT_EQ(d.cbFilters->currentText(), "HTML documents (*.html)");
    EXPECT_EQ(d.cbFilters->count(), 4);
    EXPECT_EQ(d.ebFilename->text(), "untitled.html");
    EXPECT_EQ(FileDialogInfo.FileName, root_ + "untitled.html");
    // Folders, then only .html files: not page.htm.
    EXPECT_EQ(captions(d.lbFiles), QStringList({" Parent", "docs", "my.folder", "page.html"}));
    EXPECT_EQ(d.focusWidget(), d.ebFilename);
    EXPECT_EQ(d.size(), QSize(414, 264));
    QTest::mouseClick(d.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(run.result, 2);
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(FileDialog, nullptr);
}

TEST_F(FileDialogTest, OpenAcceptsOnlyAnExistingFile) {
  openRequest();
  const DialogRun run = runDialog([&](TFileDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Open Rich Text");
    EXPECT_EQ(d.ebFilename->text(), "");
    // Hidden files are listed; the mask ignores case.
    EXPECT_EQ(captions(d.lbFiles),
              QStringList({" Parent", "docs", "my.folder", ".hidden.rtf", "a.rtf", "B.RTF"}));
    // No name: nothing to open and nothing to say.
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(FileDialogInfo.FileName, root_);
    typeName(d, "docs/inner.rtf");  // a relative path is joined to the folder
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(FileDialogInfo.FileName, root_ + "docs/inner.rtf");
  EXPECT_EQ(FileDialogInfo.OpenFilterIndex, 1);
}

// A name typed or pasted whole: "/..." is taken as it is, "~/..." from the
// home folder, anything else behind the shown folder. Before, every name was
// put behind the shown folder, so a pasted path could never be opened and a
// saved one went to a folder the user never chose.
TEST_F(FileDialogTest, TypedPaths) {
  const QString home = root_ + "home/";
  QDir(root_).mkpath("home/letters");
  QFile(home + "book.rtf").open(QIODevice::WriteOnly);
  const QByteArray oldHome = qgetenv("HOME");
  qputenv("HOME", home.chopped(1).toLocal8Bit());
  QStringList messages;
  prompts::hooks().message = [&](const QString& text) { messages << text; };

  enum Outcome { Accepted, Refused, OpensFolder };
  struct Case {
    int mode;
    QString typed;
    Outcome outcome;
    QString path;     // Accepted: FileName; OpensFolder: the folder shown
    QString message;  // Refused: what the user is told
  };
  const QString shown = root_ + "docs/";  // the folder the dialog starts in
  const Case cases[] = {
      {1, root_ + "a.rtf", Accepted, root_ + "a.rtf", ""},
      {1, "~/book.rtf", Accepted, home + "book.rtf", ""},
      {1, "inner.rtf", Accepted, shown + "inner.rtf", ""},
      {1, "../B.RTF", Accepted, shown + "../B.RTF", ""},
      {1, root_ + "missing.rtf", Refused, "", root_ + "missing.rtf does not exist"},
      {1, "~/missing.rtf", Refused, "", home + "missing.rtf does not exist"},
      {1, "missing.rtf", Refused, "", shown + "missing.rtf does not exist"},
      {1, root_ + "my.folder", OpensFolder, root_ + "my.folder/", ""},
      {1, "~/letters", OpensFolder, home + "letters/", ""},
      {1, "..", OpensFolder, root_, ""},
      {2, root_ + "out.html", Accepted, root_ + "out.html", ""},
      {2, "~/out.html", Accepted, home + "out.html", ""},
      {2, "out.html", Accepted, shown + "out.html", ""},
      {2, "~/letters/reply.html", Accepted, home + "letters/reply.html", ""},
      {2, root_ + "nowhere/out.html", Refused, "", root_ + "nowhere does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString() + (c.mode == 1 ? " (open)" : " (save)"));
    messages.clear();
    FileDialogInfo.Mode = c.mode;
    FileDialogInfo.Folder = shown;
    FileDialogInfo.FileName.clear();
    const DialogRun run = runDialog([&](TFileDialog& d) {
      typeName(d, c.typed);
      QTest::mouseClick(d.btnOK, Qt::LeftButton);
      if (c.outcome == Accepted) return;
      ASSERT_TRUE(d.isVisible());
      if (c.outcome == Refused) {
        EXPECT_EQ(d.ebFilename->text(), c.typed) << "the typed path was cleared";
        EXPECT_EQ(messages, QStringList{c.message});
      } else {
        EXPECT_EQ(d.lbFiles->Directory(), c.path);
        EXPECT_EQ(d.cbDir->Path(), c.path);
        EXPECT_EQ(FileDialogInfo.Folder, c.path);
        EXPECT_EQ(d.ebFilename->text(), "");
        EXPECT_EQ(messages, QStringList());
      }
    });
    if (c.outcome == Accepted) {
      EXPECT_EQ(run.result, 1);
      EXPECT_EQ(FileDialogInfo.FileName, c.path);
    } else {
      EXPECT_TRUE(run.leftOpen);
    }
  }
  qputenv("HOME", oldHome);
}

TEST_F(FileDialogTest, SaveTypeChangeSwapsTheExtension) {
  struct Case {
    const char* typed;
    int entry;
    const char* expected;
    const char* title;
  };
  const Case cases[] = {
      {"report", 3, "report", "Save As Text"},
      {"report.htm", 2, "report.rtf", "Save As Rich Text"},
      {"Letter.HTML", 0, "Letter.htm", "Save As HTM"},
  };
  for (const auto& c : cases) {
    saveRequest("untitled.rtf");
    const DialogRun run = runDialog([&](TFileDialog& d) {
      typeName(d, c.typed);
      pickType(d, c.entry);
      EXPECT_EQ(d.ebFilename->text(), c.expected);
      EXPECT_EQ(FileDialogInfo.FileName, root_ + c.expected);
      EXPECT_EQ(d.windowTitle(), c.title);
      EXPECT_EQ(FileDialogInfo.SaveFilterIndex, c.entry + 1);
      QTest::mouseClick(d.btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(run.result, 1) << c.typed;
  }
  // The list follows the type: Rich Text lists .rtf files.
  saveRequest("x");
  runDialog([&](TFileDialog& d) {
    pickType(d, 2);
    EXPECT_TRUE(captions(d.lbFiles).contains("a.rtf"));
    EXPECT_FALSE(captions(d.lbFiles).contains("page.html"));
  });
}

TEST_F(FileDialogTest, SaveAddsNoExtensionAndKeepsTheIndex) {
  saveRequest("untitled.rtf");
  const DialogRun run = runDialog([&](TFileDialog& d) {
    typeName(d, "notes.txt");
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
  });
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(FileDialogInfo.FileName, root_ + "notes.txt");
  EXPECT_EQ(FileDialogInfo.SaveFilterIndex, 2);
}

TEST_F(FileDialogTest, OpenTypeChangeClearsTheName) {
  openRequest();
  FileDialogInfo.SaveFilterIndex = 3;
  runDialog([&](TFileDialog& d) {
    typeName(d, "a.rtf");
    pickType(d, 1);
    EXPECT_EQ(d.ebFilename->text(), "");
    EXPECT_EQ(FileDialogInfo.FileName, root_);
    EXPECT_EQ(d.windowTitle(), "Open Text");
    EXPECT_EQ(FileDialogInfo.OpenFilterIndex, 2);
    EXPECT_EQ(captions(d.lbFiles),
              QStringList({" Parent", "docs", "my.folder", "a.txt", "b.txt", "notes.txt"}));
  });
  EXPECT_EQ(FileDialogInfo.SaveFilterIndex, 3);  // the other mode's index is left alone
}

TEST_F(FileDialogTest, OtherModesRunAsOpen) {
  for (int mode : {0, 3}) {
    FileDialogInfo.Mode = mode;
    FileDialogInfo.FileName = root_ + "a.rtf";
    runDialog([&](TFileDialog& d) {
      EXPECT_EQ(d.windowTitle(), "Open Rich Text") << mode;
      EXPECT_EQ(d.ebFilename->text(), "a.rtf") << mode;  // name part, unchanged
    });
    EXPECT_EQ(FileDialogInfo.Mode, 1);
    EXPECT_EQ(FileDialogInfo.OpenFilterIndex, 1);
  }
}

TEST_F(FileDialogTest, StartingFolder) {
  struct Case {
    QString folder, listShows, folderAfter;
  };
  const Case cases[] = {
      {"", "/", "/"},
      {root_ + "docs", root_ + "docs/", root_ + "docs/"},
      {root_ + "nothing/here", "/", root_ + "nothing/here/"},
  };
  for (const auto& c : cases) {
    openRequest();
    FileDialogInfo.Folder = c.folder;
    runDialog([&](TFileDialog& d) {
      EXPECT_EQ(d.lbFiles->Directory(), c.listShows) << c.folder.toStdString();
      EXPECT_EQ(d.cbDir->Path(), c.folderAfter);
      EXPECT_EQ(QDir::currentPath(), QDir::cleanPath(c.listShows));
      QTest::mouseClick(d.btnCancel, Qt::LeftButton);
    });
    EXPECT_EQ(FileDialogInfo.Folder, c.folderAfter);
  }
}

TEST_F(FileDialogTest, ClickTakesOnlyFilesWithAnExtension) {
  openRequest();
  runDialog([&](TFileDialog& d) {
    typeName(d, "typed");
    for (const char* notAFile : {"docs", " Parent", "my.folder"}) {
      clickItem(d.lbFiles, notAFile);
      EXPECT_EQ(d.ebFilename->text(), "typed") << notAFile;
    }
    pickType(d, 1);  // Text Documents; then a file without extension must not count either
    d.lbFiles->setMask("*");
    typeName(d, "typed");
    clickItem(d.lbFiles, "README");
    EXPECT_EQ(d.ebFilename->text(), "typed");
    EXPECT_EQ(FileDialogInfo.FileList, "");

    clickItem(d.lbFiles, "notes.txt");
    EXPECT_EQ(d.ebFilename->text(), "notes.txt");
    EXPECT_EQ(FileDialogInfo.FileName, root_ + "notes.txt");
    EXPECT_EQ(FileDialogInfo.FileList, root_ + "notes.txt");
  });
}

TEST_F(FileDialogTest, DoubleClickOnFileAccepts) {
  openRequest();
  const DialogRun run = runDialog([&](TFileDialog& d) { doubleClickItem(d.lbFiles, "B.RTF"); });
  EXPECT_EQ(run.result, 1);
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(FileDialogInfo.FileName, root_ + "B.RTF");
}

TEST_F(FileDialogTest, DoubleClickOnFolderOpensItAndTheComboFollows) {
  saveRequest("untitled.rtf");
  runDialog([&](TFileDialog& d) {
    doubleClickItem(d.lbFiles, "docs");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.lbFiles->Directory(), root_ + "docs/");
    EXPECT_EQ(d.cbDir->Path(), root_ + "docs/");
    EXPECT_EQ(d.cbDir->currentText(), "docs");
    EXPECT_EQ(FileDialogInfo.Folder, root_ + "docs/");
    // The name now belongs to the folder shown.
    EXPECT_EQ(FileDialogInfo.FileName, root_ + "docs/untitled.html");

    // Picking a folder of the combo's chain shows it in the list.
    const int entry = d.cbDir->findData(root_);
    ASSERT_GE(entry, 0);
    d.cbDir->showPopup();
    QAbstractItemView* popup = d.cbDir->view();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                      popup->visualRect(popup->model()->index(entry, 0)).center());
    EXPECT_EQ(d.lbFiles->Directory(), root_);
    EXPECT_EQ(FileDialogInfo.Folder, root_);

    const QString above = QFileInfo(tmp_.path()).path();
    doubleClickItem(d.lbFiles, " Parent");
    EXPECT_EQ(FileDialogInfo.Folder, above + '/');
    // Backspace goes up without a mouse release; the combo follows at once.
    d.lbFiles->currentView()->setFocus();
    QTest::keyClick(d.lbFiles->currentView(), Qt::Key_Backspace);
    const QString top = QFileInfo(above).path();
    EXPECT_EQ(FileDialogInfo.Folder, top.endsWith('/') ? top : top + '/');
  });
}

TEST_F(FileDialogTest, UpFromTheRootShowsTheDrives) {
  saveRequest("untitled.rtf");
  FileDialogInfo.Folder = "/";
  runDialog([&](TFileDialog& d) {
    QTest::mouseClick(d.sbUp, Qt::LeftButton);
    EXPECT_EQ(d.lbFiles->Directory(), "Drives");
    EXPECT_EQ(d.cbDir->Path(), "Drives");
    EXPECT_EQ(FileDialogInfo.Folder, "Drives");
    ASSERT_GE(d.lbFiles->ItemCount(), 1);
    EXPECT_EQ(d.lbFiles->ItemCaption(0), "/");
    QTest::mouseClick(d.sbUp, Qt::LeftButton);  // nothing above the drives
    EXPECT_EQ(d.lbFiles->Directory(), "Drives");

    // Nowhere to save into: OK is ignored and the name kept.
    QTest::mouseClick(d.btnOK, Qt::LeftButton);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.ebFilename->text(), "untitled.html");

    doubleClickItem(d.lbFiles, "/");
    EXPECT_EQ(d.lbFiles->Directory(), "/");
    EXPECT_EQ(FileDialogInfo.Folder, "/");
    EXPECT_EQ(FileDialogInfo.FileName, "/untitled.html");
  });
}

/// Volumes of the tests' own: "/" and folders of the test's tree. A volume
/// named "slow" does not answer until it is released.
class FakeVolumes : public filelist::VolumeSource {
 public:
  explicit FakeVolumes(std::vector<filelist::Volume> volumes) : volumes_(std::move(volumes)) {}

  std::vector<filelist::Volume> mounts() override { return volumes_; }
  bool probe(const QString& root) override {
    if (!root.endsWith("slow")) return QFileInfo(root).isDir();
    ++slowProbes;
    std::unique_lock<std::mutex> lock(mutex_);
    // Bounded, so that a window that waits for it fails its test, not the run.
    released_.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
    return true;
  }
  void release() {
    const std::lock_guard<std::mutex> lock(mutex_);
    released = true;
    released_.notify_all();
  }

  std::atomic<int> slowProbes{0};

 private:
  std::vector<filelist::Volume> volumes_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool released = false;
};

class VolumeTest : public FileDialogTest {
 protected:
  void SetUp() override {
    FileDialogTest::SetUp();
    QDir(root_).mkpath("slow");
    QDir(root_).mkpath("vol/sub");
    volumes_ = std::make_shared<FakeVolumes>(std::vector<filelist::Volume>{
        {"/", "ext4"}, {root_ + "slow", "nfs"}, {root_ + "vol", "ext4"}});
    filelist::VolumeList::instance().setSource(volumes_);
    // Short for the test, yet long enough for the quick volumes on a busy machine.
    filelist::VolumeList::instance().setTimeLimit(std::chrono::milliseconds(500));
  }
  void TearDown() override {
    volumes_->release();
    filelist::VolumeList::instance().setSource(nullptr);
    filelist::VolumeList::instance().setTimeLimit(std::chrono::seconds(2));
    FileDialogTest::TearDown();
  }

  std::shared_ptr<FakeVolumes> volumes_;
};

TEST_F(VolumeTest, UpFromAVolumeRootShowsTheDrives) {
  saveRequest("untitled.rtf");
  FileDialogInfo.Folder = root_ + "vol/sub";
  runDialog([&](TFileDialog& d) {
    QTest::mouseClick(d.sbUp, Qt::LeftButton);
    EXPECT_EQ(d.lbFiles->Directory(), root_ + "vol/");
    QTest::mouseClick(d.sbUp, Qt::LeftButton);  // used to go on to the folder above
    EXPECT_EQ(d.lbFiles->Directory(), "Drives");
    EXPECT_EQ(FileDialogInfo.Folder, "Drives");
  });
}

// A volume that does not answer is listed by name and marked, and neither
// showing the drives nor dropping down the combo waits for it.
TEST_F(VolumeTest, SlowVolumeNeverHoldsUpTheDialog) {
  openRequest();
  FileDialogInfo.Folder = "/";
  const QString slow = root_ + "slow";
  runDialog([&](TFileDialog& d) {
    EXPECT_EQ(volumes_->slowProbes, 0) << "volumes asked before they were shown";
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(d.sbUp, Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 5000) << "the window waited for the slow volume";
    EXPECT_EQ(captions(d.lbFiles), QStringList({"/", slow, root_ + "vol"}));
    QTRY_COMPARE(captions(d.lbFiles),
                 QStringList({"/", slow + " (not responding)", root_ + "vol"}));

    // It is not entered, from the list or from the combo.
    doubleClickItem(d.lbFiles, slow + " (not responding)");
    EXPECT_EQ(d.lbFiles->Directory(), "Drives");
    d.cbDir->showPopup();
    const int entry = d.cbDir->findData(slow + '/');
    ASSERT_GE(entry, 0);
    EXPECT_EQ(d.cbDir->itemText(entry), slow + " (not responding)");
    d.cbDir->hidePopup();
    emit d.cbDir->activated(entry);
    EXPECT_EQ(d.cbDir->Path(), "Drives");
    EXPECT_EQ(volumes_->slowProbes, 1) << "a volume that hangs is asked once, not once per look";

    // Once it answers, the next look shows it as any other.
    volumes_->release();
    const auto lookAgain = [&] {
      d.lbFiles->Refresh();
      return captions(d.lbFiles) == QStringList({"/", slow, root_ + "vol"});
    };
    QTRY_VERIFY(lookAgain());
    doubleClickItem(d.lbFiles, slow);
    EXPECT_EQ(d.lbFiles->Directory(), slow + '/');
  });
}

// A folder of 100,000 files is read once per visit, in the background, while
// the dialog goes on taking input; a change of type filters what was read.
TEST_F(FileDialogTest, HugeFolderIsReadOnceWithoutHoldingUpTheDialog) {
  const QString huge = root_ + "huge/";
  QDir(root_).mkpath("huge/sub");
  constexpr int kFiles = 100'000;
  for (int i = 0; i < kFiles; ++i) {
    // Every tenth a rich-text file, the rest text files.
    const QByteArray name = QFile::encodeName(
        huge + QString("n%1.%2").arg(i, 6, 10, QChar('0')).arg(i % 10 ? "txt" : "rtf"));
    const int fd = ::open(name.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
  }
  openRequest();
  FileDialogInfo.Folder = huge;
  runDialog([&](TFileDialog& d) {
    typeName(d, "n000010.rtf");
    EXPECT_EQ(FileDialogInfo.FileName, huge + "n000010.rtf");
    QTRY_VERIFY_WITH_TIMEOUT(!d.lbFiles->Reading(), 30000);
    EXPECT_EQ(d.lbFiles->ItemCount(), 1 + 1 + kFiles / 10);
    EXPECT_EQ(d.lbFiles->ItemCaption(1), "sub");
    EXPECT_EQ(d.lbFiles->ItemCaption(2), "n000000.rtf");
    EXPECT_EQ(d.lbFiles->ItemCaption(d.lbFiles->ItemCount() - 1), "n099990.rtf");
    EXPECT_EQ(d.lbFiles->ReadCount(), 1) << "the start folder was read more than once";

    pickType(d, 1);
    EXPECT_EQ(d.lbFiles->ItemCount(), 1 + 1 + kFiles - kFiles / 10);
    EXPECT_EQ(d.lbFiles->ReadCount(), 1) << "a change of type read the folder again";
    d.lbFiles->Refresh();
    EXPECT_EQ(d.lbFiles->ReadCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(!d.lbFiles->Reading(), 30000);
    EXPECT_EQ(d.lbFiles->ItemCount(), 1 + 1 + kFiles - kFiles / 10);
  });
}

TEST_F(FileDialogTest, NewFolder) {
  QStringList messages;
  QString answer = "fresh";
  prompts::hooks().input = [&](const QString& caption, const QString& prompt, QString& value) {
    EXPECT_EQ(caption, "Add New Folder");
    EXPECT_EQ(prompt, "Enter new folder name");
    value = answer;
    return true;
  };
  prompts::hooks().message = [&](const QString& text) { messages << text; };
  openRequest();
  runDialog([&](TFileDialog& d) {
    QTest::mouseClick(d.sbNewFolder, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo(root_ + "fresh").isDir());
    EXPECT_TRUE(captions(d.lbFiles).contains("fresh"));
    QTest::mouseClick(d.sbNewFolder, Qt::LeftButton);
    answer = "a.rtf";
    QTest::mouseClick(d.sbNewFolder, Qt::LeftButton);
  });
  EXPECT_EQ(messages,
            QStringList({root_ + "fresh already exists", root_ + "a.rtf already exists"}));
}

TEST_F(FileDialogTest, MultiSelectQuotesTheNames) {
  openRequest();
  FileDialogInfo.MultiSelect = true;
  runDialog([&](TFileDialog& d) {
    pickType(d, 1);
    clickItem(d.lbFiles, "a.txt");
    clickItem(d.lbFiles, "docs", Qt::ControlModifier);  // folders are left out
    clickItem(d.lbFiles, "b.txt", Qt::ControlModifier);
    EXPECT_EQ(d.lbFiles->SelCount(), 3);
    EXPECT_EQ(d.ebFilename->text(), "\"a.txt\" \"b.txt\" ");
    EXPECT_EQ(FileDialogInfo.FileList, root_ + "a.txt\r\n" + root_ + "b.txt\r\n");
  });
}

TEST_F(FileDialogTest, KeysAndCloseBox) {
  openRequest();
  FileDialogInfo.FileName = "a.rtf";
  const DialogRun run = runDialog([&](TFileDialog& d) {
    QTest::keyClick(d.ebFilename, Qt::Key_Return);
    QTest::keyClick(d.ebFilename, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "Enter or Esc ended the dialog";
    EXPECT_FALSE(d.btnOK->isDefault());
    d.close();
  });
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(run.result, 2);
}

// The list by keys alone: moving fills the name as a click does, Space stays
// where it is, Enter opens a folder and takes a file as a double-click does.
TEST_F(FileDialogTest, ListByKeys) {
  openRequest();
  const DialogRun run = runDialog([&](TFileDialog& d) {
    QApplication::setActiveWindow(&d);
    for (QAction* view : {d.puDetails, d.puList}) {
      view->trigger();
      QAbstractItemView* list = d.lbFiles->currentView();
      list->setFocus();
      typeName(d, "typed");
      list->setCurrentIndex(list->model()->index(0, 0));
      list->setFocus();
      QTest::keyClick(list, Qt::Key_Down);  // docs: a folder is not taken
      EXPECT_EQ(d.ebFilename->text(), "typed");
      QTest::keyClick(list, Qt::Key_End);
      EXPECT_EQ(d.ebFilename->text(), "B.RTF");
      QTest::keyClick(list, Qt::Key_Up);
      EXPECT_EQ(d.ebFilename->text(), "a.rtf");
      EXPECT_EQ(FileDialogInfo.FileName, root_ + "a.rtf");
      QTest::keyClick(list, Qt::Key_Space);
      EXPECT_EQ(d.lbFiles->SelectedItems(), std::vector<int>{rowOf(d.lbFiles, "a.rtf")})
          << "Space found the parent entry";
      QTest::qWait(QApplication::keyboardInputInterval() + 100);  // a new search
      QTest::keyClick(list, Qt::Key_P);                           // type-ahead still finds "Parent"
      EXPECT_EQ(list->currentIndex().row(), 0);
    }

    // Enter on a folder opens it; the dialog stays.
    QAbstractItemView* list = d.lbFiles->currentView();
    list->setCurrentIndex(list->model()->index(rowOf(d.lbFiles, "docs"), 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(d.lbFiles->Directory(), root_ + "docs/");
    EXPECT_EQ(FileDialogInfo.Folder, root_ + "docs/");
    // Enter on a file takes it once the key comes up.
    list = d.lbFiles->currentView();
    list->setCurrentIndex(list->model()->index(rowOf(d.lbFiles, "inner.rtf"), 0));
    QTest::keyPress(list, Qt::Key_Return);
    EXPECT_TRUE(d.isVisible());
    QTest::keyRelease(list, Qt::Key_Return);
  });
  EXPECT_FALSE(run.leftOpen);
  EXPECT_EQ(run.result, 1);
  EXPECT_EQ(FileDialogInfo.FileName, root_ + "docs/inner.rtf");
}

TEST_F(FileDialogTest, ViewMenu) {
  openRequest();
  runDialog([&](TFileDialog& d) {
    EXPECT_TRUE(d.puList->isChecked());
    EXPECT_EQ(d.lbFiles->ViewStyle(), TLsFilelistView27::vsList);
    QTest::mouseClick(d.sbViews, Qt::LeftButton);
    ASSERT_TRUE(d.PopupMenu1->isVisible());
    const QRect frame = d.frameGeometry();
    EXPECT_EQ(d.PopupMenu1->pos(), QPoint(frame.left() + 368 + 33, frame.top() + 8 + 22));
    d.PopupMenu1->hide();

    struct Item {
      QAction* action;
      TLsFilelistView27::TViewStyle style;
    };
    for (const Item& it : {Item{d.puDetails, TLsFilelistView27::vsReport},
                           Item{d.puTiles, TLsFilelistView27::vsIcon},
                           Item{d.puIcons, TLsFilelistView27::vsSmallIcon}}) {
      it.action->trigger();
      EXPECT_EQ(d.lbFiles->ViewStyle(), it.style);
      for (QAction* a : {d.puTiles, d.puIcons, d.puList, d.puDetails})
        EXPECT_EQ(a->isChecked(), a == it.action);
    }
    // Picking works the same in every view.
    d.puDetails->trigger();
    clickItem(d.lbFiles, "a.rtf");
    EXPECT_EQ(d.ebFilename->text(), "a.rtf");
  });
}

TEST_F(FileDialogTest, TabOrder) {
  openRequest();
  runDialog([&](TFileDialog& d) {
    QApplication::setActiveWindow(&d);
    for (QAction* view : {d.puList, d.puDetails}) {
      view->trigger();
      d.ebFilename->setFocus();
      const QList<QWidget*> expected = {
          d.cbFilters, d.btnOK, d.btnCancel, d.lbFiles->currentView(), d.cbDir, d.ebFilename};
      for (QWidget* w : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), w)
            << view->text().toStdString() << ": " << w->metaObject()->className();
      }
    }
  });
}

TEST(FileDialogRequest, EmptySpecificationShowsNothing) {
  FileDialogInfo = TFileDialogInfo{};
  FileDialogInfo.OpenFilters = kOpenFilters;
  EXPECT_EQ(ExecuteFileDialog(), 2);
  EXPECT_EQ(FileDialogInfo.Mode, 0);  // nothing was touched
}

}  // namespace
