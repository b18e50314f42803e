#include "generator/NovelGenerator.h"

#include <random>

#include "formats/rtf/RtfWriter.h"

namespace quillet {

namespace {

constexpr const char* kWords[] = {
    "the",       "and",     "of",       "to",        "a",          "in",         "was",
    "she",       "he",      "that",     "it",        "his",        "her",        "had",
    "with",      "for",     "morning",  "window",    "letter",     "garden",     "silence",
    "corridor",  "lantern", "river",    "caf\u00e9", "na\u00efve", "remembered", "whispered",
    "carefully", "never",   "distance", "stranger",  "\u2014",     "door",       "candle",
    "weather",   "promise", "station",  "harbour"};

constexpr const char* kRare[] = {"\u0142\u00f3d\u017a", "\u65e5\u672c", "\u2192", "\u03b1\u03b2"};

}  // namespace

Document generateNovel(std::size_t approxTextBytes, unsigned seed) {
  std::mt19937 rng(seed);
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  const CharFormat body{clWindowText, "Times New Roman", 24, 0};
  CharFormat heading{clBlack, "Times New Roman", 48, fsBold};
  Document doc;
  doc.paragraphs.clear();
  std::size_t size = 0;
  int chapter = 0;
  while (size < approxTextBytes) {
    if (doc.paragraphs.empty() || pick(40) == 0) {
      Paragraph h;
      h.format.alignment = taCenter;
      std::string title = "Chapter ";
      title += std::to_string(++chapter);
      appendText(h, title, heading);
      h.mark = heading;
      size += 12;
      doc.paragraphs.push_back(std::move(h));
    }
    Paragraph p;
    if (pick(6) == 0) p.format.firstIndent = 960;  // one indent step
    p.format.offset = 0;
    const std::size_t words = 40 + pick(120);
    std::string plain;
    for (std::size_t w = 0; w < words; ++w) {
      std::string word = kWords[pick(std::size(kWords))];
      if (pick(2000) == 0) word = kRare[pick(std::size(kRare))];
      const std::size_t kind = pick(60);
      if (kind < 3) {
        appendText(p, plain, body);
        plain.clear();
        CharFormat f = body;
        f.style = kind == 0 ? fsBold : kind == 1 ? fsItalic : fsBold | fsItalic;
        appendText(p, word, f);
        plain.assign(1, ' ');
      } else if (kind == 3) {
        appendText(p, plain, body);
        plain.clear();
        CharFormat f = body;
        f.color = 0x000080 + static_cast<TColor>(pick(4)) * 0x2000;
        appendText(p, word, f);
        plain.assign(1, ' ');
      } else {
        plain += word;
        plain += w + 1 == words ? "." : pick(12) == 0 ? ", " : " ";
      }
      size += word.size() + 1;
    }
    appendText(p, plain, body);
    p.mark = body;
    doc.paragraphs.push_back(std::move(p));
  }
  return doc;
}

std::string generateNovelRtf(std::size_t approxTextBytes, unsigned seed) {
  return writeRtf(generateNovel(approxTextBytes, seed));
}

}  // namespace quillet
