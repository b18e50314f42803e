#include "formats/epub/Headings.h"

#include "formats/epub/XmlText.h"
#include "formats/html/StyleVocabulary.h"

namespace quillet::epub {

namespace {

// 1 or 2 when every character is in the size H1 or H2, else 0.
int uniformHeadingSize(const Paragraph& p) {
  static const int h1 = SizeFromName("H1");
  static const int h2 = SizeFromName("H2");
  int size = 0;
  for (const Run& r : p.runs) {
    if (r.text.empty()) continue;
    if (size == 0) size = r.format.points();
    if (r.format.points() != size) return 0;
  }
  return size == h1 ? 1 : size == h2 ? 2 : 0;
}

}  // namespace

int headingLevel(const Paragraph& p) {
  const int level = uniformHeadingSize(p);
  // The navigation's label must show something.
  if (level == 0 || xmlLabel(paragraphText(p)).empty()) return 0;
  return level;
}

bool isEmptyHeading(const Paragraph& p) {
  return uniformHeadingSize(p) != 0 && xmlLabel(paragraphText(p)).empty();
}

std::string paragraphText(const Paragraph& p) {
  std::string text;
  for (const Run& r : p.runs) text += r.text;
  return text;
}

}  // namespace quillet::epub
