#pragma once
// Laid-out line numbers without a walk over the document. Qt's
// QTextDocumentLayout keeps no line numbers: counting the lines above the
// caret means asking every paragraph above it for its layout's line count,
// some 100,000 paragraphs in a novel, on every refresh of the status bar.
//
// QTextDocument's block tree has room for a line count per block, summed
// in the tree (QTextBlock::setLineCount, firstLineNumber, lineCount); only
// QPlainTextDocumentLayout fills it in. This keeps it filled in for the
// editor's layout: each block's count is set from its layout, and only the
// blocks whose layout may have changed since are counted again: those an
// edit touched (the document's contentsChange), those not laid out when last
// counted, or all of them when the text width or the default font changed.
// A block without layout counts one line.
#include <QFont>
#include <QTextBlock>

#include "richedit/qt/ChangedRange.h"

class QTextDocument;

namespace quillet {

class LineCounts {
 public:
  /// A new document: every block is counted again.
  void setDocument(QTextDocument& doc);
  /// Qt positions [from, from + removed) became `added` characters.
  void changed(int from, int removed, int added);

  /// Lines of the blocks before `b`. The blocks are counted as laid out now.
  int linesBefore(const QTextBlock& b);
  /// Lines of all blocks.
  int total();

 private:
  /// Counts the blocks that may have changed.
  void update();

  QTextDocument* doc_ = nullptr;
  /// The blocks to be counted again.
  ChangedRange dirty_;
  qreal width_ = -1;  ///< the text width the counts belong to
  QFont font_;        ///< and the default font
};

}  // namespace quillet
