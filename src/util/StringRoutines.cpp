/*
 * Splits and replaces on plain bytes. Both routines build their results in fresh strings and
 * assign them last, so input views may point into the strings being changed.
 */
#include "util/StringRoutines.h"

namespace quillet {

namespace {

char foldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Requires pos + find.size() <= text.size(), as the folding loop indexes without a check;
// SubstituteText guarantees it through its bound on pos.
bool matchesAt(std::string_view text, std::size_t pos, std::string_view find, bool caseSensitive) {
  if (caseSensitive) return text.compare(pos, find.size(), find) == 0;
  for (std::size_t i = 0; i < find.size(); ++i)
    if (foldAscii(text[pos + i]) != foldAscii(find[i])) return false;
  return true;
}

}  // namespace

void SplitAt(std::string_view Source, std::string_view Separator, std::string& Before,
             std::string& After) {
  if (Source.empty() || Separator.empty()) return;
  const std::size_t pos = Source.find(Separator);
  if (pos == std::string_view::npos) return;
  // Built first so that Source may view into Before or After.
  std::string before(Source.substr(0, pos));
  std::string after(Source.substr(pos + Separator.size()));
  Before = std::move(before);
  After = std::move(after);
}

void SubstituteText(std::string_view Find, std::string_view ReplaceWith, std::string& Text,
                    bool CaseSensitive, bool ReplaceAll) {
  if (Text.empty() || Find.empty() || Text.size() < Find.size()) return;
  const std::string_view text = Text;
  std::string result;
  result.reserve(text.size());
  std::size_t pos = 0;
  // Cannot wrap below zero, as a Text shorter than Find has already returned.
  const std::size_t last = text.size() - Find.size();
  while (pos <= last) {
    if (matchesAt(text, pos, Find, CaseSensitive)) {
      result.append(ReplaceWith);
      pos += Find.size();
      if (!ReplaceAll) break;
    } else {
      result.push_back(text[pos]);
      ++pos;
    }
  }
  // Copies what no match can start in: "aaa" with "aa" replaced by "b" leaves pos at 2, giving
  // "ba".
  result.append(text.substr(pos));
  Text = std::move(result);
}

}  // namespace quillet
