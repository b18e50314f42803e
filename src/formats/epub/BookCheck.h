#pragma once
// The book check: what an e-book store would reject or flag in a book, and
// what keeps it from meeting WCAG, said before the author uploads it. The
// writer notes what it sees in the text (BookFindings); the details come
// from the document. Each warning is one sentence for a person.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentInfo.h"
#include "document/DocumentModel.h"

namespace quillet::epub {

/// WCAG's contrast ratio of two colours (1 to 21).
double contrastRatio(TColor a, TColor b);
/// True when text in `color` is readable on a white page (4.5:1 or more);
/// the automatic colour is the reader's own and always is.
bool readableOnWhite(TColor color);

/// What the writer saw in the text.
struct BookFindings {
  struct LowContrast {
    TColor color = 0;
    double ratio = 1;
    std::string words;  ///< the first words written in it
  };
  std::vector<LowContrast> lowContrast;
  /// Paragraphs (counted from 1) in a heading's size with nothing to show.
  std::vector<std::size_t> emptyHeadings;
  std::size_t chapterHeadings = 0;  ///< headings that start a chapter
  std::size_t sectionHeadings = 0;
  std::size_t paragraphs = 0;

  /// Notes the colour of a run (its text for the warning's words).
  void noteColor(TColor color, std::string_view text);

 private:
  TColor lastReadable_ = clWindowText;
};

/// True for a tag whose language is one ISO 639 names: a known two-letter
/// code, or three letters other than those that name no language ("und",
/// "mul", "zxx", "mis", the private "qaa" to "qtz").
bool isKnownLanguage(std::string_view tag);

/// The width and height in pixels of a PNG or JPEG image; nothing for other
/// or damaged bytes.
std::optional<std::pair<int, int>> imageSize(std::string_view bytes);

/// The smallest cover width the stores take without a warning.
inline constexpr int kMinCoverWidth = 1000;

/// True when the book may claim WCAG 2.2 Level AA: no text below the
/// contrast minimum, a language reading systems know, no heading without
/// text.
bool meetsWcag(const BookFindings& findings, std::string_view language);

/// The warnings, in a fixed order: author, cover, language, chapters,
/// empty headings, contrast.
std::vector<std::string> bookWarnings(const DocumentInfo& details, std::string_view language,
                                      const BookFindings& findings);

}  // namespace quillet::epub
