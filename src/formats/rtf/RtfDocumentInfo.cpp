#include "formats/rtf/RtfDocumentInfo.h"

#include "formats/rtf/RtfLanguages.h"

namespace quillet {

namespace {

std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<std::string> splitRtfList(std::string_view text, bool commas) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= text.size(); ++k) {
    if (k < text.size() && text[k] != ';' && !(commas && text[k] == ',')) continue;
    std::string item = trimmed(text.substr(start, k - start));
    if (!item.empty()) out.push_back(std::move(item));
    start = k + 1;
  }
  return out;
}

void RtfInfoCollector::text(RtfInfoField field, std::string_view utf8) {
  switch (field) {
    case RtfInfoField::Title:
      info_.title += utf8;
      break;
    case RtfInfoField::Subject:
      info_.subject += utf8;
      break;
    case RtfInfoField::Author:
      authors_ += utf8;
      break;
    case RtfInfoField::Keywords:
      keywords_ += utf8;
      break;
    case RtfInfoField::Comment:
      info_.description += utf8;
      break;
    case RtfInfoField::Company:
      info_.publisher += utf8;
      break;
    case RtfInfoField::PropertyName:
      name_ += utf8;
      break;
    case RtfInfoField::PropertyValue:
      value_ += utf8;
      break;
    case RtfInfoField::None:
      return;
  }
  seen_ = true;
}

void RtfInfoCollector::endField(RtfInfoField field) {
  if (field != RtfInfoField::PropertyValue) return;
  const std::string name = trimmed(name_);
  std::string value = std::move(value_);
  name_.clear();
  value_.clear();
  if (name == rtfprop::kSubtitle)
    info_.subtitle = value;
  else if (name == rtfprop::kAuthorSortForms)
    sortForms_ = value;
  else if (name == rtfprop::kLanguage)
    info_.language = trimmed(value);
  else if (name == rtfprop::kDate)
    info_.date = trimmed(value);
  else if (name == rtfprop::kIsbn)
    info_.isbn = trimmed(value);
  else if (name == rtfprop::kSeries)
    info_.series = value;
  else if (name == rtfprop::kSeriesIndex)
    info_.seriesIndex = trimmed(value);
  else if (name == rtfprop::kRights)
    info_.rights = value;
  else if (name == rtfprop::kCoverDescription)
    info_.coverAlt = value;
  else if (name == rtfprop::kParagraphs) {
    const std::string v = trimmed(value);
    info_.paragraphs = v == "Indented"             ? BookParagraphs::Indented
                       : v == "Spaced"             ? BookParagraphs::Spaced
                       : v == "As in the document" ? BookParagraphs::AsInDocument
                                                   : BookParagraphs::Automatic;
  } else if (name == rtfprop::kAccessibilityExempt)
    info_.accessibilityExempt = trimmed(value) == "yes";
}

void RtfInfoCollector::coverHex(std::string_view digits) {
  if (coverTooLarge_) return;
  seen_ = true;
  for (char c : digits) {
    const int v = hexValue(c);
    if (v < 0) continue;
    if (nibble_ < 0) {
      nibble_ = v;
      continue;
    }
    cover_.push_back(static_cast<char>(nibble_ << 4 | v));
    nibble_ = -1;
  }
  if (cover_.size() > kMaxRtfCoverBytes) {
    coverTooLarge_ = true;
    cover_.clear();
    cover_.shrink_to_fit();
  }
}

bool RtfInfoCollector::any() const {
  return seen_ || (defaultLanguage_ != 0 && !languageTagOfRtf(defaultLanguage_).empty());
}

DocumentInfo RtfInfoCollector::take() {
  DocumentInfo info = std::move(info_);
  const std::vector<std::string> names = splitRtfList(authors_, false);
  // The sort forms stand in the authors' order; an empty one is none.
  std::vector<std::string> sorts;
  std::size_t start = 0;
  for (std::size_t k = 0; k <= sortForms_.size(); ++k)
    if (k == sortForms_.size() || sortForms_[k] == ';') {
      sorts.push_back(trimmed(std::string_view(sortForms_).substr(start, k - start)));
      start = k + 1;
    }
  for (std::size_t k = 0; k < names.size(); ++k)
    info.authors.push_back({names[k], k < sorts.size() ? sorts[k] : std::string()});
  info.subjects = splitRtfList(keywords_, true);
  if (info.language.empty() && defaultLanguage_ != 0)
    info.language = languageTagOfRtf(defaultLanguage_);
  if (!coverTooLarge_) info.coverImage = std::move(cover_);
  *this = RtfInfoCollector{};
  return info;
}

}  // namespace quillet
