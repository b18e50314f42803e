// The zoom: the text on screen larger or smaller, the document untouched.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <QWheelEvent>

#include "desk/Zoom.h"
#include "richedit/qt/TRichEdit.h"

using namespace quillet;

namespace {

Document twoParagraphs() {
  Document doc;
  doc.paragraphs.clear();
  CharFormat f;
  f.setPoints(20);
  for (const char* text : {"A few lines of text", "in two paragraphs"}) {
    Paragraph p;
    appendText(p, text, f);
    p.mark = f;
    doc.paragraphs.push_back(p);
  }
  return doc;
}

double textHeight(TRichEdit& e) {
  return e.document()->documentLayout()->documentSize().height();
}

void wheel(TRichEdit& e, int delta, Qt::KeyboardModifiers m) {
  QWheelEvent w(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, m,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(e.viewport(), &w);
}

}  // namespace

TEST(Zoom, ScalesTheScreenAndNothingElse) {
  TRichEdit editor;
  editor.resize(2000, 300);
  Zoom zoom(&editor);
  editor.loadDocument(twoParagraphs());
  editor.setSelStart(3);
  const Document before = editor.toDocument();
  const int steps = editor.document()->availableUndoSteps();
  const double normal = textHeight(editor);

  zoom.setPercent(200);
  EXPECT_NEAR(textHeight(editor) / normal, 2.0, 0.25) << "twice the height on screen";
  EXPECT_EQ(editor.toDocument(), before) << "the sizes are the document's still";
  EXPECT_EQ(editor.document()->availableUndoSteps(), steps) << "no undo step";
  EXPECT_EQ(editor.SelStart(), 3);

  // A document loaded later is shown zoomed too; back to 100% is the old size.
  editor.loadDocument(twoParagraphs());
  EXPECT_NEAR(textHeight(editor) / normal, 2.0, 0.25);
  zoom.setPercent(100);
  EXPECT_DOUBLE_EQ(textHeight(editor), normal);
  editor.loadDocument(twoParagraphs());
  EXPECT_DOUBLE_EQ(textHeight(editor), normal);
}

TEST(Zoom, StepsKeysAndTheWheel) {
  TRichEdit editor;
  Zoom zoom(&editor);
  std::vector<int> told;
  zoom.changed = [&](int p) { told.push_back(p); };
  zoom.step(+1);
  zoom.step(+1);
  EXPECT_EQ(zoom.percent(), 125);
  zoom.step(-1);
  EXPECT_EQ(zoom.percent(), 110);
  zoom.step(0);
  EXPECT_EQ(zoom.percent(), 100);
  EXPECT_EQ(told, (std::vector<int>{110, 125, 110, 100}));

  // The ends hold, and a stored value out of range comes into it.
  zoom.setPercent(1000);
  EXPECT_EQ(zoom.percent(), 400);
  zoom.step(+1);
  EXPECT_EQ(zoom.percent(), 400);
  zoom.setPercent(10);
  zoom.step(-1);
  EXPECT_EQ(zoom.percent(), 50);
  zoom.setPercent(133);
  zoom.step(-1);
  EXPECT_EQ(zoom.percent(), 125) << "off the steps, the next one down";

  // Ctrl with the wheel zooms a step per notch; the wheel alone scrolls.
  zoom.setPercent(100);
  wheel(editor, 120, Qt::ControlModifier);
  EXPECT_EQ(zoom.percent(), 110);
  wheel(editor, 60, Qt::ControlModifier);
  EXPECT_EQ(zoom.percent(), 110) << "half a notch is no step yet";
  wheel(editor, 60, Qt::ControlModifier);
  EXPECT_EQ(zoom.percent(), 125);
  wheel(editor, -240, Qt::ControlModifier);
  EXPECT_EQ(zoom.percent(), 100);
  wheel(editor, 120, Qt::NoModifier);
  EXPECT_EQ(zoom.percent(), 100);
}
