/*
 * Runs Localization against real files in a temporary directory, from the locale list to the
 * finished text. SetUp writes a valid list and one table each for English and German. A test that
 * needs broken or missing files changes them before it builds its Localization, since the list is
 * read on construction and a table on its first lookup in a locale. Lookups that go wrong still
 * return a text, either the key or a partly filled pattern, and the trouble is recorded in the
 * log, which the tests count and search.
 */
#include "engine/localization/localization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::localization::Locale;
using engine::localization::Localization;

// French is absent, and the tests of a refused selection and of the device language depend on
// that.
constexpr const char* kLocales = R"({"locales": [
  {"code": "en", "englishName": "English", "nativeName": "English"},
  {"code": "de", "englishName": "German", "nativeName": "Deutsch"}]})";

// A content directory of its own per test, removed afterwards.
class LocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests that run at the same time in different
    // directories.
    dir_ = fs::temp_directory_path() /
           ("keldara-loc-" + std::to_string(::getpid()) + "-" + info->name());
    // Clears what an interrupted run with the same id may have left behind.
    fs::remove_all(dir_);
    log_.SetEcho(false);
    Write("locales.json", kLocales);
    Write("en/UI Table.json",
          R"json({"Key_Inventory": "Inventory", "Key_Limited": "{0} ({1}/{2})"})json");
    Write("de/UI Table.json",
          R"json({"Key_Inventory": "Inventar", "Key_Limited": "{0} ({1}/{2})"})json");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Creates missing parent folders and replaces an existing file. The stream is a temporary that
  // closes at the end of its statement, so the whole text is on disk when this returns.
  void Write(const std::string& relative, const std::string& text) {
    const fs::path path = dir_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  std::size_t WarningsContaining(const std::string& part) const {
    std::size_t n = 0;
    for (const auto& e : log_.Entries()) {
      if (e.level == LogLevel::Warning && e.text.find(part) != std::string::npos) ++n;
    }
    return n;
  }
  std::string ErrorsText() const {
    std::string all;
    for (const auto& e : log_.Entries()) {
      if (e.level == LogLevel::Error) all += e.text + "\n";
    }
    return all;
  }

  fs::path dir_;
  // Outlives the Localization that each test builds as a local variable and that goes on logging
  // here during lookups.
  engine::Log log_;
};

TEST_F(LocalizationTest, MissingKeyShowsTheKeyAndWarnsOncePerTableKeyAndLocale) {
  Localization loc(log_, dir_);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Absent"), "Key_Absent");
  EXPECT_EQ(WarningsContaining("\"Key_Absent\""), 1U);
  EXPECT_TRUE(log_.HasContaining(LogLevel::Warning, "table \"UI Table\" of locale \"en\""));

  // A missing table file falls back the same way; the file itself is reported once.
  EXPECT_EQ(loc.GetLocalizedString("Other Table", "Key_Absent"), "Key_Absent");
  // An argument makes no difference to a missing key: the key comes back as it is, and this second
  // miss in the same table adds no warning.
  EXPECT_EQ(loc.GetLocalizedString("Other Table", "Key_Absent", 5), "Key_Absent");
  // The log is never cleared, so the count grows: one for "UI Table" and one for "Other Table" in
  // English, and a third below once German is selected.
  EXPECT_EQ(WarningsContaining("\"Key_Absent\""), 2U);
  // Two lookups went to the missing file, yet it is logged once, as an error, while the missing
  // keys are warnings.
  EXPECT_EQ(log_.Count(LogLevel::Error), 1U) << ErrorsText();
  EXPECT_NE(ErrorsText().find("Other Table.json"), std::string::npos) << ErrorsText();

  ASSERT_TRUE(loc.SelectLocale("de"));
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Absent"), "Key_Absent");
  EXPECT_EQ(WarningsContaining("\"Key_Absent\""), 3U);
  EXPECT_TRUE(log_.HasContaining(LogLevel::Warning, "of locale \"de\""));
}

TEST_F(LocalizationTest, FormatArgumentsFillTheLookedUpText) {
  Localization loc(log_, dir_);
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Limited", "Limited", 1, 3), "Limited (1/3)");
  // Arguments may be of mixed types: 0.5F becomes "0.5" and 2.25 stays "2.25", with no padding
  // zeros.
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Limited", std::string("x"), 0.5F, 2.25),
            "x (0.5/2.25)");
  // Without arguments the text is returned as written.
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Limited"), "{0} ({1}/{2})");
  // Has to come before the calls below, which do log a warning.
  EXPECT_EQ(log_.Count(LogLevel::Warning), 0U);

  // Too few arguments: what can be filled is, and the mismatch is reported once.
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Limited", "Limited"), "Limited ({1}/{2})");
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Limited", "Limited"), "Limited ({1}/{2})");
  EXPECT_EQ(WarningsContaining("does not fit its arguments"), 1U);
}

TEST_F(LocalizationTest, SelectingALocaleRaisesTheEventAndChangesLookups) {
  Localization loc(log_, dir_);
  ASSERT_EQ(loc.AvailableLocales().size(), 2U);
  EXPECT_EQ(loc.SelectedLocale().code, "en");
  // Declared before the subscription so that it outlives the callback that writes into it.
  std::vector<std::string> seen;
  auto subscription =
      loc.OnSelectedLocaleChanged().Subscribe([&](const Locale& l) { seen.push_back(l.code); });
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Inventory"), "Inventory");

  EXPECT_TRUE(loc.SelectLocale("de"));
  EXPECT_EQ(seen, std::vector<std::string>{"de"});
  EXPECT_EQ(loc.SelectedLocale().nativeName, "Deutsch");
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Inventory"), "Inventar");

  EXPECT_TRUE(loc.SelectLocale("de"));   // already selected: no event
  EXPECT_FALSE(loc.SelectLocale("fr"));  // not available: nothing changes
  EXPECT_EQ(seen.size(), 1U);
  EXPECT_EQ(loc.SelectedLocale().code, "de");

  // Ends the delivery only: the next selection still succeeds and changes the lookups, but seen
  // stays at one entry.
  subscription.Reset();
  EXPECT_TRUE(loc.SelectLocale("en"));
  EXPECT_EQ(seen.size(), 1U);
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Inventory"), "Inventory");
}

TEST_F(LocalizationTest, TablesLoadOnTheirFirstLookupInALocale) {
  Localization loc(log_, dir_);
  EXPECT_FALSE(loc.IsTableLoaded("UI Table", "en"));
  loc.GetLocalizedString("UI Table", "Key_Inventory");  // the loading screen's warm-up
  EXPECT_TRUE(loc.IsTableLoaded("UI Table", "en"));
  // The lookup loaded the table for the selected locale alone; German would be read on its own
  // first lookup.
  EXPECT_FALSE(loc.IsTableLoaded("UI Table", "de"));
  EXPECT_FALSE(loc.IsTableLoaded("Items Table", "en"));
  // Loaded once: a later change of the file is not read again.
  Write("en/UI Table.json", R"({"Key_Inventory": "Changed"})");
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Inventory"), "Inventory");
}

// Sets the four language variables for one test and restores them afterwards.
class ScopedLanguageEnvironment {
 public:
  // Clears all four variables before setting LANG, because LANG comes last in priority and one
  // left over from the machine running the test would win over it. The environment belongs to the
  // whole process, so no other thread may use it meanwhile.
  explicit ScopedLanguageEnvironment(const char* lang) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      const char* old = std::getenv(kNames[i]);  // NOLINT(concurrency-mt-unsafe)
      // Copied into a string, since the pointer from getenv may no longer be good after the
      // variable is changed.
      saved_[i] = old ? std::optional<std::string>(old) : std::nullopt;
      ::unsetenv(kNames[i]);
    }
    ::setenv("LANG", lang, 1);
  }
  // A copy would restore the same variables a second time, possibly in the middle of another test.
  ScopedLanguageEnvironment(const ScopedLanguageEnvironment&) = delete;
  ScopedLanguageEnvironment& operator=(const ScopedLanguageEnvironment&) = delete;
  // A variable that was not set before is removed again instead of being left empty, so LANG does
  // not linger after the test.
  ~ScopedLanguageEnvironment() {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }

 private:
  static constexpr std::array<const char*, 4> kNames = {"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                                        "LANG"};
  // Matches kNames by index. No value means the variable was unset, which is different from being
  // set to an empty text.
  std::array<std::optional<std::string>, 4> saved_;
};

TEST_F(LocalizationTest, DeviceLanguagePicksItsLocaleOrEnglish) {
  // One object serves all three blocks and gives different answers, so the environment is read
  // when DeviceLocale is called, not on construction.
  Localization loc(log_, dir_);
  {
    ScopedLanguageEnvironment env("de_DE.UTF-8");
    EXPECT_EQ(loc.DeviceLocale().code, "de");
    EXPECT_EQ(engine::localization::LanguageEnglishName(engine::localization::DeviceLanguageCode()),
              "German");
  }
  {
    ScopedLanguageEnvironment env("fr_FR.UTF-8");  // no French locale
    EXPECT_EQ(loc.DeviceLocale().code, "en");
  }
  {
    // "C" names no language, so it ends in English just as a language without a locale does.
    ScopedLanguageEnvironment env("C");
    EXPECT_EQ(loc.DeviceLocale().code, "en");
  }
  // Asking changes nothing by itself: choosing the locale is the caller's decision.
  EXPECT_EQ(loc.SelectedLocale().code, "en");
}

TEST_F(LocalizationTest, BrokenTableReportsFileAndKeyAndKeepsTheGoodEntries) {
  // Valid JSON with three bad entries: a number where a text belongs, an empty key and a key given
  // twice. Each is reported, and the others stay usable.
  Write("de/UI Table.json",
        R"({"Key_Inventory": 5, "Key_Yes": "Ja", "": "leer", "Key_No": "Nein", "Key_No": "Nö"})");
  Write("de/Other Table.json", "{\"Key_Loot\": \"Beute\",\n \"Key_Cant_Sleep\" \"x\"}");
  Localization loc(log_, dir_);
  ASSERT_TRUE(loc.SelectLocale("de"));

  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Yes"), "Ja");
  // Of two values for one key the later one counts, "Nö" over "Nein", though the repetition is
  // still logged as an error.
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_No"), "Nö");
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Inventory"), "Key_Inventory");
  const std::string errors = ErrorsText();
  const std::string file = (dir_ / "de" / "UI Table.json").string();
  EXPECT_NE(errors.find(file + ": /Key_Inventory: expected a text, found a number"),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find(file + ": /Key_No: the key is given twice"), std::string::npos) << errors;
  EXPECT_NE(errors.find(file + ": /: an entry has an empty key"), std::string::npos) << errors;

  // Key_Loot stands before the syntax error and is well formed, but a file that does not parse
  // yields no entries, unlike the table above.
  EXPECT_EQ(loc.GetLocalizedString("Other Table", "Key_Loot"), "Key_Loot");
  const std::string other = (dir_ / "de" / "Other Table.json").string();
  EXPECT_NE(ErrorsText().find(other + ": /Key_Cant_Sleep: not valid JSON: parse error at line 2"),
            std::string::npos)
      << ErrorsText();
}

TEST_F(LocalizationTest, BrokenLocaleListReportsEachEntry) {
  // Only the first of the five entries is usable. The messages give positions counted from 0, so
  // "/locales/1" is the German entry without its nativeName.
  Write("locales.json", R"({"locales": [
    {"code": "en", "englishName": "English", "nativeName": "English"},
    {"code": "de", "englishName": "German"},
    {"code": "../x", "englishName": "Up", "nativeName": "Up"},
    {"code": "en", "englishName": "English again", "nativeName": "English"},
    "fr"]})");
  Localization loc(log_, dir_);
  ASSERT_EQ(loc.AvailableLocales().size(), 1U);
  const std::string errors = ErrorsText();
  for (const char* part : {"locales.json: /locales/1: expected \"nativeName\" as a non-empty text",
                           "locales.json: /locales/2: code \"../x\" is not a locale code",
                           "locales.json: /locales/3: code \"en\" is listed twice",
                           "locales.json: /locales/4: expected an object"}) {
    EXPECT_NE(errors.find(part), std::string::npos) << part << "\n" << errors;
  }
}

TEST_F(LocalizationTest, WithoutALocaleListTheGameRunsInEnglish) {
  // Only the list goes; the English table stays on disk and is still found below.
  fs::remove(dir_ / "locales.json");
  Localization loc(log_, dir_);
  EXPECT_TRUE(log_.HasContaining(LogLevel::Error, "locales.json: /: cannot be opened"));
  ASSERT_EQ(loc.AvailableLocales().size(), 1U);
  EXPECT_EQ(loc.SelectedLocale().code, "en");
  EXPECT_EQ(loc.GetLocalizedString("UI Table", "Key_Inventory"), "Inventory");
  // A table name is one file name: it can never reach outside the locale's folder.
  EXPECT_EQ(loc.GetLocalizedString("../../locales", "Key_X"), "Key_X");
  EXPECT_TRUE(log_.HasContaining(LogLevel::Error, "is not a valid table or locale name"));
}

}  // namespace
