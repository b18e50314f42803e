#include "formats/epub/Accessibility.h"

#include "formats/epub/XmlText.h"

namespace quillet::epub {

namespace {

std::string count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

void meta(std::string& out, const char* property, const std::string& value) {
  out += std::string("    <meta property=\"") + property + "\">";
  appendXmlText(out, value);
  out += "</meta>\n";
}

}  // namespace

std::string accessibilitySummary(const AccessibilityFacts& f) {
  std::string s = "This book is text that takes the reader's own typeface, size and colours";
  if (f.chapters > 0) {
    s += ", in " + count(f.chapters, "chapter", "chapters");
    if (f.sections > 0) s += " with " + count(f.sections, "section", "sections");
    s += " that its table of contents lists and that start with headings";
  }
  if (f.cover) s += f.coverDescribed ? "; its cover is described in words" : "; it has a cover";
  s += ".";
  if (f.exempt)
    s += " Its publisher is exempt from the accessibility requirements as a microenterprise.";
  else if (f.meetsWcag)
    s += " It meets WCAG 2.2 Level AA as far as automatic checks can tell.";
  else
    s += " Some of its text falls short of WCAG 2.2 Level AA, so it makes no claim to it.";
  return s;
}

std::string accessibilityMetadata(const AccessibilityFacts& f) {
  std::string out;
  meta(out, "schema:accessMode", "textual");
  if (f.cover) meta(out, "schema:accessMode", "visual");
  meta(out, "schema:accessModeSufficient", "textual");
  meta(out, "schema:accessibilityFeature", "structuralNavigation");
  meta(out, "schema:accessibilityFeature", "tableOfContents");
  meta(out, "schema:accessibilityFeature", "readingOrder");
  if (f.cover && f.coverDescribed) meta(out, "schema:accessibilityFeature", "alternativeText");
  meta(out, "schema:accessibilityFeature", "displayTransformability");
  meta(out, "schema:accessibilityHazard", "none");
  meta(out, "schema:accessibilitySummary", accessibilitySummary(f));
  if (f.exempt)
    meta(out, "a11y:exemption", "eaa-microenterprise");
  else if (f.meetsWcag)
    meta(out, "dcterms:conformsTo", "EPUB Accessibility 1.1 - WCAG 2.2 Level AA");
  return out;
}

}  // namespace quillet::epub
