#include "formats/office/OfficeText.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "util/Codepage.h"

namespace quillet::office {

namespace {

std::string roman(int n, bool upper) {
  static const struct {
    int value;
    const char* digits;
  } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string out;
  for (const auto& r : kRoman)
    while (n >= r.value) {
      out += r.digits;
      n -= r.value;
    }
  if (upper)
    for (char& c : out) c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

std::string formatNumber(int n, NumberStyle style) {
  switch (style) {
    case NumberStyle::None:
      return {};
    case NumberStyle::DecimalZero:
      return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
    case NumberStyle::LowerLetter:
    case NumberStyle::UpperLetter: {
      if (n <= 0) break;
      // a..z, then aa..zz, aaa..: the letter repeated.
      const char base = style == NumberStyle::LowerLetter ? 'a' : 'A';
      const int count = (n - 1) / 26 + 1;
      return std::string(static_cast<std::size_t>(std::min(count, 64)),
                         static_cast<char>(base + (n - 1) % 26));
    }
    case NumberStyle::LowerRoman:
    case NumberStyle::UpperRoman:
      if (n <= 0 || n >= 40000) break;
      return roman(n, style == NumberStyle::UpperRoman);
    case NumberStyle::Ordinal: {
      const int last = std::abs(n) % 10, tens = std::abs(n) / 10 % 10;
      const char* suffix = tens == 1   ? "th"
                           : last == 1 ? "st"
                           : last == 2 ? "nd"
                           : last == 3 ? "rd"
                                       : "th";
      return std::to_string(n) + suffix;
    }
    case NumberStyle::Custom:  // formatCustomNumber() knows its format
    case NumberStyle::Decimal:
      break;
  }
  return std::to_string(n);
}

std::string formatCustomNumber(int n, std::string_view format) {
  std::string_view first = format.substr(0, format.find(','));
  while (!first.empty() && first.front() == ' ') first.remove_prefix(1);
  while (!first.empty() && first.back() == ' ') first.remove_suffix(1);
  if (!first.empty() && first.size() <= 9 &&
      std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    std::string digits = std::to_string(n);
    if (n >= 0 && digits.size() < first.size()) digits.insert(0, first.size() - digits.size(), '0');
    return digits;
  }
  // One letter: its alphabet, from it. Greek skips its final sigma, and the
  // code point left free among the capitals.
  std::size_t i = 0;
  const char32_t start = first.empty() ? 0 : nextUtf8(first, i);
  if (i != first.size() || n < 1) return std::to_string(n);
  struct Alphabet {
    char32_t from, to, gap;
  };
  static const Alphabet kAlphabets[] = {
      {U'\u03B1', U'\u03C9', U'\u03C2'},  // α..ω
      {U'\u0391', U'\u03A9', U'\u03A2'},  // Α..Ω
      {U'\u0430', U'\u044F', 0},          // а..я
      {U'\u0410', U'\u042F', 0},          // А..Я
  };
  for (const Alphabet& a : kAlphabets) {
    if (start < a.from || start > a.to) continue;
    char32_t cp = start;
    for (int k = 1; k < n; ++k) {
      ++cp;
      if (cp == a.gap) ++cp;
      if (cp > a.to) return std::to_string(n);
    }
    std::string out;
    appendUtf8(out, cp);
    return out;
  }
  return std::to_string(n);
}

std::optional<int> lengthTwips(std::string_view text, double bareUnitTwips) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) ++i;
  if (i == digits) return std::nullopt;
  const std::string number(text.substr(0, i));
  const double v = std::strtod(number.c_str(), nullptr);
  const std::string_view unit = text.substr(i);
  double twips;
  if (unit.empty())
    twips = v * bareUnitTwips;
  else if (unit == "pt")
    twips = v * 20;
  else if (unit == "in")
    twips = v * 1440;
  else if (unit == "cm")
    twips = v * 1440 / 2.54;
  else if (unit == "mm")
    twips = v * 144 / 2.54;
  else if (unit == "pc" || unit == "pi")
    twips = v * 240;
  else if (unit == "px")
    twips = v * 15;
  else
    return std::nullopt;
  if (!std::isfinite(twips)) return std::nullopt;
  constexpr double kLimit = 31680;  // 22 inches, as far as any page reaches
  twips = std::clamp(twips, -kLimit, kLimit);
  return static_cast<int>(std::lround(twips));
}

void setFormat(RtfRunBuilder& runs, const CharFormat& f) {
  runs.setFormat(f.name, true, f.halfPoints, f.color, f.style);
}

void replayParagraph(RtfRunBuilder& runs, const Paragraph& p) {
  runs.deliverHeld();
  for (const Run& r : p.runs) {
    setFormat(runs, r.format);
    runs.utf8(r.text);
  }
  runs.endParagraph(p.format, p.mark);
}

void writeNotes(RtfRunBuilder& runs, std::vector<Note>& notes, const CharFormat& format) {
  if (notes.empty()) return;
  runs.deliverHeld();
  setFormat(runs, format);
  runs.utf8("Notes");
  runs.endParagraph(ParaFormat{}, format);
  for (Note& n : notes) {
    if (n.paragraphs.empty()) n.paragraphs.emplace_back();
    Paragraph& first = n.paragraphs.front();
    const bool marked = !first.runs.empty() && first.runs.front().text.starts_with(n.mark);
    if (!marked && !n.mark.empty()) {
      const CharFormat f = first.runs.empty() ? first.mark : first.runs.front().format;
      first.runs.insert(first.runs.begin(), Run{n.mark + " ", f});
    }
    for (const Paragraph& p : n.paragraphs) replayParagraph(runs, p);
  }
}

}  // namespace quillet::office
