#pragma once
// The style sheet of an RTF document ({\stylesheet}): for each paragraph
// style (\sN) and character style (\csN), the formatting words its entry
// gives, kept so that the reader can replay them where a paragraph or run
// names the style. A style based on another (\sbasedon) takes that style's
// words first and its own after them, as Word and LibreOffice show it.
#include <cstdint>
#include <map>
#include <vector>

#include "formats/rtf/RtfControlWords.h"

namespace quillet {

/// One formatting word of a style.
struct RtfStyleWord {
  const RtfControlWord* word;
  bool hasParam;
  int param;
};

class RtfStyleSheet {
 public:
  /// True for the words a style may carry: character and paragraph formatting.
  static bool isFormatting(const RtfControlWord& w);
  /// True for the formatting words that belong to the paragraph.
  static bool isParagraphWord(RtfWord id);

  // Reading the style sheet: an entry opens with its first word and ends at
  // its ';' (or at the end of its group).
  void entryNumber(int n, bool character);
  void basedOn(int n);
  /// A word of a kind of style the reader does not apply (table, section).
  void ignoreEntry();
  void add(const RtfControlWord& w, bool hasParam, int param);
  void endEntry();

  /// The words of a style with those of its bases before them; empty for a
  /// style the sheet does not define. Loops of \sbasedon end where a style
  /// would repeat. The base of a character style is a character style.
  const std::vector<RtfStyleWord>& words(int n, bool character);
  bool empty() const { return styles_.empty(); }

 private:
  struct Style {
    int basedOn = -1;
    std::vector<RtfStyleWord> own;
  };
  /// Paragraph styles under their number, character styles under ~number.
  static int key(int n, bool character) { return character ? ~n : n; }

  std::map<int, Style> styles_;
  std::map<int, std::vector<RtfStyleWord>> resolved_;
  Style entry_;
  int entryKey_ = 0;
  bool inEntry_ = false;
  bool ignored_ = false;
};

}  // namespace quillet
