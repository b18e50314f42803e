// The book panel: chapters and sections with their words, the counts, going
// to a heading by the keyboard, and no work while the typing goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include "desk/BookPanel.h"
#include "richedit/qt/TRichEdit.h"
#include "support/QtPrinters.h"

using namespace quillet;

namespace {

Document book() {
  CharFormat body, h1, h2;
  h1.setPoints(26);
  h2.setPoints(24);
  Document doc;
  doc.paragraphs.clear();
  for (const auto& [text, f] :
       std::vector<std::pair<const char*, CharFormat>>{{"A note before.", body},
                                                       {"Chapter One", h1},
                                                       {"one two three", body},
                                                       {"Part A", h2},
                                                       {"four five", body},
                                                       {"   ", h1},  // shows nothing: no heading
                                                       {"Chapter Two", h1},
                                                       {"six", body}}) {
    Paragraph p;
    appendText(p, text, f);
    p.mark = f;
    doc.paragraphs.push_back(p);
  }
  for (int i = 0; i < 60; ++i) {  // enough to scroll
    Paragraph p;
    appendText(p, "more words here", body);
    doc.paragraphs.push_back(p);
  }
  return doc;
}

struct Window {
  QWidget window;
  TRichEdit* editor = new TRichEdit(&window);
  BookPanel* panel = new BookPanel(editor, &window);
  int hides = 0, moves = 0;
  Window() {
    auto* row = new QHBoxLayout(&window);
    row->addWidget(panel);
    row->addWidget(editor, 1);
    panel->hideRequested = [this] { ++hides; };
    panel->caretMoved = [this] { ++moves; };
    window.resize(700, 300);
    editor->loadDocument(book());
    window.show();
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowActive(&window);
  }
  QString label(const char* name) { return panel->findChild<QLabel*>(name)->text(); }
};

}  // namespace

TEST(BookPanel, ListsTheChaptersAndSectionsWithTheirWords) {
  Window w;
  EXPECT_EQ(w.panel->itemNames(),
            QStringList({"Chapter One, 9 words", "Part A, 4 words", "Chapter Two, 183 words"}))
      << "a chapter's words take in its sections' and its heading's";
  EXPECT_EQ(w.label("BookPanelDocumentWords"), "Document: 195 words");
  EXPECT_EQ(w.label("BookPanelSelectionWords"), "Selection: 0 words");
  EXPECT_EQ(w.label("BookPanelGoal"), "0 words today");
  w.panel->setWordsEarlierToday(400);
  w.panel->setDailyGoal(1000);
  EXPECT_EQ(w.label("BookPanelGoal"), "400 of 1,000 words today");
}

TEST(BookPanel, FollowsTypingOnceItRests) {
  Window w;
  w.editor->setSelStart(w.editor->TextLength());
  for (const char* word : {" new", " words"}) QTest::keyClicks(w.editor, word);
  EXPECT_EQ(w.label("BookPanelDocumentWords"), "Document: 195 words")
      << "nothing is counted while the typing goes on";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return w.label("BookPanelDocumentWords") == "Document: 197 words"; }, 3000));
  EXPECT_EQ(w.label("BookPanelSessionWords"), "This session: 2 words");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return w.panel->itemNames().last() == "Chapter Two, 185 words"; }, 3000));

  // A document opened afterwards: what was written so far stays this session's.
  w.editor->loadDocument(book());
  w.panel->refreshNow();
  EXPECT_EQ(w.label("BookPanelSessionWords"), "This session: 2 words");
}

TEST(BookPanel, FollowsEditsAsAListMadeAfreshWouldShowThem) {
  // Edits of paragraphs are followed by their words alone, others make the
  // list again: either way the list and the counts are those of a panel
  // that lists the document afresh.
  struct Edit {
    const char* what;
    int block, offset;  ///< where the caret goes (paragraph, offset)
    const char* keys;   ///< typed there; "\r" is Enter, "\b" Backspace
  };
  const Edit edits[] = {
      {"words in a chapter's paragraph", 2, 3, " more text"},
      {"words in a section", 4, 0, "extra "},
      {"words before the first heading", 0, 0, "so "},
      {"a paragraph split with words on both sides", 2, 8, "\r"},
      {"an empty paragraph made and typed in", 9, 15, "\rnew words"},
      {"words typed, then their paragraph split", 2, 3, "ab \rcd "},
      {"words typed in a heading", 1, 7, "s"},
      {"paragraphs joined", 3, 0, "\b"},
      {"words taken out", 2, 0, "\b\b\b"},
  };
  Window w;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    const QTextBlock b = w.editor->document()->findBlockByNumber(e.block);
    w.editor->setSelStart(b.position() + e.block + e.offset);
    for (const char* k = e.keys; *k; ++k) {
      if (*k == '\r')
        QTest::keyClick(w.editor, Qt::Key_Return);
      else if (*k == '\b')
        QTest::keyClick(w.editor, Qt::Key_Backspace);
      else
        QTest::keyClicks(w.editor, QString(QChar(*k)));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.panel->refreshing(); }, 3000));
    BookPanel afresh(w.editor, nullptr);
    afresh.show();
    afresh.refreshNow();
    EXPECT_EQ(w.panel->itemNames(), afresh.itemNames());
    EXPECT_EQ(w.label("BookPanelDocumentWords"),
              afresh.findChild<QLabel*>("BookPanelDocumentWords")->text());
  }
  ASSERT_TRUE(w.editor->Undo());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.panel->refreshing(); }, 3000));
  BookPanel afresh(w.editor, nullptr);
  afresh.show();
  afresh.refreshNow();
  EXPECT_EQ(w.panel->itemNames(), afresh.itemNames()) << "after an undo";
}

TEST(BookPanel, DownAndEnterTakeTheCaretToTheNextHeading) {
  Window w;
  const QString text = w.editor->Text();
  w.panel->list()->setFocus();
  w.panel->list()->setCurrentRow(0);
  QTest::keyClick(w.panel->list(), Qt::Key_Down);
  QTest::keyClick(w.panel->list(), Qt::Key_Down);
  EXPECT_EQ(w.moves, 0) << "moving through the list leaves the caret";
  QTest::keyClick(w.panel->list(), Qt::Key_Return);
  EXPECT_EQ(w.moves, 1);
  const QTextBlock second = w.editor->document()->findBlockByNumber(6);
  EXPECT_EQ(w.editor->SelStart(), second.position() + 6) << "at the start of \"Chapter Two\"";
  EXPECT_EQ(w.editor->Text(), text);
  EXPECT_TRUE(w.editor->hasFocus()) << "the keyboard goes back to the text";
  EXPECT_GT(w.editor->verticalScrollBar()->value(), 0) << "the heading at the top of the view";

  w.panel->list()->setFocus();
  QTest::keyClick(w.panel->list(), Qt::Key_Escape);
  QTest::keyClick(w.panel->list(), Qt::Key_F5);
  EXPECT_EQ(w.hides, 2);
}
