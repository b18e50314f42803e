#include "text/SmartPunctuation.h"

#include <algorithm>

#include "text/WordRule.h"

namespace quillet {

namespace {

constexpr char16_t kNarrowSpace = u'\u202F';  // narrow no-break space
constexpr char16_t kApostrophe = u'\u2019';
constexpr char16_t kEllipsis = u'\u2026';
constexpr char16_t kEnDash = u'\u2013';
constexpr char16_t kEmDash = u'\u2014';
constexpr std::size_t kQuoteContext = 4096;

// The quotation marks are the Unicode CLDR's (common/main/<language>.xml,
// <delimiters>: quotationStart/End, alternateQuotationStart/End), with the
// nesting and the dashes from each language's own style authority:
// en      The Chicago Manual of Style, 17th ed., 6.9 and 6.85: “ ‘ ’ ”, the em
//         dash closed up (the writer's spaces stay).
// en_GB   New Hart's Rules, 2nd ed., 4.1 and 9.2: the spaced en dash.
// de      Duden, Die deutsche Rechtschreibung, "Anführungszeichen" and
//         "Gedankenstrich": „ ‚ ‘ “, the spaced en dash.
// de_CH   Schweizer Orthographische Konferenz, Leitfaden: « ‹ › » without
//         spaces.
// fr      Lexique des règles typographiques en usage à l'Imprimerie
//         nationale: « » with narrow no-break spaces inside and before
//         ; : ! ?, “ ” nested, the en dash ("tiret demi-cadratin").
// es      Real Academia Española, Ortografía de la lengua española (2010),
//         3.4.8: « “ ‘ ’ ” » nested in that order, the em dash ("raya").
// it      Accademia della Crusca, "virgolette": « “ ” » nested, the en dash.
// ru      А. Э. Мильчин, Справочник издателя и автора: « „ “ » nested, the
//         spaced em dash ("тире").
// pl      Wydawnictwo Naukowe PWN, zasady pisowni: „ ”, « » nested, the
//         spaced en dash ("półpauza").
// cs      ČSN 01 6910: „ “ and ‚ ‘, the spaced en dash ("pomlčka").
// sv      Språkrådet, Svenska skrivregler: ” ” and ’ ’, the spaced en dash.
// fi      Kotimaisten kielten keskus, Kielitoimiston ohjepankki: ” ” and
//         ’ ’, the spaced en dash ("ajatusviiva").
// nl      Nederlandse Taalunie, Schrijfwijzer: “ ” and ‘ ’, the en dash.
// pt      Portugal: « “ ” » nested (Acordo Ortográfico practice, CLDR pt_PT),
//         the em dash ("travessão").
// pt_BR   ABNT practice, CLDR pt: “ ” and ‘ ’, the em dash.
const std::vector<PunctuationRules> kRules = {
    {"en", u"\u201C", u"\u201D", u"", u"", u"\u2018", u"\u2019", kEmDash, false},
    {"en_GB", u"\u201C", u"\u201D", u"", u"", u"\u2018", u"\u2019", kEnDash, false},
    {"de", u"\u201E", u"\u201C", u"", u"", u"\u201A", u"\u2018", kEnDash, false},
    {"de_CH", u"\u00AB", u"\u00BB", u"", u"", u"\u2039", u"\u203A", kEnDash, false},
    {"fr", u"\u00AB\u202F", u"\u202F\u00BB", u"\u201C", u"\u201D", u"\u2018", u"\u2019", kEnDash,
     true},
    {"es", u"\u00AB", u"\u00BB", u"\u201C", u"\u201D", u"\u2018", u"\u2019", kEmDash, false},
    {"it", u"\u00AB", u"\u00BB", u"\u201C", u"\u201D", u"\u2018", u"\u2019", kEnDash, false},
    {"ru", u"\u00AB", u"\u00BB", u"\u201E", u"\u201C", u"\u2018", u"\u2019", kEmDash, false},
    {"pl", u"\u201E", u"\u201D", u"\u00AB", u"\u00BB", u"\u201A", u"\u2019", kEnDash, false},
    {"cs", u"\u201E", u"\u201C", u"", u"", u"\u201A", u"\u2018", kEnDash, false},
    {"sv", u"\u201D", u"\u201D", u"", u"", u"\u2019", u"\u2019", kEnDash, false},
    {"fi", u"\u201D", u"\u201D", u"", u"", u"\u2019", u"\u2019", kEnDash, false},
    {"nl", u"\u201C", u"\u201D", u"", u"", u"\u2018", u"\u2019", kEnDash, false},
    {"pt", u"\u00AB", u"\u00BB", u"\u201C", u"\u201D", u"\u2018", u"\u2019", kEmDash, false},
    {"pt_BR", u"\u201C", u"\u201D", u"", u"", u"\u2018", u"\u2019", kEmDash, false},
};

bool isSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == kNarrowSpace || c == 0x205F || c == 0x3000;
}

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

/// The mark itself of a quotation mark that may carry French spaces.
char16_t markOf(std::u16string_view s) {
  for (char16_t c : s)
    if (c != kNarrowSpace) return c;
  return 0;
}

/// Whether `c` is one of the language's opening marks and none of its
/// closing ones (Swedish ” is both).
bool isOpeningMark(char16_t c, const PunctuationRules& r) {
  for (std::u16string_view close : {r.close, r.nestedClose, r.singleClose})
    if (c == markOf(close)) return false;
  for (std::u16string_view open : {r.open, r.nestedOpen, r.singleOpen})
    if (c == markOf(open)) return true;
  return false;
}

/// Whether a quote typed after `prev` (0: at the paragraph's start) opens.
bool opensAfter(char16_t prev, const PunctuationRules& r) {
  if (prev == 0 || isSpace(prev) || isOpeningMark(prev, r)) return true;
  return std::u16string_view(u"([{</-\u2010\u2011\u2012\u2013\u2014").find(prev) !=
         std::u16string_view::npos;
}

/// Which quotations are open at the end of `text`.
struct OpenQuotes {
  bool outer = false, nested = false, single = false;
};

OpenQuotes openQuotes(std::u16string_view text, const PunctuationRules& r) {
  const char16_t open = markOf(r.open), close = markOf(r.close);
  const char16_t nestedOpen = markOf(r.nestedOpen), nestedClose = markOf(r.nestedClose);
  const char16_t singleOpen = markOf(r.singleOpen), singleClose = markOf(r.singleClose);
  OpenQuotes q;
  // Where a pair's marks are one character (Swedish ” ”), each one turns
  // the quotation on or off.
  for (char16_t c : text) {
    if (c == open && !(open == close && q.outer)) {
      q.outer = true;
      q.nested = false;
    } else if (c == close) {
      if (nestedOpen && q.nested && close == nestedClose)
        q.nested = false;
      else
        q = OpenQuotes{};
    } else if (nestedOpen && c == nestedOpen && q.outer) {
      q.nested = true;
    } else if (nestedOpen && c == nestedClose) {
      q.nested = false;
    } else if (c == singleOpen && !(singleOpen == singleClose && q.single)) {
      q.single = true;
    } else if (c == singleClose && singleClose != kApostrophe) {
      q.single = false;
    } else if (c == singleClose && q.single && singleOpen == singleClose) {
      q.single = false;
    }
  }
  return q;
}

PunctuationEdit replaceLast(std::u16string_view before, std::size_t n, std::u16string_view text) {
  return {before.size() - n, n, std::u16string(text)};
}

std::optional<PunctuationEdit> doubleQuote(std::u16string_view before, char16_t prev,
                                           const PunctuationRules& r) {
  const std::u16string_view context = before.substr(0, before.size() - 1);
  const OpenQuotes q = openQuotes(context, r);
  const bool opening = opensAfter(prev, r);
  if (opening) {
    if (q.outer && !q.nested && !r.nestedOpen.empty()) return replaceLast(before, 1, r.nestedOpen);
    return replaceLast(before, 1, r.open);
  }
  if (q.nested) return replaceLast(before, 1, r.nestedClose);
  return replaceLast(before, 1, r.close);
}

std::optional<PunctuationEdit> singleQuote(std::u16string_view before, char16_t prev,
                                           const PunctuationRules& r) {
  const std::u16string_view context = before.substr(0, before.size() - 1);
  const bool open = openQuotes(context, r).single;
  if (prev != 0 && isWordCharacter(prev))
    return replaceLast(before, 1, std::u16string(1, open ? markOf(r.singleClose) : kApostrophe));
  if (opensAfter(prev, r)) return replaceLast(before, 1, r.singleOpen);
  return replaceLast(before, 1, std::u16string(1, open ? markOf(r.singleClose) : kApostrophe));
}

/// "--" followed by `typed`, between words.
std::optional<PunctuationEdit> dash(std::u16string_view before, const PunctuationRules& r) {
  const std::size_t n = before.size();
  if (n < 4 || before[n - 2] != u'-' || before[n - 3] != u'-') return std::nullopt;
  const char16_t typed = before[n - 1], left = before[n - 4];
  const char16_t leftOfSpace = n >= 5 ? before[n - 5] : 0;
  const bool wordLeft = left != u'-' && left != u'\\' && !isSpace(left);
  const bool spacedLeft =
      isSpace(left) && leftOfSpace != 0 && !isSpace(leftOfSpace) && leftOfSpace != u'-';
  const bool between =
      (wordLeft && (isSpace(typed) || isWordCharacter(typed))) || (spacedLeft && isSpace(typed));
  if (!between) return std::nullopt;
  return PunctuationEdit{n - 3, 3, std::u16string{r.dash, typed}};
}

}  // namespace

const std::vector<PunctuationRules>& allPunctuationRules() {
  return kRules;
}

const PunctuationRules& punctuationRules(std::string_view tag) {
  std::string t(tag.substr(0, tag.find_first_of(".@")));
  std::replace(t.begin(), t.end(), '-', '_');
  for (const PunctuationRules& r : kRules)
    if (r.language == t) return r;
  const std::string language = t.substr(0, t.find('_'));
  for (const PunctuationRules& r : kRules)
    if (r.language == language) return r;
  return kRules.front();
}

std::size_t punctuationContext(char16_t typed) {
  if (typed == u'"' || typed == u'\'') return kQuoteContext;
  // Dots, French marks, a digit after a quote, a word's end after "--".
  return 8;
}

std::optional<PunctuationEdit> punctuationFor(std::u16string_view before,
                                              const PunctuationRules& r) {
  if (before.empty()) return std::nullopt;
  const std::size_t n = before.size();
  const char16_t typed = before[n - 1];
  const char16_t prev = n >= 2 ? before[n - 2] : 0;
  if (prev == u'\\') return std::nullopt;
  switch (typed) {
    case u'"':
      return doubleQuote(before, prev, r);
    case u'\'':
      return singleQuote(before, prev, r);
    case u'.':
      if (n >= 3 && before[n - 2] == u'.' && before[n - 3] == u'.' &&
          (n == 3 ||
           (before[n - 4] != u'.' && before[n - 4] != kEllipsis && before[n - 4] != u'\\')))
        return replaceLast(before, 3, std::u16string(1, kEllipsis));
      return std::nullopt;
    default:
      break;
  }
  if (auto d = dash(before, r)) return d;
  // '90s: the opening single mark before a digit was an apostrophe.
  if (isDigit(typed) && prev == markOf(r.singleOpen) && prev != kApostrophe &&
      opensAfter(n >= 3 ? before[n - 3] : 0, r))
    return PunctuationEdit{n - 2, 2, std::u16string{kApostrophe, typed}};
  if (r.spaceBeforeMarks) {
    // The opening mark has its space already.
    if (typed == u' ' && prev == kNarrowSpace && n >= 3 && before[n - 3] == markOf(r.open))
      return replaceLast(before, 1, u"");
    if (std::u16string_view(u";:!?").find(typed) != std::u16string_view::npos) {
      const char16_t left = n >= 3 ? before[n - 3] : 0;
      if (prev == u' ' && left != 0 && !isSpace(left))
        return PunctuationEdit{n - 2, 2, std::u16string{kNarrowSpace, typed}};
      // Directly after a word, except a colon (10:30, http:).
      if (typed != u':' && prev != 0 &&
          (isWordCharacter(prev) || prev == markOf(r.close) || prev == u')'))
        return PunctuationEdit{n - 1, 1, std::u16string{kNarrowSpace, typed}};
    }
  }
  return std::nullopt;
}

std::vector<PunctuationEdit> punctuateText(std::u16string_view context, std::u16string_view text,
                                           const PunctuationRules& rules) {
  std::vector<PunctuationEdit> edits;
  const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n' || c == 0x2029; };
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !isBreak(text[end])) ++end;
    // The paragraph as it would be typed: each unit of the output knows the
    // unit of the input it is, or -1 for one an edit put in.
    const std::u16string_view prefix = start == 0 ? context : std::u16string_view();
    std::u16string out(prefix);
    std::vector<long> source(prefix.size(), -1);
    for (std::size_t i = start; i < end; ++i) {
      out.push_back(text[i]);
      source.push_back(long(i));
      const std::size_t n = punctuationContext(text[i]);
      const std::size_t from = out.size() > n ? out.size() - n : 0;
      auto e = punctuationFor(std::u16string_view(out).substr(from), rules);
      if (!e) continue;
      e->start += from;
      if (e->start < prefix.size()) continue;  // the context stays as it is
      out.replace(e->start, e->length, e->text);
      source.erase(source.begin() + long(e->start), source.begin() + long(e->start + e->length));
      source.insert(source.begin() + long(e->start), e->text.size(), -1);
    }
    // The differences between the input and the output, in input offsets.
    std::size_t k = prefix.size(), j = start;
    while (k < out.size() || j < end) {
      if (k < out.size() && source[k] == long(j)) {
        ++k;
        ++j;
        continue;
      }
      std::size_t k2 = k;
      while (k2 < out.size() && source[k2] < 0) ++k2;
      const std::size_t j2 = k2 < out.size() ? std::size_t(source[k2]) : end;
      // A character an edit took out and put back is no change.
      std::size_t a = j, b = j2, x = k, y = k2;
      while (a < b && x < y && text[a] == out[x]) ++a, ++x;
      while (a < b && x < y && text[b - 1] == out[y - 1]) --b, --y;
      if (a < b || x < y) edits.push_back({a, b - a, out.substr(x, y - x)});
      k = k2;
      j = j2;
    }
    if (end >= text.size()) break;
    start = end + 1;
  }
  return edits;
}

}  // namespace quillet
