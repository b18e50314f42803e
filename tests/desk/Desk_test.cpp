// The desk as the window makes it: its settings kept beside the spelling's,
// the "Smart Punctuation" check item, and F1's guide.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHBoxLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "desk/BookPanel.h"
#include "desk/Desk.h"
#include "desk/SmartPunctuation.h"
#include "desk/Zoom.h"
#include "platform/Prompts.h"
#include "richedit/qt/TRichEdit.h"

namespace {

struct Window {
  QWidget window;
  TRichEdit* editor = new TRichEdit(&window);
  QHBoxLayout* row = new QHBoxLayout(&window);
  QMenu menu;
  Desk* desk;
  explicit Window(const QString& folder) {
    row->addWidget(editor, 1);
    Desk::Hooks hooks;
    hooks.settingsPath = [folder] { return folder + "/Quillet.ini"; };
    hooks.language = [] { return std::string("en_US"); };
    desk = new Desk(&window, editor, row, &menu, hooks);
    desk->load();
  }
};

QByteArray kept(const QString& folder) {
  QFile f(folder + "/Spelling.ini");
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(Desk, ItsChoicesAreKeptBesideTheSpellingSettings) {
  QTemporaryDir dir;
  {
    Window w(dir.path());
    EXPECT_TRUE(w.desk->bookPanel()->isHidden()) << "hidden at first";
    EXPECT_EQ(kept(dir.path()), "") << "nothing written before anything changed";
    w.window.show();
    w.desk->toggleBookPanel();
    w.desk->zoom(+1);
    QAction* smart = w.menu.findChild<QAction*>("pmSmartPunctuation");
    ASSERT_TRUE(smart);
    EXPECT_TRUE(smart->isCheckable() && smart->isChecked());
    smart->trigger();
    EXPECT_FALSE(w.desk->punctuation().enabled());
  }
  const QByteArray file = kept(dir.path());
  EXPECT_TRUE(file.contains("SmartPunctuation=0")) << file.data();
  EXPECT_TRUE(file.contains("BookPanel=1")) << file.data();
  EXPECT_TRUE(file.contains("Zoom=110")) << file.data();
  EXPECT_FALSE(QFile::exists(dir.path() + "/Quillet.ini")) << "the settings file is not the desk's";

  Window again(dir.path());
  EXPECT_FALSE(again.desk->bookPanel()->isHidden());
  EXPECT_EQ(again.desk->zoomControl().percent(), 110);
  EXPECT_FALSE(again.menu.findChild<QAction*>("pmSmartPunctuation")->isChecked());
}

TEST(Desk, F1OpensTheGuideInTheBrowser) {
  QTemporaryDir dir;
  Window w(dir.path());
  QString opened;
  prompts::hooks().url = [&](const QString& url) { opened = url; };
  w.desk->showHelp();
  prompts::hooks().url = nullptr;
  const QString path = QUrl(opened).toLocalFile();
  EXPECT_TRUE(path.endsWith("guide.html")) << opened.toStdString();
  QFile guide(path);
  ASSERT_TRUE(guide.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray html = guide.readAll();
  for (const char* part : {"Commands and their keys", "Kinds of files", "Spelling and punctuation",
                           "The book and its details", "Recovery and earlier versions", "F5"})
    EXPECT_TRUE(html.contains(part)) << part;
}
