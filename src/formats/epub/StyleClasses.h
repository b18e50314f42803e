#pragma once
// The book's styles: each distinct set of CSS declarations of a paragraph or
// of a run of characters becomes one class of the stylesheet, named in the
// order of first use ("p1", "p2"... for paragraphs, "c1", "c2"... for runs),
// so the content documents say only class="c3". The declarations come from
// the style vocabulary the HTML export uses, written as CSS that readers
// take as meant: generic families unquoted, heading sizes as sizes, the
// indent steps as a left margin.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/DocumentModel.h"

namespace quillet::epub {

/// The declarations of a run's attributes. The automatic text colour gives
/// none, so that a reader's own text colour (night mode) shows through.
std::string spanDeclarations(const CharFormat& f);
/// The declarations of a paragraph: its alignment and its indent steps.
std::string paragraphDeclarations(const ParaFormat& f);

class StyleClasses {
 public:
  /// The class of a run's attributes.
  const std::string& spanClass(const CharFormat& f);
  /// The class of a paragraph's attributes.
  const std::string& paragraphClass(const ParaFormat& f);
  /// The whole stylesheet: the base rules, then every class in order.
  std::string stylesheet() const;

 private:
  const std::string& classFor(const std::string& declarations, char prefix);

  std::unordered_map<std::string, std::string> classes_;  ///< declarations -> name
  std::vector<const std::pair<const std::string, std::string>*> order_;
  int spans_ = 0, paragraphs_ = 0;

  /// Runs switch between a few formats (plain, italic): their classes are
  /// looked up without building the declarations again.
  struct Recent {
    CharFormat format;
    const std::string* name = nullptr;
  };
  std::array<Recent, 16> recent_{};
  std::size_t recentCount_ = 0, nextRecent_ = 0;
};

}  // namespace quillet::epub
