#include "formats/epub/Headings.h"

#include "formats/epub/XmlText.h"
#include "formats/html/StyleVocabulary.h"

namespace quillet::epub {

int headingLevel(const Paragraph& p) {
  static const int h1 = SizeFromName("H1");
  static const int h2 = SizeFromName("H2");
  int size = 0;
  for (const Run& r : p.runs) {
    if (r.text.empty()) continue;
    if (size == 0) size = r.format.points();
    if (r.format.points() != size) return 0;
  }
  if (size != h1 && size != h2) return 0;
  // The navigation's label must show something.
  if (xmlLabel(paragraphText(p)).empty()) return 0;
  return size == h1 ? 1 : 2;
}

std::string paragraphText(const Paragraph& p) {
  std::string text;
  for (const Run& r : p.runs) text += r.text;
  return text;
}

}  // namespace quillet::epub
