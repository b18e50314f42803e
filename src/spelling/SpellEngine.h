#pragma once
// Spelling checks, suggestions and the personal word list, through Enchant 2
// with the Hunspell dictionaries the system has installed (Debian's
// hunspell-* packages); no dictionary comes with the program. Words added to
// the dictionary go to Enchant's personal list of the language
// ($XDG_CONFIG_HOME/enchant/<language>.dic, ~/.config standing in for an
// unset variable), which the user's other programs share. Words are UTF-16,
// as the word rule (words/WordRule.h) finds them.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillet {

class SpellEngine {
 public:
  SpellEngine();
  ~SpellEngine();
  SpellEngine(const SpellEngine&) = delete;
  SpellEngine& operator=(const SpellEngine&) = delete;

  /// Tags of the installed dictionaries ("en_US"), sorted, each once.
  const std::vector<std::string>& languages() const { return languages_; }
  /// Checks in the dictionary of `tag` from now on; false (and no dictionary)
  /// when it is not installed.
  bool setLanguage(const std::string& tag);
  /// The tag of the dictionary in use; empty when none.
  const std::string& language() const { return language_; }
  bool hasDictionary() const;

  /// Whether the word is spelled right; true when there is no dictionary.
  /// A typographic apostrophe counts as the typewriter one.
  bool correct(std::u16string_view word);
  /// Up to `max` spellings for a word, best first. A word with a capital
  /// first letter and small letters after it gets the suggestions for the
  /// small word with a capital first ("Teh" gives "The"), then its own.
  std::vector<std::u16string> suggestions(std::u16string_view word, std::size_t max = 6);
  /// Adds the word to the personal list of the language (kept on disk).
  void addToDictionary(std::u16string_view word);
  /// Accepts the word until the program ends.
  void ignoreAll(std::u16string_view word);
  /// Moves on whenever the language or the accepted words change, so that
  /// results kept from before can be told apart.
  unsigned generation() const { return generation_; }

 private:
  std::string key(std::u16string_view word) const;
  std::vector<std::string> ask(const std::string& utf8);

  struct Enchant;
  std::unique_ptr<Enchant> e_;
  std::vector<std::string> languages_;
  std::string language_;
  unsigned generation_ = 1;
  /// Answers so far, by word in UTF-8: a novel repeats its words.
  std::unordered_map<std::string, bool> known_;
};

/// The dictionary to use: `wanted` when installed; else the one of the
/// locale `localeName` ("de_DE.UTF-8"; the language alone matches its first
/// dictionary); else en_US; else the first installed; empty when none is.
std::string chooseLanguage(const std::vector<std::string>& installed, const std::string& wanted,
                           const std::string& localeName);

/// The locale of messages from the environment: LC_ALL, LC_MESSAGES, LANG,
/// the first one set.
std::string messagesLocale();

}  // namespace quillet
