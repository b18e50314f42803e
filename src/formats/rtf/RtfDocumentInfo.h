#pragma once
// The book's details as RTF keeps them. What Word and LibreOffice know goes
// into the information group, where they read and write it:
//   {\info{\title T}{\subject S}{\author A; B}{\keywords K1, K2}{\doccomm D}{\company P}}
// the rest into user properties, which they keep and show as custom
// properties:
//   {\*\userprops{\propname Subtitle}\proptype30{\staticval ...}...}
// and the cover into a destination of Quillet's own, which other programs
// skip as an unknown one after \*:
//   {\*\quilletcover{\pict\pngblip\picwW\pichH 89504e47...}}
// The language is the document's \deflang where the table of language
// identifiers has the tag (RtfLanguages), a user property otherwise.
#include <string>
#include <string_view>
#include <vector>

#include "document/DocumentInfo.h"

namespace quillet {

/// Where the text of a details group goes.
enum class RtfInfoField : std::uint8_t {
  None,
  Title,
  Subject,
  Author,
  Keywords,
  Comment,
  Company,
  PropertyName,
  PropertyValue,
};

/// The user properties' names, as written and read.
namespace rtfprop {
inline constexpr const char* kSubtitle = "Subtitle";
inline constexpr const char* kAuthorSortForms = "Author sort forms";
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kDate = "Publication date";
inline constexpr const char* kIsbn = "ISBN";
inline constexpr const char* kSeries = "Series";
inline constexpr const char* kSeriesIndex = "Number in series";
inline constexpr const char* kRights = "Rights";
inline constexpr const char* kCoverDescription = "Cover description";
inline constexpr const char* kParagraphs = "Paragraphs";
inline constexpr const char* kAccessibilityExempt = "Exempt from accessibility requirements";
}  // namespace rtfprop

/// Largest cover the reader keeps (its file's bytes); a larger one is left out.
inline constexpr std::size_t kMaxRtfCoverBytes = 64u << 20;

/// Gathers the details while the reader goes through the groups that hold
/// them; the reader hands them on before the first paragraph.
class RtfInfoCollector {
 public:
  /// Text of a field, UTF-8.
  void text(RtfInfoField field, std::string_view utf8);
  /// The field's group has closed.
  void endField(RtfInfoField field);
  /// Hexadecimal digits of the cover picture; anything else is skipped.
  void coverHex(std::string_view digits);
  /// \deflang's language identifier.
  void defaultLanguage(int lcid) { defaultLanguage_ = lcid; }

  /// True when the file gave any detail.
  bool any() const;
  /// The details found; the collector is empty afterwards.
  DocumentInfo take();

 private:
  DocumentInfo info_;
  std::string authors_, keywords_, sortForms_;
  std::string name_, value_;  ///< the user property being read
  std::string cover_;
  int nibble_ = -1;  ///< the first digit of a byte of the cover, or -1
  bool coverTooLarge_ = false;
  int defaultLanguage_ = 0;
  bool seen_ = false;
};

/// The names of a list in one field: split at ';' (authors) or at ',' and
/// ';' (keywords), each trimmed, empty ones left out.
std::vector<std::string> splitRtfList(std::string_view text, bool commas);

}  // namespace quillet
