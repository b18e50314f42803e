// The RTF writer's part for the book's details (RtfDocumentInfo.h).
#include "formats/rtf/RtfDocumentInfo.h"
#include "formats/rtf/RtfLanguages.h"
#include "formats/rtf/RtfWriter.h"

namespace quillet {

namespace {

/// The cover is handed on in blocks, as the text is.
constexpr std::size_t kCoverBlock = 256 << 10;

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string out;
  for (const std::string& item : items) {
    if (!out.empty()) out += separator;
    out += item;
  }
  return out;
}

const char* paragraphsName(BookParagraphs p) {
  switch (p) {
    case BookParagraphs::Indented:
      return "Indented";
    case BookParagraphs::Spaced:
      return "Spaced";
    case BookParagraphs::AsInDocument:
      return "As in the document";
    case BookParagraphs::Automatic:
      break;
  }
  return "";
}

}  // namespace

void RtfWriter::infoField(RtfWord id, std::string_view utf8) {
  if (utf8.empty()) return;
  buf_.append("{");
  ++col_;
  word(rtfWordName(id));
  text(utf8);
  buf_.append("}");
  ++col_;
  needSpace_ = false;
}

void RtfWriter::userProperty(std::string_view name, std::string_view utf8) {
  if (utf8.empty()) return;
  buf_.append("{");
  ++col_;
  word(rtfWordName(RtfWord::Propname));
  text(name);
  buf_.append("}");
  ++col_;
  needSpace_ = false;
  word(rtfWordName(RtfWord::Proptype), 30);  // a text
  buf_.append("{");
  ++col_;
  word(rtfWordName(RtfWord::Staticval));
  text(utf8);
  buf_.append("}");
  ++col_;
  needSpace_ = false;
}

void RtfWriter::details(const DocumentInfo& info) {
  std::vector<std::string> names, sorts;
  bool anySort = false;
  for (const Author& a : info.authors) {
    names.push_back(a.name);
    sorts.push_back(a.sortAs);
    anySort = anySort || !a.sortAs.empty();
  }
  const std::string authors = joined(names, "; ");
  const std::string keywords = joined(info.subjects, ", ");
  if (!info.title.empty() || !info.subject.empty() || !authors.empty() || !keywords.empty() ||
      !info.description.empty() || !info.publisher.empty()) {
    buf_.append("{");
    ++col_;
    word(rtfWordName(RtfWord::Info));
    infoField(RtfWord::Title, info.title);
    infoField(RtfWord::Subject, info.subject);
    infoField(RtfWord::Author, authors);
    infoField(RtfWord::Keywords, keywords);
    infoField(RtfWord::Doccomm, info.description);
    infoField(RtfWord::Company, info.publisher);
    buf_.append("}\r\n");
    col_ = 0;
    needSpace_ = false;
  }

  // The language goes as \deflang when the table gives it back as it is.
  const int lcid = rtfLanguageOf(info.language);
  const bool languageAsProperty =
      !info.language.empty() && !(lcid != 0 && languageTagOfRtf(lcid) == info.language);
  std::string sortForms;
  for (std::size_t k = 0; anySort && k < sorts.size(); ++k) {
    if (k > 0) sortForms += "; ";
    sortForms += sorts[k];
  }
  const std::pair<const char*, std::string> properties[] = {
      {rtfprop::kSubtitle, info.subtitle},
      {rtfprop::kAuthorSortForms, sortForms},
      {rtfprop::kLanguage, languageAsProperty ? info.language : std::string()},
      {rtfprop::kDate, info.date},
      {rtfprop::kIsbn, info.isbn},
      {rtfprop::kSeries, info.series},
      {rtfprop::kSeriesIndex, info.seriesIndex},
      {rtfprop::kRights, info.rights},
      {rtfprop::kCoverDescription, info.coverAlt},
      {rtfprop::kParagraphs, paragraphsName(info.paragraphs)},
      {rtfprop::kAccessibilityExempt, info.accessibilityExempt ? "yes" : ""},
  };
  bool any = false;
  for (const auto& [name, value] : properties) any = any || !value.empty();
  if (any) {
    buf_.append("{");
    ++col_;
    word("*");
    word(rtfWordName(RtfWord::Userprops));
    for (const auto& [name, value] : properties) userProperty(name, value);
    buf_.append("}\r\n");
    col_ = 0;
    needSpace_ = false;
  }

  if (!info.coverImage.empty()) {
    const bool png = info.coverImage.compare(0, 4, "\x89PNG") == 0;
    buf_.append("{\\*");
    word(rtfWordName(RtfWord::Quilletcover));
    buf_.append("{");
    word(rtfWordName(RtfWord::Pict));
    word(rtfWordName(png ? RtfWord::Pngblip : RtfWord::Jpegblip));
    buf_.append("\r\n");
    static constexpr char kDigits[] = "0123456789abcdef";
    std::size_t line = 0;
    for (const char c : info.coverImage) {
      const auto b = static_cast<unsigned char>(c);
      buf_.push_back(kDigits[b >> 4]);
      buf_.push_back(kDigits[b & 15]);
      if (++line == 64) {
        buf_.append("\r\n");
        line = 0;
      }
      if (buf_.size() >= kCoverBlock) flush();
    }
    buf_.append("}}\r\n");
    col_ = 0;
    needSpace_ = false;
  }
}

}  // namespace quillet
