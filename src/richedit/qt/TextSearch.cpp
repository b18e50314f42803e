#include "richedit/qt/TextSearch.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "richedit/qt/TextPositions.h"

namespace quillet {

namespace {

/// Up to this many paragraphs of up to this length are searched in their
/// own text before the search reads the text in growing windows.
constexpr int kParagraphsRead = 4;
constexpr int kParagraphRead = 4096;

bool isWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_';
}

bool wholeWordAt(const QString& text, qsizetype at, qsizetype len) {
  if (at > 0 && isWordChar(text.at(at - 1))) return false;
  if (at + len < text.size() && isWordChar(text.at(at + len))) return false;
  return true;
}

/// Whether `at` lies between the CR and the LF of a break, where no
/// selection starts or ends.
bool insideBreak(const QString& text, qsizetype at) {
  return at > 0 && at < text.size() && text.at(at - 1) == u'\r' && text.at(at) == u'\n';
}

// A search text holding a CR or LF can match across paragraphs: search in
// the program's text itself. The find boxes never produce one, so this may
// copy the text. A match that takes half a break is none: it could not be
// selected (and Replace All would replace it for ever).
int findInPlainText(const QTextDocument& doc, const QString& text, int start, int end,
                    SearchOptions options) {
  const QString all = textRange(doc, 0, doc.characterCount() - 1);
  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  for (qsizetype at = all.indexOf(text, start, cs); at >= 0 && at + text.size() <= end;
       at = all.indexOf(text, at + 1, cs)) {
    if (insideBreak(all, at) || insideBreak(all, at + text.size())) continue;
    if (!options.wholeWord || wholeWordAt(all, at, text.size())) return int(at);
  }
  return -1;
}

}  // namespace

int findText(const QTextDocument& doc, PositionMap& positions, const QString& text, int start,
             int length, SearchOptions options) {
  const int total = positions.textLength();
  if (text.isEmpty() || start > total) return -1;
  start = std::max(start, 0);
  const int end = length < 0 ? total : int(std::min<qint64>(total, qint64(start) + length));
  if (end - start < text.size()) return -1;
  if (text.contains(u'\r') || text.contains(u'\n'))
    return findInPlainText(doc, text, start, end, options);
  // Qt's text shows a break as U+2029, the program's never holds one: such
  // a match had the wrong length, and Replace All replaced it for ever.
  if (text.contains(QChar::ParagraphSeparator)) return -1;

  const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
  const int m = int(text.size());
  const int qLast = positions.qtEnd();
  const int qEnd = end == total ? qLast : positions.toQt(end);
  int pos = positions.toQt(start);
  // The paragraphs from the start on are searched in their own text first,
  // a few short ones: a loop that finds match after match close together
  // (Replace All) reads no further. A match cannot reach across the end of
  // a paragraph, as the text holds no break.
  int blockStart = 0;
  QTextBlock block = positions.blockAt(pos, blockStart);
  for (int n = 0; n < kParagraphsRead && block.isValid() && block.length() <= kParagraphRead &&
                  pos + m <= qEnd;
       ++n) {
    const QString chunk = block.text();
    const int last = std::min(qEnd, blockStart + int(chunk.size())) - m;
    for (qsizetype i = chunk.indexOf(text, pos - blockStart, cs); i >= 0 && blockStart + i <= last;
         i = chunk.indexOf(text, i + 1, cs)) {
      if (!options.wholeWord || wholeWordAt(chunk, i, m))
        return positions.fromQt(blockStart + int(i));
    }
    blockStart += block.length();
    pos = blockStart;
    block = block.next();
  }
  if (pos + m > qEnd) return -1;
  TextReader reader(doc);
  int window = std::max(64, 4 * m);
  // Candidates starting in [pos, limit] are examined per window; the window
  // also holds one character on each side for the whole-word test.
  while (pos + m <= qEnd) {
    const int limit = std::min(qEnd - m, pos + window);
    const int a = std::max(0, pos - 1);
    const int z = std::min(qLast, limit + m + 1);
    const QString chunk = reader.read(a, z);
    for (qsizetype i = chunk.indexOf(text, pos - a, cs); i >= 0 && a + i <= limit;
         i = chunk.indexOf(text, i + 1, cs)) {
      if (!options.wholeWord || wholeWordAt(chunk, i, m)) return positions.fromQt(a + int(i));
    }
    pos = limit + 1;
    window = std::min(window * 2, 1 << 16);
  }
  return -1;
}

}  // namespace quillet
