// The spelling engine: the one place that knows Enchant.
#include "spelling/SpellEngine.h"

#include <enchant.h>

#include <algorithm>
#include <cstdlib>

#include "util/Codepage.h"

namespace quillet {

// Owns both Enchant handles. The dictionary is released before the broker it came from; either may
// be null.
struct SpellEngine::Enchant {
  EnchantBroker* broker = enchant_broker_init();
  EnchantDict* dict = nullptr;
  ~Enchant() {
    if (dict) enchant_broker_free_dict(broker, dict);
    if (broker) enchant_broker_free(broker);
  }
};

namespace {

std::string toUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    // A surrogate pair becomes one code point, and ++i consumes its second half: D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner goes on unchanged.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    appendUtf8(out, c);
  }
  return out;
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  // The loop has no step of its own; nextUtf8 moves i forward.
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = nextUtf8(s, i);
    if (c >= 0x10000) {
      out += char16_t(0xD800 + ((c - 0x10000) >> 10));
      out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

bool isAsciiSmall(char c) {
  return c >= 'a' && c <= 'z';
}
bool isAsciiCapital(char c) {
  return c >= 'A' && c <= 'Z';
}

}  // namespace

SpellEngine::SpellEngine() : e_(std::make_unique<Enchant>()) {
  if (!e_->broker) return;
  // Enchant takes a plain C callback, so the lambda captures nothing and reaches languages_
  // through the data pointer.
  enchant_broker_list_dicts(
      e_->broker,
      [](const char* tag, const char*, const char*, const char*, void* data) {
        static_cast<std::vector<std::string>*>(data)->push_back(tag);
      },
      &languages_);
  // std::unique drops only neighbouring duplicates, hence the sort. chooseLanguage also takes its
  // first match in this order.
  std::sort(languages_.begin(), languages_.end());
  languages_.erase(std::unique(languages_.begin(), languages_.end()), languages_.end());
}

SpellEngine::~SpellEngine() = default;

bool SpellEngine::setLanguage(const std::string& tag) {
  // Choosing the language already in use keeps the cached answers and the generation.
  if (tag == language_ && e_->dict) return true;
  if (e_->dict) enchant_broker_free_dict(e_->broker, e_->dict);
  e_->dict = nullptr;
  language_.clear();
  // The cached answers belong to the old dictionary. The generation moves on even when the new one
  // cannot be had, since the engine then has none and accepts every word.
  known_.clear();
  ++generation_;
  if (!e_->broker || std::find(languages_.begin(), languages_.end(), tag) == languages_.end())
    return false;
  e_->dict = enchant_broker_request_dict(e_->broker, tag.c_str());
  if (e_->dict) language_ = tag;
  return e_->dict != nullptr;
}

bool SpellEngine::hasDictionary() const {
  return e_->dict != nullptr;
}

// The form in which words are both cached and passed to Enchant, so the two apostrophe styles
// share one answer.
std::string SpellEngine::key(std::u16string_view word) const {
  std::string k = toUtf8(word);
  // U+2019 is E2 80 99 in UTF-8; dictionaries list the typewriter apostrophe.
  for (std::size_t i = 0; (i = k.find("\xE2\x80\x99", i)) != k.npos;) k.replace(i, 3, "'");
  return k;
}

bool SpellEngine::correct(std::u16string_view word) {
  if (!e_->dict || word.empty()) return true;
  std::string k = key(word);
  auto found = known_.find(k);
  if (found != known_.end()) return found->second;
  // Enchant answers 0 for a word it accepts. The length is in bytes, not in characters.
  const bool ok = enchant_dict_check(e_->dict, k.data(), ssize_t(k.size())) == 0;
  known_.emplace(std::move(k), ok);
  return ok;
}

// Needs a dictionary, which the caller has checked. The strings are copied because the list itself
// goes back to Enchant.
std::vector<std::string> SpellEngine::ask(const std::string& utf8) {
  std::vector<std::string> out;
  std::size_t n = 0;
  char** list = enchant_dict_suggest(e_->dict, utf8.data(), ssize_t(utf8.size()), &n);
  for (std::size_t i = 0; i < n; ++i) out.emplace_back(list[i]);
  if (list) enchant_dict_free_string_list(e_->dict, list);
  return out;
}

std::vector<std::u16string> SpellEngine::suggestions(std::u16string_view word, std::size_t max) {
  std::vector<std::u16string> out;
  if (!e_->dict || word.empty()) return out;
  const std::string k = key(word);
  std::vector<std::string> found;
  // A capital at a sentence's start: Hunspell suggests for "Teh" names
  // first ("Te", "Th"), the small word's suggestions fit better.
  const bool capitalised =
      isAsciiCapital(k[0]) && k.size() > 1 &&
      std::all_of(k.begin() + 1, k.end(), [](char c) { return !isAsciiCapital(c); });
  // "Teh" takes this path, "TEH" and a lone "T" do not.
  if (capitalised) {
    std::string small = k;
    small[0] = char(small[0] - 'A' + 'a');
    for (std::string s : ask(small)) {
      // Only a first letter from a to z is raised; an accented one takes several bytes in UTF-8
      // and stays small.
      if (!s.empty() && isAsciiSmall(s[0])) s[0] = char(s[0] - 'a' + 'A');
      found.push_back(std::move(s));
    }
  }
  for (std::string& s : ask(k)) found.push_back(std::move(s));
  // Enchant was asked with typewriter apostrophes, so its answers get the typographic one back
  // when the word itself had it.
  const bool typographic = word.find(u'\u2019') != word.npos;
  for (std::string& s : found) {
    if (typographic)
      for (std::size_t i = 0; (i = s.find('\'', i)) != s.npos;) s.replace(i, 1, "\xE2\x80\x99");
    std::u16string u = toUtf16(s);
    // The two rounds of questions can give the same spelling; the earlier place is kept.
    if (u == word || std::find(out.begin(), out.end(), u) != out.end()) continue;
    out.push_back(std::move(u));
    if (out.size() == max) break;
  }
  return out;
}

void SpellEngine::addToDictionary(std::u16string_view word) {
  if (!e_->dict || word.empty()) return;
  const std::string k = key(word);
  enchant_dict_add(e_->dict, k.data(), ssize_t(k.size()));
  // correct() looks in the cache before it asks Enchant, so an earlier "wrong" has to be
  // overwritten here.
  known_[k] = true;
  ++generation_;
}

void SpellEngine::ignoreAll(std::u16string_view word) {
  if (!e_->dict || word.empty()) return;
  const std::string k = key(word);
  // The session list lives in memory only, unlike the personal list that addToDictionary extends.
  enchant_dict_add_to_session(e_->dict, k.data(), ssize_t(k.size()));
  known_[k] = true;
  ++generation_;
}

std::string chooseLanguage(const std::vector<std::string>& installed, const std::string& wanted,
                           const std::string& localeName) {
  auto has = [&](const std::string& tag) {
    return std::find(installed.begin(), installed.end(), tag) != installed.end();
  };
  if (!wanted.empty() && has(wanted)) return wanted;
  // Cuts off the character set and the modifier: "de_DE.UTF-8" and "de_DE@euro" both become
  // "de_DE".
  std::string locale = localeName.substr(0, localeName.find_first_of(".@"));
  if (!locale.empty() && locale != "C" && locale != "POSIX") {
    if (has(locale)) return locale;
    // With de_CH and de_DE installed, "de_AT" finds neither exactly and takes de_CH, the first in
    // order. The "_" in the comparison keeps a longer language code with the same beginning from
    // matching.
    const std::string language = locale.substr(0, locale.find('_'));
    for (const std::string& tag : installed)
      if (tag == language || tag.rfind(language + "_", 0) == 0) return tag;
  }
  if (has("en_US")) return "en_US";
  return installed.empty() ? std::string() : installed.front();
}

std::string messagesLocale() {
  // A variable that is set but empty is passed over, so the next one decides.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (v && *v) return v;
  }
  return {};
}

}  // namespace quillet
