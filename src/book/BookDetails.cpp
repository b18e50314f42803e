#include "book/BookDetails.h"

#include <cctype>

namespace quillet::book {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool allOf(std::string_view s, bool (*test)(char)) {
  for (char c : s)
    if (!test(c)) return false;
  return true;
}
bool isAlnum(char c) {
  return isAlpha(c) || isDigit(c);
}

std::vector<std::string_view> subtagsOf(std::string_view tag) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t dash = tag.find('-', start);
    parts.push_back(tag.substr(start, dash - start));
    if (dash == std::string_view::npos) break;
    start = dash + 1;
  }
  return parts;
}

/// A private-use part from `i` on ("x" and subtags of 1 to 8).
bool privateUseFrom(const std::vector<std::string_view>& t, std::size_t i) {
  if (i + 1 >= t.size()) return false;
  for (std::size_t k = i + 1; k < t.size(); ++k)
    if (t[k].empty() || t[k].size() > 8 || !allOf(t[k], isAlnum)) return false;
  return true;
}

}  // namespace

std::string isbn13(std::string_view typed) {
  std::string digits;
  for (char c : typed) {
    if (c == ' ' || c == '-') continue;
    if (isDigit(c) || ((c == 'x' || c == 'X') && digits.size() == 9))
      digits.push_back(c == 'x' ? 'X' : c);
    else
      return {};
  }
  if (digits.size() == 10) {
    int sum = 0;
    for (int k = 0; k < 10; ++k) {
      const int v = digits[k] == 'X' ? 10 : digits[k] - '0';
      sum += v * (10 - k);
    }
    if (sum % 11 != 0) return {};
    digits = "978" + digits.substr(0, 9);
  } else if (digits.size() == 13) {
    if (digits.find('X') != std::string::npos) return {};
    if (digits.compare(0, 3, "978") != 0 && digits.compare(0, 3, "979") != 0) return {};
  } else {
    return {};
  }
  int sum = 0;
  for (int k = 0; k < 12; ++k) sum += (digits[k] - '0') * (k % 2 ? 3 : 1);
  const char check = static_cast<char>('0' + (10 - sum % 10) % 10);
  if (digits.size() == 13) return digits[12] == check ? digits : std::string();
  return digits + check;
}

bool isPublicationDate(std::string_view date) {
  const auto number = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t k = at; k < at + n; ++k) {
      if (k >= date.size() || !isDigit(date[k])) return -1;
      v = v * 10 + (date[k] - '0');
    }
    return v;
  };
  if (date.size() != 4 && date.size() != 7 && date.size() != 10) return false;
  const int year = number(0, 4);
  if (year < 1000) return false;
  if (date.size() == 4) return true;
  if (date[4] != '-') return false;
  const int month = number(5, 2);
  if (month < 1 || month > 12) return false;
  if (date.size() == 7) return true;
  if (date[7] != '-') return false;
  const int day = number(8, 2);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  return day >= 1 && day <= days;
}

bool isLanguageTag(std::string_view tag) {
  if (tag.empty()) return false;
  const std::vector<std::string_view> t = subtagsOf(tag);
  for (std::string_view s : t)
    if (s.empty() || s.size() > 8 || !allOf(s, isAlnum)) return false;
  std::size_t i = 0;
  if (t[0] == "x" || t[0] == "X") return privateUseFrom(t, 0);
  // The language, with its extended subtags.
  if (!allOf(t[0], isAlpha) || t[0].size() == 1 || t[0].size() == 4) return false;
  const bool shortLanguage = t[0].size() <= 3;
  ++i;
  for (int ext = 0;
       shortLanguage && ext < 3 && i < t.size() && t[i].size() == 3 && allOf(t[i], isAlpha); ++ext)
    ++i;
  if (i < t.size() && t[i].size() == 4 && allOf(t[i], isAlpha)) ++i;  // script
  if (i < t.size() &&
      ((t[i].size() == 2 && allOf(t[i], isAlpha)) || (t[i].size() == 3 && allOf(t[i], isDigit))))
    ++i;  // region
  while (i < t.size() && ((t[i].size() >= 5) || (t[i].size() == 4 && isDigit(t[i][0]))))
    ++i;  // variants
  while (i < t.size() && t[i].size() == 1 && t[i] != "x" && t[i] != "X") {
    // An extension: a singleton and at least one subtag of 2 to 8.
    std::size_t k = i + 1;
    while (k < t.size() && t[k].size() >= 2) ++k;
    if (k == i + 1) return false;
    i = k;
  }
  if (i < t.size() && (t[i] == "x" || t[i] == "X")) return privateUseFrom(t, i);
  return i == t.size();
}

bool isSeriesIndex(std::string_view index) {
  if (index.empty() || index.front() == '.' || index.back() == '.') return false;
  int points = 0;
  for (char c : index) {
    if (c == '.')
      ++points;
    else if (!isDigit(c))
      return false;
  }
  return points <= 1;
}

std::vector<DetailProblem> problemsOf(const DocumentInfo& info) {
  std::vector<DetailProblem> out;
  if (!info.language.empty() && !isLanguageTag(info.language))
    out.push_back({"Language", "The language \"" + info.language +
                                   "\" is no language tag; give one such as en or pt-BR."});
  if (!info.date.empty() && !isPublicationDate(info.date))
    out.push_back(
        {"Publication date", "The publication date \"" + info.date +
                                 "\" is no date; give it as 2026, 2026-05 or 2026-05-01."});
  if (!info.isbn.empty() && isbn13(info.isbn).empty())
    out.push_back(
        {"ISBN", "The ISBN \"" + info.isbn +
                     "\" is not valid: it needs 10 or 13 digits with the right check digit."});
  if (!info.seriesIndex.empty() && !isSeriesIndex(info.seriesIndex))
    out.push_back({"Number in series", "The number in the series \"" + info.seriesIndex +
                                           "\" is no number; give one such as 2 or 2.5."});
  return out;
}

std::string bookIdentifier(const DocumentInfo& info, std::string_view title) {
  if (const std::string isbn = isbn13(info.isbn); !isbn.empty()) return "urn:isbn:" + isbn;
  // Each part after its length, so that no title and authors run together
  // into another book's.
  std::string name = "quillet-book";
  const auto add = [&](std::string_view part) {
    name += ':' + std::to_string(part.size()) + ':';
    name += part;
  };
  add(title);
  for (const Author& a : info.authors) add(a.name);
  return nameUuid(name);
}

std::string sortFormOf(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  const std::size_t space = name.rfind(' ');
  if (space == std::string_view::npos || name.find(',') != std::string_view::npos)
    return std::string(name);
  std::string_view first = name.substr(0, space);
  while (!first.empty() && first.back() == ' ') first.remove_suffix(1);
  return std::string(name.substr(space + 1)) + ", " + std::string(first);
}

std::string authorList(const std::vector<Author>& authors) {
  std::string out;
  for (std::size_t k = 0; k < authors.size(); ++k) {
    if (k > 0) out += k + 1 == authors.size() ? " and " : ", ";
    out += authors[k].name;
  }
  return out;
}

std::string coverDescription(const DocumentInfo& info, std::string_view title) {
  if (!info.coverAlt.empty()) return info.coverAlt;
  std::string out = "Cover of " + std::string(title);
  if (!info.authors.empty()) out += " by " + authorList(info.authors);
  return out;
}

std::vector<std::string> copyrightLines(const DocumentInfo& info) {
  std::vector<std::string> lines;
  if (!info.rights.empty()) lines.push_back(info.rights);
  if (!info.publisher.empty()) lines.push_back(info.publisher);
  if (!info.isbn.empty()) lines.push_back("ISBN " + info.isbn);
  return lines;
}

}  // namespace quillet::book
