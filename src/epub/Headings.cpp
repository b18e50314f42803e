#include "epub/Headings.h"

#include "html/StyleVocabulary.h"

namespace quillet::epub {

namespace {

bool hasVisibleText(const std::string& s) {
  return s.find_first_not_of(" \t") != std::string::npos;
}

}  // namespace

int headingLevel(const Paragraph& p) {
  static const int h1 = SizeFromName("H1");
  static const int h2 = SizeFromName("H2");
  int size = 0;
  bool visible = false;
  for (const Run& r : p.runs) {
    if (r.text.empty()) continue;
    if (size == 0) size = r.format.points();
    if (r.format.points() != size) return 0;
    visible = visible || hasVisibleText(r.text);
  }
  if (!visible) return 0;
  return size == h1 ? 1 : size == h2 ? 2 : 0;
}

std::string paragraphText(const Paragraph& p) {
  std::string text;
  for (const Run& r : p.runs) text += r.text;
  return text;
}

}  // namespace quillet::epub
