#pragma once
// Typographic punctuation as the writer types: straight quotes become the
// quotation marks of the document's language, an apostrophe becomes ’,
// three dots an ellipsis, a double hyphen between words a dash, and French
// text gets its narrow no-break spaces. Text is UTF-16, as the editor holds
// it; offsets count UTF-16 units.
//
// What a typed character turns into depends only on the paragraph's text
// before it (punctuationFor). The rules, decided here:
// - " opens a quotation at the paragraph's start and after white space, an
//   opening bracket, a slash, a dash or an opening quotation mark; anywhere
//   else it closes one. Inside an open quotation, the languages that nest
//   with the double mark (Spanish, Italian, Russian, French, Portuguese of
//   Portugal) open the nested pair; a closing " closes the innermost open one.
//   French marks bring their narrow spaces inside, so a " after a space
//   opens there too (as typing "« " by hand would) and a space typed right
//   after « is dropped; a space typed before ; : ! ? becomes the narrow one.
// - ' after a letter or digit is an apostrophe (’), or the closing single
//   mark where the language's opening single mark is open; where a quote
//   opens it is the opening single mark, which turns into an apostrophe
//   when a digit follows ('90s); elsewhere it is an apostrophe.
// - The third of three dots makes an ellipsis (not the fourth of four).
// - Two hyphens become the language's dash when the character after them
//   shows they stood between words: "word--word", "word -- word" (the
//   spaces are the writer's and stay). "--" before a letter after a space,
//   as in a command's option, and three hyphens stay.
// - A character typed right after a backslash is left as it is: `\"`, `\'`
//   and `\...` are escapes in the code and markup writers quote.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// A language's typographic conventions.
struct PunctuationRules {
  std::string_view language;        ///< "en", "de_CH", ...
  std::u16string_view open, close;  ///< what " gives (with French spaces)
  std::u16string_view nestedOpen,
      nestedClose;  ///< what " gives inside an open quotation; empty: open again
  std::u16string_view singleOpen, singleClose;  ///< what ' gives where it opens or closes
  char16_t dash;                                ///< what -- between words gives
  bool spaceBeforeMarks;                        ///< a narrow no-break space before ; : ! ? (French)
};

/// The rules of a language tag ("fr_FR", "de-CH", "pt_BR.UTF-8"): the
/// country's where it has its own, else the language's, else English.
const PunctuationRules& punctuationRules(std::string_view tag);

/// Every language with rules of its own, for the tests and the guide.
const std::vector<PunctuationRules>& allPunctuationRules();

/// Replaces `length` units of the text at `start` by `text` (length 0
/// inserts).
struct PunctuationEdit {
  std::size_t start = 0, length = 0;
  std::u16string text;
  friend bool operator==(const PunctuationEdit&, const PunctuationEdit&) = default;
};

/// What the character just typed (the last unit of `before`, the text of
/// its paragraph up to and including it) turns into; nothing when it stays
/// as typed. The edit ends at the end of `before` (the caret), so that
/// taking it back leaves the caret there, and starts within its last four
/// units.
std::optional<PunctuationEdit> punctuationFor(std::u16string_view before,
                                              const PunctuationRules& rules);

/// The edits that make `text` typographic as if it were typed character by
/// character after `context` (the text of its first paragraph before it,
/// which no edit touches). CR, LF and U+2029 end paragraphs. The edits are
/// in `text`'s offsets, in order, none overlapping another.
std::vector<PunctuationEdit> punctuateText(std::u16string_view context, std::u16string_view text,
                                           const PunctuationRules& rules);

/// How many units of the paragraph before a typed character
/// punctuationFor needs to see (quotes look back for open quotations, up
/// to a few thousand units; other characters at the few before them); 0
/// when the character never turns into anything.
std::size_t punctuationContext(char16_t typed);

}  // namespace quillet
