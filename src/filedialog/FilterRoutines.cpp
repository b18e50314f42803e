#include "filedialog/FilterRoutines.h"

#include "util/StringRoutines.h"

namespace quillet {

std::vector<std::string> splitFilterLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

namespace {

/// The three fields of a line "Title|Description|Mask", split once. The
/// fields are cut at the first two bars as they come: a line with one bar
/// gives its first field as the description too and the rest as the mask,
/// one without a bar three empty fields.
struct FilterFields {
  std::string title, description, mask;
};

FilterFields splitFilterLine(std::string_view line) {
  std::string before, after;
  SplitAt(line, "|", before, after);
  FilterFields fields;
  fields.title = before;
  SplitAt(after, "|", before, after);
  fields.description = std::move(before);
  fields.mask = std::move(after);
  return fields;
}

}  // namespace

std::string FilterTitle(std::string_view Line) {
  return splitFilterLine(Line).title;
}

std::string FilterDescription(std::string_view Line) {
  return splitFilterLine(Line).description;
}

std::string FilterMask(std::string_view Line) {
  return splitFilterLine(Line).mask;
}

std::string FilterDescriptions(const std::vector<std::string>& Lines) {
  std::string result;
  for (const std::string& line : Lines) {
    if (line.find('|') != std::string::npos)
      result += FilterDescription(line);
    else
      result += line;
    result += "\r\n";
  }
  return result;
}

std::string ApplyFilterExt(std::string_view FileName, std::string_view Line) {
  if (Line.empty() || FileName.empty()) return {};
  const std::string mask = FilterMask(Line);
  const std::string_view newExt =
      mask.empty() ? std::string_view{} : std::string_view(mask).substr(1);
  std::string result(FileName);
  SubstituteText(fileExtension(FileName), newExt, result, false, false);
  return result;
}

std::string_view fileNamePart(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view fileExtension(std::string_view name) {
  const std::size_t pos = name.find_last_of("./");
  if (pos == std::string_view::npos || name[pos] != '.') return {};
  return name.substr(pos);
}

std::u16string_view fileExtension(std::u16string_view name) {
  const std::size_t pos = name.find_last_of(u"./");
  if (pos == std::u16string_view::npos || name[pos] != u'.') return {};
  return name.substr(pos);
}

char16_t foldAsciiCase(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool wildcardMatch(std::u16string_view pattern, std::u16string_view name, CaseFold fold) {
  // One pass with backtracking to the last "*" only: a "*" that has to
  // take more units takes one more, never trying every split again.
  std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool maskPatternMatches(std::u16string_view pattern, std::u16string_view name, CaseFold fold) {
  return wildcardMatch(pattern, name, fold) &&
         wildcardMatch(fileExtension(pattern), fileExtension(name), fold);
}

bool endsWithFolded(std::u16string_view name, std::u16string_view suffix, CaseFold fold) {
  if (name.size() < suffix.size()) return false;
  const std::u16string_view tail = name.substr(name.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (tail[i] != suffix[i] && fold(tail[i]) != fold(suffix[i])) return false;
  return true;
}

}  // namespace quillet
