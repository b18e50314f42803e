// The spelling engine with the real Enchant and Debian's Hunspell
// dictionaries (hunspell-en-us, hunspell-en-gb): checks, suggestions, the
// personal word list across a restart, Ignore All, switching the language,
// and the choice of the language.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "spelling/SpellEngine.h"
#include "spelling/SpellingSettings.h"

namespace fs = std::filesystem;
using quillet::SpellEngine;

namespace {

/// Enchant keeps the personal word lists under $XDG_CONFIG_HOME/enchant;
/// GLib reads the variable once, so it is set before main, before any
/// engine is made.
fs::path makeConfigHome() {
  char templ[] = "/tmp/quillet-spelling-XXXXXX";
  const fs::path d = mkdtemp(templ);
  setenv("XDG_CONFIG_HOME", d.c_str(), 1);
  return d;
}
const fs::path kConfigHome = makeConfigHome();
struct RemoveConfigHome {
  ~RemoveConfigHome() { fs::remove_all(kConfigHome); }
} removeConfigHome;
const fs::path& configHome() {
  return kConfigHome;
}

bool hasEnglish() {
  SpellEngine e;
  return !e.languages().empty();
}

}  // namespace

class SpellEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    configHome();
    if (!hasEnglish()) GTEST_SKIP() << "no dictionaries (the test of none runs separately)";
    ASSERT_TRUE(engine.setLanguage("en_US"));
  }
  SpellEngine engine;
};

TEST_F(SpellEngineTest, ChecksWordsInUsEnglish) {
  struct Row {
    std::u16string word;
    bool correct;
  };
  const std::vector<Row> rows = {
      {u"quick", true},   {u"teh", false},       {u"recieve", false}, {u"receive", true},
      {u"don't", true},   {u"don\u2019t", true}, {u"London", true},   {u"london", false},
      {u"colour", false}, {u"color", true},      {u"Teh", false},     {u"NASA", true},
  };
  for (const Row& r : rows)
    EXPECT_EQ(engine.correct(r.word), r.correct) << std::string(r.word.begin(), r.word.end());
}

TEST_F(SpellEngineTest, SuggestsTheLikelySpellingFirst) {
  struct Row {
    std::u16string word, first;
  };
  for (const Row& r :
       std::vector<Row>{{u"teh", u"the"}, {u"Teh", u"The"}, {u"recieve", u"receive"}}) {
    const auto s = engine.suggestions(r.word);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), 6u);
    EXPECT_EQ(s.front(), r.first);
  }
}

TEST_F(SpellEngineTest, AddedWordsLastAcrossARestartAndIgnoredOnesDoNot) {
  const unsigned before = engine.generation();
  engine.addToDictionary(u"Quilletish");
  engine.ignoreAll(u"Zorbly");
  EXPECT_GT(engine.generation(), before);
  EXPECT_TRUE(engine.correct(u"Quilletish"));
  EXPECT_TRUE(engine.correct(u"Zorbly"));
  std::ifstream list(configHome() / "enchant" / "en_US.dic");
  std::string words((std::istreambuf_iterator<char>(list)), {});
  EXPECT_NE(words.find("Quilletish"), std::string::npos) << "the personal list Enchant shares";

  SpellEngine restarted;
  ASSERT_TRUE(restarted.setLanguage("en_US"));
  EXPECT_TRUE(restarted.correct(u"Quilletish"));
  EXPECT_FALSE(restarted.correct(u"Zorbly"));
}

TEST_F(SpellEngineTest, SwitchingTheLanguageChecksAnew) {
  ASSERT_FALSE(engine.correct(u"colour"));
  const unsigned before = engine.generation();
  ASSERT_TRUE(engine.setLanguage("en_GB")) << "scripts/install-deps installs hunspell-en-gb";
  EXPECT_EQ(engine.language(), "en_GB");
  EXPECT_GT(engine.generation(), before);
  EXPECT_TRUE(engine.correct(u"colour"));
  EXPECT_FALSE(engine.setLanguage("xx_XX"));
  EXPECT_FALSE(engine.hasDictionary());
  EXPECT_TRUE(engine.correct(u"anythingatall")) << "no dictionary: nothing is wrong";
  EXPECT_TRUE(engine.suggestions(u"teh").empty());
}

TEST(SpellingLanguage, ChoosesTheWantedThenTheLocaleThenUsEnglish) {
  struct Row {
    const char* name;
    std::vector<std::string> installed;
    std::string wanted, locale, chosen;
  };
  const std::vector<Row> rows = {
      {"wanted", {"de_DE", "en_GB", "en_US"}, "en_GB", "de_DE.UTF-8", "en_GB"},
      {"wanted gone: locale", {"de_DE", "en_US"}, "fr_FR", "de_DE.UTF-8", "de_DE"},
      {"locale's language", {"de_AT", "en_US"}, "", "de_DE.UTF-8@euro", "de_AT"},
      {"C locale", {"de_DE", "en_US"}, "", "C.UTF-8", "en_US"},
      {"no locale", {"de_DE", "en_US"}, "", "", "en_US"},
      {"first installed", {"de_DE", "fr_FR"}, "", "it_IT", "de_DE"},
      {"none", {}, "en_US", "en_US.UTF-8", ""},
  };
  for (const Row& r : rows)
    EXPECT_EQ(quillet::chooseLanguage(r.installed, r.wanted, r.locale), r.chosen) << r.name;
}

TEST(SpellingSettings, KeptBesideTheSettingsFile) {
  const fs::path dir = configHome() / "settings";
  fs::create_directories(dir);
  const std::string path = quillet::spellingSettingsPath((dir / "Quillet.ini").string());
  EXPECT_EQ(path, (dir / "Spelling.ini").string());
  EXPECT_TRUE(quillet::readSpellingSettings(path).check) << "on by default";
  quillet::writeSpellingSettings(path, {false, "en_GB"});
  const quillet::SpellingSettings s = quillet::readSpellingSettings(path);
  EXPECT_FALSE(s.check);
  EXPECT_EQ(s.language, "en_GB");
}

TEST(SpellingSettings, TheDesksValuesLiveBesideTheSpellingOnes) {
  const fs::path dir = configHome() / "desk";
  fs::create_directories(dir);
  const std::string path = (dir / "Spelling.ini").string();
  const quillet::SpellingSettings d = quillet::readSpellingSettings(path);
  EXPECT_TRUE(d.smartPunctuation);
  EXPECT_FALSE(d.bookPanel) << "the window is the plain one until the panel is asked for";
  EXPECT_EQ(d.zoom, 100);
  // One user's update keeps the other's values.
  quillet::updateSpellingSettings(path, [](quillet::SpellingSettings& s) {
    s.zoom = 150;
    s.bookPanel = true;
    s.dailyGoal = 1000;
  });
  quillet::updateSpellingSettings(path, [](quillet::SpellingSettings& s) { s.language = "de_DE"; });
  const quillet::SpellingSettings s = quillet::readSpellingSettings(path);
  EXPECT_EQ(s.zoom, 150);
  EXPECT_TRUE(s.bookPanel);
  EXPECT_EQ(s.dailyGoal, 1000);
  EXPECT_EQ(s.language, "de_DE");
  // Values out of range are brought into it; nonsense gives the default.
  {
    std::ofstream f(path, std::ios::trunc);
    f << "Zoom=9000\r\nBookPanelWidth=5\r\nDailyGoal=-3\r\nSmartPunctuation=maybe\r\n";
  }
  const quillet::SpellingSettings odd = quillet::readSpellingSettings(path);
  EXPECT_EQ(odd.zoom, 400);
  EXPECT_EQ(odd.bookPanelWidth, 120);
  EXPECT_EQ(odd.dailyGoal, 0);
  EXPECT_TRUE(odd.smartPunctuation);
}

// Run alone with the system's dictionaries hidden (tests/CMakeLists.txt).
TEST(NoDictionary, NothingIsCheckedAndNothingFails) {
  configHome();
  SpellEngine e;
  if (!e.languages().empty()) GTEST_SKIP() << "dictionaries installed";
  EXPECT_FALSE(e.setLanguage("en_US"));
  EXPECT_FALSE(e.hasDictionary());
  EXPECT_TRUE(e.correct(u"teh"));
  EXPECT_EQ(quillet::chooseLanguage(e.languages(), "", "en_US.UTF-8"), "");
}
