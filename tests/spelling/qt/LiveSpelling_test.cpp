// Spelling as you type with the real engine and Debian's en_US dictionary:
// which words are marked, that marks are decoration only, the word being
// typed, the context menu's entries, Ignore All, switching the language and
// the settings, and no dictionary at all.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <fstream>

#include "richedit/qt/TRichEdit.h"
#include "spelling/SpellEngine.h"
#include "spelling/qt/EditorSpelling.h"
#include "spelling/qt/LiveSpelling.h"
#include "support/PrivateConfigHome.h"

namespace {

const QString& configHome() {
  return test::privateConfigHome.path;
}

QStringList texts(const QList<QAction*>& actions) {
  QStringList out;
  for (QAction* a : actions) out << (a->isSeparator() ? "-" : a->text());
  return out;
}

const QStringList kOwnItems = {"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"};

class Spelling : public testing::Test {
 protected:
  void SetUp() override {
    configHome();
    QFile::remove(configHome() + "/Spelling.ini");
    for (const QString& item : kOwnItems) {
      if (item == "-")
        menu.addSeparator();
      else
        menu.addAction(item);
    }
    editor.resize(500, 300);
    editor.show();
    spelling = new EditorSpelling(
        &editor, &menu, [] { return configHome() + "/Quillet.ini"; }, [this] { ++replaced; });
    spelling->load();
    if (spelling->engine().languages().empty() && !noDictionary())
      GTEST_SKIP() << "no dictionaries (the test of none runs separately)";
  }
  static bool noDictionary() {
    return std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) ==
           "NoDictionary";
  }
  LiveSpelling& live() { return spelling->live(); }
  /// Lets the checks and the marks catch up.
  void settle() {
    for (int i = 0; i < 1000 && !live().allChecked(); ++i) QApplication::processEvents();
    QApplication::processEvents();
  }
  QStringList marked() {
    settle();
    QStringList out;
    for (const auto& s : editor.extraSelections()) out << s.cursor.selectedText();
    return out;
  }
  /// Asks for the context menu at the middle of the word starting at Qt position q.
  void rightClickAt(int q) {
    QTextCursor c(editor.document());
    c.setPosition(q + 1);
    emit editor.customContextMenuRequested(editor.cursorRect(c).center());
  }

  TRichEdit editor;
  QMenu menu;
  EditorSpelling* spelling = nullptr;
  int replaced = 0;
};

using NoDictionary = Spelling;

TEST_F(Spelling, MarksMisspelledWordsAsDecorationOnly) {
  editor.setText(
      "Teh quick brwn fox can't jump. NASA 3rd mp3 well-knwn state-of-the-art\r\n"
      "http://exmaple.org jo@exmaple.org recieve");
  const bool modified = editor.document()->isModified();
  const int revision = editor.document()->revision();
  EXPECT_EQ(marked(), QStringList({"Teh", "brwn", "knwn", "recieve"}));
  for (const auto& s : editor.extraSelections())
    EXPECT_EQ(s.format.underlineStyle(), QTextCharFormat::WaveUnderline);
  // Nothing of the document changed: no character has an underline, there is
  // nothing to undo, and neither its modified state nor its revision moved.
  for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      EXPECT_EQ(it.fragment().charFormat().underlineStyle(), QTextCharFormat::NoUnderline);
  EXPECT_FALSE(editor.CanUndo());
  EXPECT_EQ(editor.document()->isModified(), modified);
  EXPECT_EQ(editor.document()->revision(), revision);
  EXPECT_EQ(editor.SelStart(), 0);

  spelling->setChecking(false);
  EXPECT_TRUE(marked().isEmpty());
  spelling->setChecking(true);
  EXPECT_EQ(marked().size(), 4);
}

TEST_F(Spelling, MarksGoWithTheDocumentTheyWereOn) {
  // An open replaces the whole document; the marks of the one before must not
  // be asked about once it is gone.
  editor.setText("Teh fox");
  ASSERT_EQ(marked(), QStringList({"Teh"}));
  editor.setTextInPlainFormat("we recieve it");
  EXPECT_EQ(marked(), QStringList({"recieve"}));
}

TEST_F(Spelling, TheWordBeingTypedIsNotMarked) {
  editor.setFocus();
  QTest::keyClicks(&editor, "teh");
  EXPECT_TRUE(marked().isEmpty());
  QTest::keyClicks(&editor, " recieve");
  EXPECT_EQ(marked(), QStringList({"teh"}));
  QTest::keyClick(&editor, Qt::Key_Home);
  EXPECT_EQ(marked(), QStringList({"teh", "recieve"}));
}

TEST_F(Spelling, AParagraphIsCheckedAgainOnlyWhenItChanges) {
  editor.setText("first teh\r\nsecond teh");
  settle();
  QTextBlock first = editor.document()->begin();
  const QTextBlockUserData* kept = first.userData();
  ASSERT_NE(kept, nullptr);
  editor.Select(editor.TextLength(), 0);
  editor.setSelText(" recieve it");
  EXPECT_EQ(marked(), QStringList({"teh", "teh", "recieve"}));
  EXPECT_EQ(first.userData(), kept) << "the first paragraph was not checked again";
}

TEST_F(Spelling, EditsBehindTheBackgroundPassAreCheckedAndNothingIsSkipped) {
  // Long enough that the pass over it takes many slices.
  QString text;
  for (int i = 0; i < 40000; ++i) text += "teh words of a paragraph that is checked\r\n";
  text += "last teh";
  editor.setText(text);
  const quillet::Document loaded = editor.toDocument();
  // The text put into the document shown, then a document loaded anew.
  for (const bool load : {false, true}) {
    SCOPED_TRACE(load ? "loaded" : "set");
    if (load)
      editor.loadDocument(loaded);
    else
      editor.setText(text);
    // Until the pass is past the paragraphs the edits take out.
    const QTextBlock past = editor.document()->findBlockByNumber(100);
    for (int i = 0; i < 100'000 && !past.userData(); ++i) QApplication::processEvents();
    ASSERT_FALSE(live().allChecked()) << "the pass is under way";
    // Behind the pass: a word typed, and text taken out, which moves the
    // paragraphs the pass has not reached towards the top.
    editor.Select(0, 0);
    editor.setSelText("recieve ");
    editor.Select(10, 20 * 44);
    editor.setSelText("");
    for (int i = 0; i < 100'000 && !live().allChecked(); ++i) QApplication::processEvents();
    ASSERT_TRUE(live().allChecked());
    int unchecked = 0;
    for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
      if (!b.userData()) ++unchecked;
    EXPECT_EQ(unchecked, 0);
    EXPECT_EQ(marked().mid(0, 2), QStringList({"recieve", "teh"}));
  }
}

TEST_F(Spelling, TheMenuOffersSuggestionsOnAMarkedWordOnly) {
  editor.setText("Teh quick fox");
  settle();
  const QStringList bottom = {"-", "Check Spelling", "Language"};

  rightClickAt(5);  // "quick"
  EXPECT_EQ(texts(menu.actions()), kOwnItems + bottom);

  rightClickAt(0);  // "Teh"
  const QStringList items = texts(menu.actions());
  const int own = int(items.indexOf("Undo"));
  ASSERT_GE(own, 4);
  EXPECT_EQ(items.front(), "The");
  EXPECT_LE(own - 3, 6) << "at most six suggestions";
  EXPECT_EQ(items.mid(own - 3, 3), QStringList({"Add to Dictionary", "Ignore All", "-"}));
  EXPECT_EQ(items.mid(own), kOwnItems + bottom);
  QAction* check = menu.actions()[items.indexOf("Check Spelling")];
  EXPECT_TRUE(check->isCheckable() && check->isChecked() && check->isEnabled());
  const QMenu* languages = menu.actions().last()->menu();
  ASSERT_NE(languages, nullptr);
  EXPECT_EQ(texts(languages->actions()),
            QStringList({"English (United Kingdom)", "English (United States)"}));
  EXPECT_TRUE(languages->actions()[1]->isChecked());

  // The first suggestion replaces the word as one undo step.
  menu.actions().front()->trigger();
  EXPECT_EQ(editor.Text(), "The quick fox");
  EXPECT_EQ(replaced, 1);
  EXPECT_TRUE(marked().isEmpty());
  EXPECT_TRUE(editor.Undo());
  EXPECT_EQ(editor.Text(), "Teh quick fox");
  EXPECT_FALSE(editor.CanUndo());

  rightClickAt(5);  // the word's entries are gone again
  EXPECT_EQ(texts(menu.actions()), kOwnItems + bottom);
}

TEST_F(Spelling, IgnoreAllAcceptsTheWordEverywhereForTheSession) {
  editor.setText("brwn cow\r\nbrwn fox teh");
  ASSERT_EQ(marked(), QStringList({"brwn", "brwn", "teh"}));
  rightClickAt(0);
  menu.actions()[texts(menu.actions()).indexOf("Ignore All")]->trigger();
  EXPECT_EQ(marked(), QStringList({"teh"}));
  EXPECT_FALSE(editor.CanUndo());
}

TEST_F(Spelling, TheLanguageIsSwitchedAndKept) {
  editor.setText("colour color");
  EXPECT_EQ(marked(), QStringList({"colour"}));
  spelling->setLanguage("en_GB");
  EXPECT_EQ(marked(), QStringList({"color"}));
  spelling->setChecking(false);

  std::ifstream f((configHome() + "/Spelling.ini").toStdString());
  std::string kept((std::istreambuf_iterator<char>(f)), {});
  EXPECT_EQ(kept, "CheckSpelling=0\r\nLanguage=en_GB\r\n");

  QMenu other;
  TRichEdit again;
  auto* restarted = new EditorSpelling(
      &again, &other, [] { return configHome() + "/Quillet.ini"; }, [] {});
  restarted->load();
  EXPECT_EQ(restarted->engine().language(), "en_GB");
  EXPECT_FALSE(restarted->live().enabled());
}

TEST_F(NoDictionary, CheckSpellingIsDisabledAndTheSubmenuSaysSo) {
  if (!spelling->engine().languages().empty()) GTEST_SKIP() << "dictionaries installed";
  editor.setText("Teh quick brwn fox");
  EXPECT_TRUE(marked().isEmpty());
  rightClickAt(0);
  const QList<QAction*> actions = menu.actions();
  EXPECT_EQ(texts(actions), kOwnItems + QStringList({"-", "Check Spelling", "Language"}));
  EXPECT_FALSE(actions[actions.size() - 2]->isEnabled());
  const QMenu* languages = actions.last()->menu();
  ASSERT_EQ(languages->actions().size(), 1);
  EXPECT_EQ(languages->actions()[0]->text(), "No dictionaries installed");
  EXPECT_FALSE(languages->actions()[0]->isEnabled());
}

}  // namespace
