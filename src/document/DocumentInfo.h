#pragma once
// What a document says about itself: the details of the book made of it
// (title, authors, cover...). Readers fill in what their format holds; the
// RTF writer keeps them and the EPUB writer puts them into the package. A
// document without details has an empty DocumentInfo, and its files are
// written exactly as if the details did not exist.
#include <string>
#include <vector>

namespace quillet {

struct Author {
  std::string name;    ///< as shown: "Ann Example"
  std::string sortAs;  ///< as filed: "Example, Ann"; empty when not given
  bool operator==(const Author&) const = default;
};

/// How the book sets its prose paragraphs.
enum class BookParagraphs : unsigned char {
  Automatic,     ///< chosen from the document: spaced when it separates paragraphs with empty ones
  Indented,      ///< first lines indented, no space between
  Spaced,        ///< space between, no indent
  AsInDocument,  ///< as the document's own formats give them
};

struct DocumentInfo {
  std::string title;
  std::string subtitle;
  std::vector<Author> authors;
  std::string language;  ///< a BCP 47 tag ("en", "pt-BR"); empty when not known
  std::string publisher;
  std::string date;  ///< publication date, ISO 8601 ("2026", "2026-05", "2026-05-01")
  std::string isbn;  ///< as the author typed it
  std::string description;
  std::string subject;                ///< the information group's subject line
  std::vector<std::string> subjects;  ///< keywords, one each
  std::string series;
  std::string seriesIndex;  ///< the book's number in the series ("2", "2.5")
  std::string rights;       ///< the copyright line
  std::string coverImage;   ///< the cover's file bytes (JPEG or PNG); empty for none
  std::string coverAlt;     ///< the cover's description for the blind
  BookParagraphs paragraphs = BookParagraphs::Automatic;
  /// The publisher is exempt from the accessibility requirements as a
  /// microenterprise (European Accessibility Act); the book says so instead
  /// of claiming conformance.
  bool accessibilityExempt = false;

  bool empty() const { return *this == DocumentInfo{}; }
  bool operator==(const DocumentInfo&) const = default;
};

/// What a reader of another program's files left out because the document
/// model has no place for it, counted by kind ("images", "comments",
/// "headers", "footers", "charts", "drawings", "equations"...).
struct ImportReport {
  std::vector<std::pair<std::string, int>> leftOut;
  /// Adds one (or n) of a kind.
  void count(const std::string& kind, int n = 1) {
    for (auto& [k, c] : leftOut)
      if (k == kind) {
        c += n;
        return;
      }
    leftOut.emplace_back(kind, n);
  }
};

}  // namespace quillet
