#pragma once
// The search behind FindText: the first match of a text inside a range of
// program positions (breaks count as CR LF). It reads the document in growing
// windows from the start position, so that a search costs the distance to its
// match: a Replace All that searches on behind each replacement stays linear.
#include <QString>

class QTextDocument;

namespace quillet {

class PositionMap;

struct SearchOptions {
  bool wholeWord = false;  ///< the match neither starts nor ends inside a word
  bool matchCase = false;
};

/// Position of the first match that starts at or after `start` and ends
/// within start + length (a negative length: the end of the text), or -1.
/// An empty text matches nothing. `positions` converts positions of `doc`.
int findText(const QTextDocument& doc, PositionMap& positions, const QString& text, int start,
             int length, SearchOptions options);

}  // namespace quillet
