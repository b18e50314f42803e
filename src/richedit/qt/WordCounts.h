#pragma once
// Word counts kept per paragraph, as the line counts are (LineCounts): each
// block's count lives in its user state (QTextBlock::userState, which
// nothing else in the editor uses), counted by the word rule
// (spelling/words/WordRule.h) when asked for and only for the blocks an edit
// touched since. Typing costs a mark of the changed positions; the counting
// and the sum over the blocks wait until a count is asked for.
#include <QTextDocument>

#include <vector>

#include "richedit/qt/ChangedRange.h"

namespace quillet {

class WordCounts {
 public:
  /// A new document: every block is counted again.
  void setDocument(QTextDocument& doc);
  /// Qt positions [from, from + removed) became `added` characters.
  void changed(int from, int removed, int added);

  /// Counts the blocks an edit touched for about `ms` milliseconds; true
  /// once none is left to count (then total() only adds up).
  bool countFor(int ms);

  /// Words of the document.
  int total();
  /// Words of the text between Qt positions from and to: the whole blocks
  /// within from their counts, the cut ones by counting the text in the
  /// range (a word cut by an end counts as a word).
  int between(int from, int to);

 private:
  void update();

  QTextDocument* doc_ = nullptr;
  /// The blocks to be counted again: a stretch for each place edited, so
  /// that typing at the end and then in the middle counts two paragraphs,
  /// not all those between.
  std::vector<ChangedRange> dirty_;
};

}  // namespace quillet
