#pragma once
// Paragraph breaks as the rich edit control keeps them: every break has the
// character format it was typed or pasted in, and keeps it while text
// around it is typed, deleted or pasted.
//
// The bridge stores the format of paragraph i's break as block i's char
// format (DocumentBridge.h). Qt keeps that format on the separator before
// the block, so its own edits shift formats by one paragraph: a new block
// takes the format of the inserted separator, and a joined block keeps the
// first block's. The two edits below put every format where it belongs.
#include <QString>
#include <QTextCharFormat>

class QTextCursor;

namespace quillet {

/// Inserts `text` at the cursor, replacing the selection (see
/// removeSelection), all of it in `format`; CR LF, CR, LF and the Unicode
/// line and paragraph separators each end a paragraph. Every break inserted
/// is in `format` and ends the text before it; the paragraph the cursor was
/// in keeps its own break after the inserted text. At the end of the
/// document, which has no break of its own, the new last paragraph takes
/// `format` as well. When the text ends with a break, the cursor's insertion
/// format stays `format`. One undo step.
void insertText(QTextCursor& c, const QString& text, const QTextCharFormat& format);

/// Removes the selection, as one undo step. Where it joins paragraphs the
/// joined paragraph ends with the break of the last of them, in that
/// break's format, and has the paragraph format of the paragraph its text
/// starts in: the first one, unless the selection starts at its start, then
/// the last one. Nothing when the selection is empty.
void removeSelection(QTextCursor& c);

/// Sets the format of the break of the cursor's paragraph (its block char
/// format), as an edit that undo and redo take back and bring again, also
/// for the first paragraph, whose format Qt keeps outside its undo history.
void setBreakFormat(QTextCursor& c, const QTextCharFormat& format);

/// Whether `c` is a break character of inserted text.
bool isBreakChar(QChar c);

}  // namespace quillet
