#include "editing/BodyAfterHeading.h"

#include <cmath>

#include "formats/html/StyleVocabulary.h"
#include "richedit/qt/DocumentBridge.h"
#include "richedit/qt/TRichEdit.h"

namespace quillet {

namespace {

/// Whole points of a fragment's format, as the model reports them.
int pointsOf(const QTextCharFormat& f) {
  if (f.hasProperty(kPropHalfPoints)) return f.property(kPropHalfPoints).toInt() / 2;
  if (f.hasProperty(QTextFormat::FontPointSize)) return int(std::lround(f.fontPointSize() * 2)) / 2;
  return kDefaultFontPoints;
}

bool showsSomething(const QString& text) {
  for (QChar c : text)
    if (!c.isSpace() && c.category() != QChar::Other_Control &&
        c != QChar::ObjectReplacementCharacter)
      return true;
  return false;
}

/// Where a paragraph that has text ends: its last character's format.
bool lastFormat(const QTextBlock& b, QTextCharFormat& format) {
  bool found = false;
  for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (f.isValid() && f.length() > 0) {
      format = f.charFormat();
      found = true;
    }
  }
  return found;
}

}  // namespace

int headingLevel(const QTextBlock& block) {
  static const int h1 = SizeFromName("H1"), h2 = SizeFromName("H2");
  int size = 0;
  for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
    const QTextFragment f = it.fragment();
    if (!f.isValid() || f.length() == 0) continue;
    const int points = pointsOf(f.charFormat());
    if (size == 0) {
      if (points != h1 && points != h2) return 0;
      size = points;
    } else if (points != size) {
      return 0;
    }
  }
  if (size == 0 || !showsSomething(block.text())) return 0;
  return size == h1 ? 1 : 2;
}

bool bodyFormatAfterHeading(const QTextBlock& block, int offset, const CharFormat& documentDefault,
                            QTextCharFormat& format) {
  if (offset != block.length() - 1 || headingLevel(block) == 0) return false;
  // A long run of headings and empty paragraphs is not searched to its end.
  int looked = 0;
  for (QTextBlock b = block.previous(); b.isValid() && looked < 1000; b = b.previous(), ++looked)
    if (b.length() > 1 && headingLevel(b) == 0 && lastFormat(b, format)) return true;
  format = toQt(documentDefault);
  return true;
}

void startBodyAfterHeadings(TRichEdit* editor) {
  editor->setBreakFormatRule([editor](const QTextBlock& b, int offset, QTextCharFormat& format) {
    return bodyFormatAfterHeading(b, offset, editor->DefAttributes().format(), format);
  });
}

}  // namespace quillet
