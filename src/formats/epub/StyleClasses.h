#pragma once
// The book's styles. Each distinct run format and each distinct kind of
// paragraph gets one class of the stylesheet, named in the order of first
// use ("p1", "p2"... for paragraphs, "c1", "c2"... for runs), so the content
// documents say only class="c3".
//
// The declarations are written last, once the whole document is known, so
// that the book leaves its body text to the reader: the face and the size
// most of the document's characters have are the body's, and runs in them
// declare neither; other sizes are relative to the body (em), other faces
// their generic family, and automatic or black text declares no colour, so
// that a reading system's own face, size and night mode apply. How prose
// paragraphs are set (indented, spaced, as in the document) is chosen last
// too, from what the whole document did.
#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <unordered_map>

#include "document/DocumentModel.h"

namespace quillet::epub {

/// What a paragraph is in the book, for how it is set.
enum class ParagraphRole : unsigned char {
  Prose,    ///< running text: indented when the book indents
  Flush,    ///< running text that starts flush: first of a chapter, after a heading or a break
  Heading,  ///< a chapter or section heading
  Break,    ///< a scene-break line such as "* * *"
  Empty,    ///< an empty line
  Other,    ///< centred, right-aligned or quoted text, set as it is
};

/// The face and the size of the book's body text.
struct BodyText {
  std::string face = kDefaultFontName;
  int halfPoints = kDefaultFontPoints * 2;
};

/// Counts the characters of each face and size to find the body's.
class BodyCounter {
 public:
  void add(const Run& r);
  BodyText body() const;

 private:
  std::unordered_map<std::string, std::size_t> faces_;
  std::unordered_map<int, std::size_t> sizes_;
  const std::string* lastFace_ = nullptr;
  std::size_t* lastFaceCount_ = nullptr;
};

/// The CSS generic family of a face: "serif", "sans-serif", "monospace", or
/// empty when its name tells nothing.
std::string genericFamilyOf(const std::string& face);

/// The declarations of a run's attributes in a book whose body is `body`.
std::string spanDeclarations(const CharFormat& f, const BodyText& body);
/// The declarations of a paragraph of `role` when the book's prose is set
/// `indented` or `spaced` (neither: as the document's formats give it).
/// Indent steps are blockquote elements, not declarations.
std::string paragraphDeclarations(const ParaFormat& f, ParagraphRole role, bool indented,
                                  bool spaced);

class StyleClasses {
 public:
  /// The class of a run's attributes.
  const std::string& spanClass(const CharFormat& f);
  /// The class of a paragraph's attributes and role.
  const std::string& paragraphClass(const ParaFormat& f, ParagraphRole role);
  /// The whole stylesheet: the base rules, then every class that declares
  /// anything, in order.
  std::string stylesheet(const BodyText& body, bool indented, bool spaced) const;

 private:
  struct Entry {
    bool span;
    CharFormat chars;
    ParaFormat para;
    ParagraphRole role;
    std::string name;
  };
  std::unordered_map<std::string, std::size_t> classes_;  ///< key -> index in entries_
  std::deque<Entry> entries_;  ///< a deque: the names handed out stay where they are
  int spans_ = 0, paragraphs_ = 0;

  /// Runs switch between a few formats (plain, italic): their classes are
  /// looked up without building the key again.
  struct Recent {
    CharFormat format;
    std::size_t entry = 0;
  };
  std::array<Recent, 16> recent_{};
  std::size_t recentCount_ = 0, nextRecent_ = 0;
};

}  // namespace quillet::epub
