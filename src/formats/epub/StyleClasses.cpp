#include "formats/epub/StyleClasses.h"

#include <algorithm>

#include "formats/html/HtmlWriter.h"
#include "formats/html/StyleVocabulary.h"

namespace quillet::epub {

namespace {

/// The size names the toolbar offers are CSS's absolute sizes, but for the
/// two heading sizes; those are sized from the root (12 points a rem, as
/// "medium" is), so that nothing compounds inside a heading element.
std::string cssSize(int points) {
  const std::string name = SizeName(points);
  if (name == "H1") return "2.2rem";
  if (name == "H2") return "2rem";
  return name;
}

bool sameAttributes(const CharFormat& a, const CharFormat& b) {
  return a.color == b.color && a.points() == b.points() && a.style == b.style && a.name == b.name;
}

}  // namespace

std::string spanDeclarations(const CharFormat& f) {
  std::string out;
  if (f.color != clWindowText) out += "color:#" + HTMLColor(f.color) + ";";
  const std::string family = GenericFamily(f.name);
  if (!family.empty()) out += "font-family:" + family + ";";
  out += "font-size:" + cssSize(f.points()) + ";";
  if (f.style & fsBold) out += "font-weight:bold;";
  if (f.style & fsItalic) out += "font-style:italic;";
  // One declaration for both lines: a second text-decoration would replace
  // the first.
  if ((f.style & fsUnderline) && (f.style & fsStrikeOut))
    out += "text-decoration:underline line-through;";
  else if (f.style & fsUnderline)
    out += "text-decoration:underline;";
  else if (f.style & fsStrikeOut)
    out += "text-decoration:line-through;";
  return out;
}

std::string paragraphDeclarations(const ParaFormat& f) {
  std::string out =
      f.alignment == taJustify ? "text-align:justify;" : AlignmentDeclaration(f.alignment);
  const int level = std::clamp(IndentLevel(f.firstIndentPoints()), 0, HtmlWriter::kMaxLevel);
  if (level > 0) out += "margin-left:" + std::to_string(3 * level) + "em;";
  return out;
}

const std::string& StyleClasses::classFor(const std::string& declarations, char prefix) {
  auto [it, added] = classes_.try_emplace(declarations);
  if (added) {
    it->second = prefix + std::to_string(prefix == 'c' ? ++spans_ : ++paragraphs_);
    order_.push_back(&*it);
  }
  return it->second;
}

const std::string& StyleClasses::spanClass(const CharFormat& f) {
  for (std::size_t k = 0; k < recentCount_; ++k)
    if (sameAttributes(recent_[k].format, f)) return *recent_[k].name;
  const std::string& name = classFor("c" + spanDeclarations(f), 'c');
  Recent& slot = recent_[nextRecent_];
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  recentCount_ = std::min(recentCount_ + 1, recent_.size());
  slot.format = f;
  slot.name = &name;
  return name;
}

const std::string& StyleClasses::paragraphClass(const ParaFormat& f) {
  return classFor("p" + paragraphDeclarations(f), 'p');
}

std::string StyleClasses::stylesheet() const {
  // Paragraphs follow each other without space, as in the editor; heading
  // elements take their size and weight from their runs.
  std::string css =
      "p, h1, h2 { margin: 0; }\n"
      "h1, h2 { font-size: 1em; font-weight: normal; }\n";
  for (const auto* entry : order_) {
    css += '.' + entry->second + " { ";
    // The key starts with the kind's letter, which keeps the two kinds
    // apart; the declarations follow it.
    css += entry->first.substr(1);
    css += " }\n";
  }
  return css;
}

}  // namespace quillet::epub
