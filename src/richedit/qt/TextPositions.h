#pragma once
// Positions of the program count a paragraph break as the two characters
// CR LF; QTextDocument counts a block separator as one. Block i starts at Qt
// position s and program position s + i, so both directions are a lookup in
// Qt's block tree: O(log n), never a walk over the text.
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace quillet {

/// Length of the text with breaks counted as CR LF.
int textLength(const QTextDocument& doc);
/// Program position of a Qt position.
int fromQtPosition(const QTextDocument& doc, int q);
/// Qt position of a program position, clamped to the text; a position
/// between CR and LF maps to the end of its paragraph's text.
int toQtPosition(const QTextDocument& doc, int pos);
/// The text of Qt positions [from, to) with breaks as CR LF; non-breaking
/// spaces and all other characters as they are.
QString textRange(const QTextDocument& doc, int from, int to);

/// Reads a document through a cursor of its own. A moved cursor measures
/// its place in the layout, laying out all text before it, unless an edit
/// block is open: the reader keeps one open (and makes no edit), so reading
/// the end of a document that is still being laid out costs no layout.
class TextReader {
 public:
  explicit TextReader(const QTextDocument& doc);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  /// Qt positions [from, to) as they are stored: breaks are U+2029.
  QString read(int from, int to);
  /// The format of the character at Qt position q; a break's is the mark of
  /// the paragraph it ends.
  QTextCharFormat charFormatAt(int q);

 private:
  QTextCursor c_;
};

}  // namespace quillet
