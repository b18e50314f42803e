#pragma once
// Where the book's chapters and sections are: a paragraph whose text is all
// in the size "H1" starts a chapter, one all in "H2" a section of it.
#include <string>

#include "document/DocumentModel.h"

namespace quillet::epub {

/// 1 for a chapter heading, 2 for a section heading, 0 for other
/// paragraphs. A heading has at least one character to show (not white
/// space, not one XML forbids), and every character of its text is in the
/// heading's size (the paragraph break does not count).
int headingLevel(const Paragraph& p);

/// A paragraph all in a heading's size whose text shows nothing: no
/// heading, and a fault the book check reports.
bool isEmptyHeading(const Paragraph& p);

/// The paragraph's text (UTF-8), for a navigation label.
std::string paragraphText(const Paragraph& p);

}  // namespace quillet::epub
