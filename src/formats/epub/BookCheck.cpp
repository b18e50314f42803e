#include "formats/epub/BookCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "formats/epub/BookInfo.h"
#include "formats/epub/XmlText.h"
#include "formats/html/StyleVocabulary.h"

namespace quillet::epub {

namespace {

double linear(unsigned channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(TColor color) {
  return 0.2126 * linear(color & 0xFF) + 0.7152 * linear((color >> 8) & 0xFF) +
         0.0722 * linear((color >> 16) & 0xFF);
}

constexpr TColor kWhite = 0xFFFFFF;

/// ISO 639-1.
constexpr const char* kTwoLetter =
    "aa ab ae af ak am an ar as av ay az ba be bg bi bm bn bo br bs ca ce ch co cr cs cu cv cy "
    "da de dv dz ee el en eo es et eu fa ff fi fj fo fr fy ga gd gl gn gu gv ha he hi ho hr ht "
    "hu hy hz ia id ie ig ii ik io is it iu ja jv ka kg ki kj kk kl km kn ko kr ks ku kv kw ky "
    "la lb lg li ln lo lt lu lv mg mh mi mk ml mn mr ms mt my na nb nd ne ng nl nn no nr nv ny "
    "oc oj om or os pa pi pl ps pt qu rm rn ro ru rw sa sc sd se sg si sk sl sm sn so sq sr ss "
    "st su sv sw ta te tg th ti tk tl tn to tr ts tt tw ty ug uk ur uz ve vi vo wa wo xh yi yo "
    "za zh zu";

std::uint8_t be8(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]);
}
std::uint32_t be16(std::string_view b, std::size_t at) {
  return std::uint32_t(be8(b, at)) << 8 | be8(b, at + 1);
}
std::uint32_t be32(std::string_view b, std::size_t at) {
  return be16(b, at) << 16 | be16(b, at + 2);
}

std::string hexColor(TColor c) {
  return "#" + HTMLColor(c);
}

/// Up to `n` words of `text`, with "..." when there were more.
std::string firstWords(std::string_view text, int n) {
  std::string label;
  for (char c : text) {
    const bool space = c == ' ' || c == '\t';
    if (space && (label.empty() || label.back() == ' ')) continue;
    label += space ? ' ' : c;
  }
  while (!label.empty() && label.back() == ' ') label.pop_back();
  std::size_t at = 0;
  for (int k = 0; k < n; ++k) {
    at = label.find(' ', at);
    if (at == std::string::npos) return label;
    ++at;
  }
  return label.substr(0, at - 1) + "...";
}

}  // namespace

double contrastRatio(TColor a, TColor b) {
  double la = luminance(a), lb = luminance(b);
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

bool readableOnWhite(TColor color) {
  return color == clWindowText || contrastRatio(color & 0xFFFFFF, kWhite) >= 4.5;
}

void BookFindings::noteColor(TColor color, std::string_view text) {
  // Most runs are in the colour of the run before.
  if (color == lastReadable_) return;
  if (readableOnWhite(color)) {
    lastReadable_ = color;
    return;
  }
  for (LowContrast& l : lowContrast)
    if (l.color == color) {
      // A run of a few characters says little: its words grow to a phrase.
      if (l.words.size() < 24) l.words = firstWords(l.words + std::string(text), 6);
      return;
    }
  lowContrast.push_back({color, contrastRatio(color & 0xFFFFFF, kWhite), firstWords(text, 6)});
}

bool isKnownLanguage(std::string_view tag) {
  if (!isLanguageTag(tag)) return false;
  std::string primary(tag.substr(0, tag.find('-')));
  for (char& c : primary)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  if (primary.size() == 2) {
    const char* at = std::strstr(kTwoLetter, primary.c_str());
    // Codes stand at even offsets, three characters apart.
    while (at && (at - kTwoLetter) % 3 != 0) at = std::strstr(at + 1, primary.c_str());
    return at != nullptr;
  }
  if (primary.size() != 3) return false;
  for (const char* none : {"und", "mul", "zxx", "mis"})
    if (primary == none) return false;
  return !(primary[0] == 'q' && primary[1] >= 'a' && primary[1] <= 't');
}

std::optional<std::pair<int, int>> imageSize(std::string_view b) {
  static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view(kPng, 8) && b.substr(12, 4) == "IHDR")
    return std::make_pair(int(be32(b, 16)), int(be32(b, 20)));
  if (b.size() < 4 || be8(b, 0) != 0xFF || be8(b, 1) != 0xD8) return std::nullopt;
  // JPEG: walk the markers to the frame header (SOF0 to SOF15 but DHT,
  // JPG and DAC).
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (be8(b, at) != 0xFF) return std::nullopt;
    const std::uint8_t marker = be8(b, at + 1);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = be16(b, at + 2);
    if (length < 2) return std::nullopt;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      if (at + 9 > b.size()) return std::nullopt;
      return std::make_pair(int(be16(b, at + 7)), int(be16(b, at + 5)));
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
}

bool meetsWcag(const BookFindings& findings, std::string_view language) {
  return findings.lowContrast.empty() && findings.emptyHeadings.empty() &&
         isKnownLanguage(language);
}

std::vector<std::string> bookWarnings(const DocumentInfo& details, std::string_view language,
                                      const BookFindings& findings) {
  std::vector<std::string> out;
  bool author = false;
  for (const Author& a : details.authors) author = author || !xmlLabel(a.name).empty();
  if (!author) out.push_back("The book names no author: stores ask for one (Book Properties).");
  if (details.coverImage.empty()) {
    out.push_back(
        "The book has no cover of its own: stores ask for the author's cover, not a drawn one.");
  } else if (const auto size = imageSize(details.coverImage); !size) {
    out.push_back("The cover is not a PNG or JPEG picture that can be read.");
  } else if (size->first < kMinCoverWidth) {
    out.push_back("The cover is " + std::to_string(size->first) +
                  " pixels wide: stores ask for at least " + std::to_string(kMinCoverWidth) +
                  " (1600 or more looks best).");
  }
  if (!isKnownLanguage(language))
    out.push_back("The book's language \"" + std::string(language) +
                  "\" is not one reading systems know: choose it in Book Properties.");
  if (findings.chapterHeadings == 0)
    out.push_back(
        "The book has no chapters: no paragraph is in the size H1 or H2, so its contents lists "
        "nothing to go to.");
  if (!findings.emptyHeadings.empty()) {
    std::string where;
    for (std::size_t k = 0; k < findings.emptyHeadings.size() && k < 5; ++k)
      where += (k ? ", " : "") + std::to_string(findings.emptyHeadings[k]);
    if (findings.emptyHeadings.size() > 5) where += "...";
    out.push_back(
        std::string(findings.emptyHeadings.size() == 1 ? "A heading is" : "Headings are") +
        " empty: paragraph " + where +
        " in a heading's size with no text makes a chapter without a name.");
  }
  for (const BookFindings::LowContrast& l : findings.lowContrast) {
    char ratio[16];
    std::snprintf(ratio, sizeof ratio, "%.1f", l.ratio);
    out.push_back("Text in " + hexColor(l.color) + " (\"" + l.words + "\") has a contrast of " +
                  ratio +
                  ":1 on a white page, below the 4.5:1 readers need; the book makes no "
                  "claim to WCAG conformance.");
  }
  return out;
}

}  // namespace quillet::epub
