#pragma once
// Headings in the editor, as the book cuts its chapters: a paragraph whose
// text is all in the size "H1" is a chapter's heading, one all in "H2" a
// section's; it has something to show (not only white space).
//
// Enter at the end of a heading starts the next paragraph in the body
// format: that of the nearest paragraph before it with text that is no
// heading (the format at its end), else the document's default. Every other
// Enter keeps the insertion format.
#include <QTextBlock>
#include <QTextCharFormat>

#include "document/DocumentModel.h"

class TRichEdit;

namespace quillet {

/// 1 for a chapter heading, 2 for a section heading, 0 for other
/// paragraphs. Looks at the first run only, unless it is in a heading's size.
int headingLevel(const QTextBlock& block);

/// The format the paragraph after `block` starts in when Enter is typed at
/// `offset` of it: true and `format` set at the end of a heading, false
/// otherwise. `documentDefault` is the format when no body paragraph comes
/// before.
bool bodyFormatAfterHeading(const QTextBlock& block, int offset, const CharFormat& documentDefault,
                            QTextCharFormat& format);

/// Gives `editor` the rule (TRichEdit::setBreakFormatRule).
void startBodyAfterHeadings(TRichEdit* editor);

}  // namespace quillet
