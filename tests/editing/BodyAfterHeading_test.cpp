// Enter at the end of a heading starts the body format; every other Enter
// keeps the insertion format.
#include <gtest/gtest.h>

#include "support/EditingWindow.h"

using namespace quillet;

namespace {

const CharFormat kBody = fmt({"Times New Roman", 12});
const CharFormat kH1 = fmt({"Arial", 26, fsBold});
const CharFormat kH2 = fmt({"Arial", 24});

void type(EditingWindow& w, const QString& text) {
  for (QChar c : text) {
    w.press(Qt::Key_A, {}, QString(c));
    w.release(Qt::Key_A, {}, QString(c));
  }
}

void enter(EditingWindow& w) {
  w.press(Qt::Key_Return, {}, "\r");
  w.release(Qt::Key_Return, {}, "\r");
}

}  // namespace

TEST(BodyAfterHeading, EnterAtAHeadingsEndStartsTheBodyFormat) {
  struct Row {
    const char* name;
    std::vector<std::pair<std::string, CharFormat>> paragraphs;
    int caret;              ///< where Enter is typed
    std::size_t typedInto;  ///< the paragraph typed into after it
    CharFormat typedIn;     ///< the format of the text typed there
    bool mixed = false;     ///< the second paragraph's last letter in the body's size
  };
  CharFormat def;
  def.color = clBlack;  // the stand-in window's default
  const Row rows[] = {
      {"chapter after body text: the body's format",
       {{"Text.", kBody}, {"Two", kH1}},
       10,
       2,
       kBody},
      {"section: the body's format", {{"Text.", kBody}, {"One", kH2}}, 10, 2, kBody},
      {"first heading: the document's default", {{"One", kH1}}, 3, 1, def},
      {"headings and empty paragraphs before are passed by",
       {{"Text.", kBody}, {"", kH1}, {"Part", kH1}, {"One", kH2}},
       19,
       4,
       kBody},
      {"in the middle of a heading: the heading's format",
       {{"Text.", kBody}, {"Two", kH1}},
       8,
       2,
       kH1},
      {"at the end of body text: its format", {{"Text.", kBody}}, 5, 1, kBody},
      {"a heading's size only in part: no heading",
       {{"Text.", kBody}, {"Two", kH1}},
       10,
       2,
       fmt({"Arial", 12, fsBold}),
       true},
  };
  for (const Row& r : rows) {
    EditingWindow w;
    w.load(r.paragraphs);
    if (r.mixed) {
      w.select(9, 1);
      w.editor->SelAttributes().setSize(12);
    }
    w.select(r.caret, 0);
    enter(w);
    type(w, "Body");
    const Document doc = w.editor->toDocument();
    ASSERT_GT(doc.paragraphs.size(), r.typedInto) << r.name;
    const Paragraph& typed = doc.paragraphs[r.typedInto];
    ASSERT_FALSE(typed.runs.empty()) << r.name;
    EXPECT_EQ(typed.runs.front().format, r.typedIn) << r.name;
  }
}

TEST(BodyAfterHeading, TheNewParagraphsBreakAndOneUndoStep) {
  EditingWindow w;
  w.load({{"Text.", kBody}, {"Two", kH1}});
  const Document before = w.editor->toDocument();
  w.select(10, 0);
  enter(w);
  Document doc = w.editor->toDocument();
  ASSERT_EQ(doc.paragraphs.size(), 3u);
  EXPECT_EQ(doc.paragraphs[1].mark, kH1) << "the heading keeps its own break";
  EXPECT_EQ(doc.paragraphs[2].mark, kBody) << "the empty paragraph is a body paragraph";
  // One Ctrl+Z takes the Enter back, formats and all.
  ASSERT_TRUE(w.editor->Undo());
  EXPECT_EQ(w.editor->toDocument(), before);
}
