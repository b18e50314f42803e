#pragma once
// What a word is, for checking spelling and for counting words. Text is
// UTF-16, as the editor holds it; offsets and lengths count UTF-16 units.
//
// - Text falls into chunks at white space (spaces, tabs, line and paragraph
//   separators, no-break and other Unicode spaces, and the object
//   replacement character of a picture).
// - A chunk that is a URL (it holds "://", or starts "www." or "mailto:") or
//   an e-mail address (a word character, "@", and a "." after it) is one
//   word, from its first word character to its last, never checked.
// - Elsewhere a word is a run of word characters: letters, digits and
//   combining marks (ASCII letters and digits, and every character from
//   U+00C0 up that is not punctuation, a symbol, a space or a surrogate).
//   An apostrophe (' or U+2019) or a hyphen (-, U+2010, U+2011) between two
//   word characters belongs to the word: "don't", "well-known" are one word
//   each, and so does a "." or "," between two digits ("42.5", "1,000").
//   Everything else (dashes, slashes, dots, quotes) separates words.
// - Checking looks at the parts of a word between its hyphens, each on its
//   own, and skips a part that holds a digit (numbers, "3rd", "mp3") or is
//   in capitals (it has a capital letter and no small one: "NASA", "I").
//
// Counted against `wc -w`, which counts every run of characters between
// white space: a chunk of punctuation alone ("--", "...", "&") is no word
// here; words joined by anything but an apostrophe or a hyphen ("and/or",
// "end--start", "fox—the") are two; a no-break space separates words.
#include <cstddef>
#include <string_view>
#include <vector>

namespace quillet {

/// A stretch of text: its offset and length in UTF-16 units.
struct TextSpan {
  std::size_t start = 0, length = 0;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

/// One word: its span, and whether it is a URL or an e-mail address.
struct Word {
  TextSpan span;
  bool address = false;
};

/// The words of a text, one at a time, in order.
class WordScanner {
 public:
  explicit WordScanner(std::u16string_view text) : text_(text) {}
  /// The next word; false after the last one.
  bool next(Word& w);

 private:
  std::u16string_view text_;
  std::size_t pos_ = 0;
  std::size_t chunkEnd_ = 0;  ///< end of the chunk being split into words
};

/// The number of words of a text.
std::size_t countWords(std::u16string_view text);

/// Appends the spans of `text` whose spelling is checked: the parts of its
/// words between hyphens, without addresses, parts with digits and parts in
/// capitals.
void checkedSpans(std::u16string_view text, std::vector<TextSpan>& out);

/// Whether c is a letter, a digit or a combining mark.
bool isWordCharacter(char16_t c);

}  // namespace quillet
