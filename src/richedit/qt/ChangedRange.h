#pragma once
// The stretch of a document to be looked at again after edits, in Qt
// positions: each edit widens it, and the positions after an edit move with
// the text (one inside removed text falls to its edge). The line counts keep
// one; the word counts one for each place edited (WordCounts).
#include <algorithm>
#include <climits>

namespace quillet {

struct ChangedRange {
  /// The blocks holding `from` and `to` and all between; none when from > to.
  int from = 0, to = -1;

  bool empty() const { return from > to; }
  void all() {
    from = 0;
    to = INT_MAX;
  }
  void clear() {
    from = 0;
    to = -1;
  }
  /// Qt positions [at, at + removed) became `added` characters.
  void edited(int at, int removed, int added) {
    const int end = at + added;
    if (empty()) {
      from = at;
      to = end;
      return;
    }
    from = std::min(moved(from, at, removed, added, at), at);
    to = std::max(moved(to, at, removed, added, end), end);
  }
  /// The same edit elsewhere: the stretch only moves with the text.
  void shifted(int at, int removed, int added) {
    if (empty()) return;
    from = moved(from, at, removed, added, at);
    to = moved(to, at, removed, added, at + added);
  }
  /// Whether the edit [at, at + removed) touches the stretch.
  bool touches(int at, int removed) const { return !empty() && at <= to && at + removed >= from; }

 private:
  static int moved(int p, int at, int removed, int added, int inside) {
    if (p <= at) return p;
    if (p >= at + removed) return p == INT_MAX ? p : p + added - removed;
    return inside;
  }
};

}  // namespace quillet
