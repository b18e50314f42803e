#pragma once
// Positions of the program count a paragraph break as the two characters
// CR LF; QTextDocument counts a block separator as one. Block i starts at Qt
// position s and program position s + i, so converting a position means
// finding its block and the block's number.
#include <QString>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextDocument;

namespace quillet {

/// Length of the text with breaks counted as CR LF.
int textLength(const QTextDocument& doc);
/// The text of Qt positions [from, to) with breaks as CR LF; non-breaking
/// spaces and all other characters as they are.
QString textRange(const QTextDocument& doc, int from, int to);

/// Converts positions both ways. It keeps the block of the last conversion,
/// so that the next one, when it falls near, walks a few blocks from there
/// instead of searching Qt's block tree: the conversions of a loop through
/// the text cost O(1) each, any other O(log n). It also keeps the text's
/// length, which Qt counts anew on every call.
///
/// What it keeps must stay true: after an edit of the document, call
/// edited() or forget().
class PositionMap {
 public:
  PositionMap() = default;
  explicit PositionMap(const QTextDocument& doc) : doc_(&doc) {}
  void setDocument(const QTextDocument& doc) {
    doc_ = &doc;
    forget();
  }
  void forget() {
    block_ = QTextBlock();
    qtEnd_ = -1;
  }
  /// Qt positions [from, from + removed) became `added` characters;
  /// `breaks`: breaks were among them, removed or added. (The block holding
  /// `from` keeps its place and number through any edit that does not start
  /// at its start.)
  void edited(int from, int removed, int added, bool breaks);

  /// Program position of a Qt position.
  int fromQt(int q);
  /// Qt position of a program position, clamped to the text; a position
  /// between CR and LF maps to the end of its paragraph's text.
  int toQt(int pos);
  /// Whether Qt positions [from, to) hold a break.
  bool holdsBreak(int from, int to);
  /// The block holding Qt position q and its Qt position.
  QTextBlock blockAt(int q, int& blockStart) {
    seekQt(q);
    blockStart = start_;
    return block_;
  }

  /// Qt position of the end of the text.
  int qtEnd();
  /// Length of the text with breaks counted as CR LF.
  int textLength() { return qtEnd() + doc_->blockCount() - 1; }

 private:
  /// Keeps the block holding Qt position q (clamped to the text).
  void seekQt(int q);
  /// Keeps the block holding program position pos (clamped to the text).
  void seekProgram(int pos);
  /// Walks from the kept block towards the one holding `pos`, a few blocks at
  /// most; true when it got there. `perBreak` is what a paragraph break adds
  /// to the positions counted: 0 for Qt's, 1 for the program's (CR LF).
  bool walkTo(int pos, int perBreak);
  void keep(const QTextBlock& b) {
    block_ = b;
    number_ = b.blockNumber();
    start_ = b.position();
  }

  const QTextDocument* doc_ = nullptr;
  QTextBlock block_;  ///< invalid: nothing kept
  int number_ = 0;    ///< block_'s number
  int start_ = 0;     ///< block_'s Qt position
  int qtEnd_ = -1;    ///< -1: not known
};

/// The format of the character at Qt position q; a break's is the mark of the
/// paragraph it ends. Reads the block's runs without a cursor.
QTextCharFormat charFormatAt(const QTextDocument& doc, PositionMap& positions, int q);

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
