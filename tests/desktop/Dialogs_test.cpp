// Dialogs under a window manager: each frame lands exactly where the program
// puts it (centred by outer bounds, the find and replace dialogs at their
// anchor at every opening), the tallest fits the smallest screen with its
// buttons in sight, and captions show whole and as they are.
#include <gtest/gtest.h>
#include <QApplication>
#include <QInputDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include "about/AboutBox01.h"
#include "app/Quillet01.h"
#include "book/qt/BookProperties.h"
#include "desktop/Desktop.h"
#include "desktop/ProgramWindow.h"
#include "filedialog/qt/FileDialog01.h"
#include "html/qt/Properties01.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"
#include "search/SearchCommands.h"
#include "settings/qt/FormPlacement.h"

namespace {

struct Dialogs : ::testing::Test {
  std::unique_ptr<desktop::ProgramWindow> program;
  TForm1* form = nullptr;

  void SetUp() override {
    program = std::make_unique<desktop::ProgramWindow>();
    form = &program->form;
  }
  void TearDown() override {
    prompts::hooks() = {};
    form->close();
  }
};

/// Runs `open`, which shows a modal dialog; once the dialog is framed and
/// settled, hands its frame to `check` and closes it.
void withModal(const std::function<void()>& open,
               const std::function<void(QWidget&, const QRect& frame)>& check) {
  bool seen = false;
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* d = QApplication::activeModalWidget();
    if (!d || seen) return;
    seen = true;
    const QRect frame = desktop::settledFrame(*d);
    check(*d, frame);
    d->close();
  });
  poll.start();
  open();
  EXPECT_TRUE(seen) << "no modal dialog was shown";
}

/// Where a window of outer `size` is centred over `owner` by the program's
/// rule: truncating division, kept 20 pixels inside the screen.
QPoint centredOver(const QRect& owner, QSize size, QSize screen) {
  auto place = [](int start, int length, int own, int screenLength) {
    int p = start + (length - own) / 2;
    if (screenLength < p + own)
      p = screenLength - own - 20;
    else if (p < 0)
      p = 20;
    return p;
  };
  return {place(owner.x(), owner.width(), size.width(), screen.width()),
          place(owner.y(), owner.height(), size.height(), screen.height())};
}

/// The caption the window manager shows for the window.
QString shownCaption(const QWidget& w) {
  QProcess p;
  p.start("xprop", {"-id", QString::number(w.winId()), "_NET_WM_NAME"});
  p.waitForFinished();
  const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
  const int quote = out.indexOf('"');
  return quote < 0 ? QString() : out.mid(quote + 1).chopped(1);
}

}  // namespace

TEST_F(Dialogs, TheAboutBoxIsCentredOverTheMainWindowByItsFrame) {
  for (const QPoint mainAt : {QPoint(167, 107), QPoint(desktop::screenArea().width() - 200, 300)}) {
    form->move(mainAt);
    const QRect owner = desktop::settledFrame(*form);
    withModal([&] { form->sbAboutClick(); },
              [&](QWidget& box, const QRect& frame) {
                EXPECT_EQ(box.windowTitle(), "About Quillet 1.0");
                EXPECT_EQ(frame.topLeft(),
                          centredOver(owner, frame.size(), desktop::screenArea().size()));
              });
  }
}

TEST_F(Dialogs, PropertiesAndTheFileDialogAreCentredOnTheScreenByTheirFrames) {
  const QRect screen = desktop::screenArea();
  withModal([&] { form->sbPropertiesClick(); },
            [&](QWidget&, const QRect& frame) {
              EXPECT_EQ(frame.size(), QSize(335, 146));
              EXPECT_EQ(frame.topLeft(),
                        QPoint((screen.width() - 335) / 2, (screen.height() - 146) / 2));
            });
  FileDialogInfo.Mode = 2;
  FileDialogInfo.Folder = program->folder;
  FileDialogInfo.FileName = "untitled.rtf";
  withModal([] { ExecuteFileDialog(); },
            [&](QWidget& d, const QRect& frame) {
              EXPECT_EQ(d.size(), QSize(414, 264));
              EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
              EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
            });
}

TEST_F(Dialogs, FindAndReplaceOpenAtTheirAnchorEveryTime) {
  const QPoint anchor(form->reEditor->x() + 200, form->reEditor->y() + 50);
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    form->ShowFindDialog();
    TFindDialog* find = form->searchCommands->FindDialog1();
    EXPECT_EQ(desktop::settledFrame(*find).topLeft(), anchor);
    find->close();
    form->ShowReplaceDialog();
    TReplaceDialog* replace = form->searchCommands->ReplaceDialog1();
    EXPECT_EQ(desktop::settledFrame(*replace).topLeft(), anchor);
    replace->close();
  }
}

TEST_F(Dialogs, CaptionsShowWhole) {
  form->State.CurrentFileName = "a[*].rtf";
  form->UpdateCaption(form->State.CurrentFileName);
  EXPECT_TRUE(QTest::qWaitFor([&] { return shownCaption(*form) == "a[*].rtf - Quillet"; }))
      << shownCaption(*form).toStdString();

  // The new-folder box is wide enough for its caption.
  withModal(
      [&] {
        QString name;
        prompts::inputText(form, "Add New Folder", "Enter new folder name", name);
      },
      [&](QWidget& box, const QRect&) {
        EXPECT_EQ(shownCaption(box), "Add New Folder");
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        EXPECT_GT(box.width(), title.horizontalAdvance("Add New Folder") + 100);
      });
}

TEST_F(Dialogs, BookPropertiesFitsTheScreenWithItsButtonsInSight) {
  const QRect screen = desktop::screenArea();
  quillet::DocumentInfo info;
  withModal(
      [&] {
        ShowBookProperties(form, info, {"en-US", "de-DE"}, "en-US", program->folder);
      },
      [&](QWidget& d, const QRect& frame) {
        EXPECT_TRUE(screen.contains(frame)) << frame.width() << "x" << frame.height();
        for (const char* name : {"btnOK", "btnCancel", "btnChooseCover", "ebCoverAlt"}) {
          auto* w = d.findChild<QWidget*>(name);
          ASSERT_TRUE(w) << name;
          EXPECT_TRUE(screen.contains(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()))) << name;
        }
      });
}
