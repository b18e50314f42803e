// Typographic punctuation: what typed text turns into, per language, what is
// left alone, and converting existing text in place.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "text/SmartPunctuation.h"

namespace quillet {
void PrintTo(const PunctuationEdit& e, std::ostream* os) {
  *os << "{" << e.start << ", " << e.length << ", " << ::testing::PrintToString(e.text) << "}";
}
}  // namespace quillet

using quillet::PunctuationEdit;
using quillet::punctuationRules;

namespace {

/// The paragraph after typing `keys` one at a time, each key's edit applied.
std::u16string typed(std::u16string_view keys, const char* language) {
  const auto& rules = punctuationRules(language);
  std::u16string text;
  for (char16_t k : keys) {
    text.push_back(k);
    if (auto e = quillet::punctuationFor(text, rules)) text.replace(e->start, e->length, e->text);
  }
  return text;
}

std::u16string applied(std::u16string text, const std::vector<PunctuationEdit>& edits) {
  for (auto e = edits.rbegin(); e != edits.rend(); ++e) text.replace(e->start, e->length, e->text);
  return text;
}

struct Case {
  const char* name;
  const char* language;
  std::u16string keys, result;
};

}  // namespace

TEST(SmartPunctuation, TypedTextPerLanguage) {
  const std::vector<Case> cases = {
      // English: “ ” and ‘ ’, the em dash.
      {"en: the example sentence", "en_US", u"\"Hello,\" she said -- it's done...",
       u"\u201CHello,\u201D she said \u2014 it\u2019s done\u2026"},
      {"en: after brackets, dashes, slashes", "en", u"(\"a\") [\"b\"] -\"c\" /'d'",
       u"(\u201Ca\u201D) [\u201Cb\u201D] -\u201Cc\u201D /\u2018d\u2019"},
      {"en: nested by the single mark", "en", u"\"He said 'no' twice.\"",
       u"\u201CHe said \u2018no\u2019 twice.\u201D"},
      {"en: apostrophes inside and after words", "en", u"rock 'n' roll, dogs' bones",
       u"rock \u2018n\u2019 roll, dogs\u2019 bones"},
      {"en: a year's digits", "en", u"the '90s and ('80s)", u"the \u201990s and (\u201980s)"},
      {"en: a closed-up dash", "en", u"word--word", u"word\u2014word"},
      {"en_GB: the spaced en dash", "en_GB", u"yes -- no", u"yes \u2013 no"},
      {"de: low-high quotes", "de_DE", u"Er sagte \"Hallo\" und 'gut'.",
       u"Er sagte \u201EHallo\u201C und \u201Agut\u2018."},
      {"de: apostrophe is not the closing single mark", "de", u"geht's \"'s Wetter' ist\"",
       u"geht\u2019s \u201E\u201As Wetter\u2018 ist\u201C"},
      {"de: single closes after a closing single", "de", u"\"Er sagte 'ja'\"",
       u"\u201EEr sagte \u201Aja\u2018\u201C"},
      {"de_CH: guillemets without spaces", "de_CH", u"\"Gr\u00fcezi\"", u"\u00ABGr\u00fcezi\u00BB"},
      {"fr: spaces inside and before marks", "fr_FR", u"Il dit \"oui\" ; non! Quoi?",
       u"Il dit \u00AB\u202Foui\u202F\u00BB\u202F; non\u202F! Quoi\u202F?"},
      {"fr: the writer's own spaces become narrow ones", "fr", u"\" oui\" : bien !",
       u"\u00AB\u202Foui\u202F\u00BB\u202F: bien\u202F!"},
      {"fr: nested with the double mark", "fr", u"\"Il a dit \"non\".\"",
       u"\u00AB\u202FIl a dit \u201Cnon\u201D.\u202F\u00BB"},
      {"fr: colon after a digit or word stays", "fr", u"10:30 l'heure", u"10:30 l\u2019heure"},
      {"es: nested «“”»", "es", u"\"Dijo \"no\" dos veces\"",
       u"\u00ABDijo \u201Cno\u201D dos veces\u00BB"},
      {"es: the em dash", "es", u"pero -- dijo", u"pero \u2014 dijo"},
      {"it: nested «“”»", "it_IT", u"\"Disse \"no\"\"", u"\u00ABDisse \u201Cno\u201D\u00BB"},
      {"ru: nested «„“»", "ru_RU", u"\"\u041E\u043D \"\u0434\u0430\"\"",
       u"\u00AB\u041E\u043D \u201E\u0434\u0430\u201C\u00BB"},
      {"ru: the spaced em dash", "ru", u"\u0434\u0430 -- \u043D\u0435\u0442",
       u"\u0434\u0430 \u2014 \u043D\u0435\u0442"},
      {"pl: „”", "pl_PL", u"\"tak\" -- nie", u"\u201Etak\u201D \u2013 nie"},
      {"cs: „“ and ‚‘", "cs_CZ", u"\"ano\" 'ne'", u"\u201Eano\u201C \u201Ane\u2018"},
      {"sv: ” at both ends", "sv_SE", u"\"ja\" 'nej'", u"\u201Dja\u201D \u2019nej\u2019"},
      {"fi: ” at both ends", "fi", u"\"kyll\u00e4\"", u"\u201Dkyll\u00e4\u201D"},
      {"nl: “ ”", "nl_NL", u"\"ja\" 'nee'", u"\u201Cja\u201D \u2018nee\u2019"},
      {"pt: «“”»", "pt_PT", u"\"ele \"n\u00e3o\"\"", u"\u00ABele \u201Cn\u00e3o\u201D\u00BB"},
      {"pt_BR: “ ”", "pt_BR", u"\"sim\" -- n\u00e3o", u"\u201Csim\u201D \u2014 n\u00e3o"},
      {"unknown language: English", "xx", u"\"a\"", u"\u201Ca\u201D"},
      // Left as typed.
      {"after a backslash", "en", u"\\\"x\\' a\\...", u"\\\"x\\' a\\..."},
      {"four dots: an ellipsis and a dot", "en", u"wait....", u"wait\u2026."},
      {"three hyphens", "en", u"a---b", u"a---b"},
      {"an option after a space", "en", u"run --verbose", u"run --verbose"},
      {"hyphens at the start", "en", u"-- a", u"-- a"},
      {"a single hyphen", "en", u"well-known - yes", u"well-known - yes"},
      {"two dots", "en", u"a..b", u"a..b"},
  };
  for (const Case& c : cases) EXPECT_EQ(typed(c.keys, c.language), c.result) << c.name;
}

TEST(SmartPunctuation, TagsFindTheirRules) {
  EXPECT_EQ(punctuationRules("de-CH").language, "de_CH");
  EXPECT_EQ(punctuationRules("de_AT.UTF-8").language, "de");
  EXPECT_EQ(punctuationRules("fr_CA@euro").language, "fr");
  EXPECT_EQ(punctuationRules("pt_BR").language, "pt_BR");
  EXPECT_EQ(punctuationRules("").language, "en");
}

TEST(SmartPunctuation, EachEditEndsAtTheCaret) {
  // The editor replaces within the few units it reads back, and its undo
  // leaves the caret after what was typed.
  for (const auto& rules : quillet::allPunctuationRules()) {
    std::u16string text;
    for (char16_t k : std::u16string_view(u"\"A 'b' c -- d... e;\" f '90s word--x \"")) {
      text.push_back(k);
      auto e = quillet::punctuationFor(text, rules);
      if (!e) continue;
      EXPECT_LE(text.size() - e->start, 4u) << rules.language;
      EXPECT_EQ(e->start + e->length, text.size()) << rules.language << ": ends at the caret";
      text.replace(e->start, e->length, e->text);
    }
  }
}

TEST(SmartPunctuation, ExistingTextConvertsAsIfTyped) {
  struct TextCase {
    const char* name;
    std::u16string context, text;
    std::vector<PunctuationEdit> edits;
  };
  const std::vector<TextCase> cases = {
      {"each mark its own edit, the text between untouched",
       u"",
       u"\"Hi,\" it's -- done...",
       {{0, 1, u"\u201C"},
        {4, 1, u"\u201D"},
        {8, 1, u"\u2019"},
        {11, 2, u"\u2014"},
        {18, 3, u"\u2026"}}},
      {"the context decides, and is not touched", u"said \"yes", u"\" and..", {{0, 1, u"\u201D"}}},
      {"dots across the context's end stay", u"wait..", u".", {}},
      {"each paragraph starts afresh", u"", u"a\"\r\n\"b", {{1, 1, u"\u201D"}, {4, 1, u"\u201C"}}},
      {"a year's digits: one edit for the mark", u"", u"'90s", {{0, 1, u"\u2019"}}},
      {"nothing to do", u"", u"plain text", {}},
  };
  const auto& en = punctuationRules("en");
  for (const TextCase& c : cases)
    EXPECT_EQ(quillet::punctuateText(c.context, c.text, en), c.edits) << c.name;

  // The same text typed or converted gives the same result, in every language.
  const std::u16string sample = u"\"One 'two' three\" -- it's ('90s) \"x \"y\" z\"; ok... a--b!";
  for (const auto& rules : quillet::allPunctuationRules())
    EXPECT_EQ(applied(sample, quillet::punctuateText(u"", sample, rules)),
              typed(sample, std::string(rules.language).c_str()))
        << rules.language;
}
