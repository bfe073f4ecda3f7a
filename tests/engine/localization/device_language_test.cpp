/*
 * Checks how a language code is derived from environment variables and how a code becomes an
 * English name. The reader of the environment is passed in as a function, so each case runs on its
 * own table and leaves the process environment alone.
 */
#include "engine/localization/device_language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace {

using engine::localization::DeviceLanguageCode;
using engine::localization::LanguageEnglishName;

// A fake environment from a table of variables.
engine::localization::EnvironmentReader Env(std::map<std::string, std::string> vars) {
  // The lambda owns the map and returns pointers into it, so they are good only while the reader
  // lives. A variable that is not in the table gives nullptr, one set to nothing gives "".
  return [vars = std::move(vars)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

TEST(DeviceLanguage, ReadsTheVariablesInPriorityOrder) {
  // The second to fourth cases set two variables each and so fix the order LANGUAGE, LC_ALL,
  // LC_MESSAGES, LANG.
  const std::pair<std::map<std::string, std::string>, const char*> cases[] = {
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR"}}, "fr"},
      {{{"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ru_RU.UTF-8"}}, "ru"},
      {{{"LC_ALL", "ru_RU.UTF-8"}, {"LANGUAGE", "de:en"}}, "de"},
      {{{"LANGUAGE", ":C:pt_BR"}}, "pt"},                   // first usable entry
      {{{"LANGUAGE", ""}, {"LANG", "sr_RS@latin"}}, "sr"},  // empty is skipped
      {{{"LC_ALL", "C"}, {"LANG", "de_AT.UTF-8"}}, "de"},   // C names no language
      {{{"LC_ALL", "POSIX"}}, ""},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "DE-ch"}}, "de"},
      {{}, ""},
  };
  for (const auto& [vars, code] : cases) {
    EXPECT_EQ(DeviceLanguageCode(Env(vars)), code);
  }
}

TEST(DeviceLanguage, EnglishNames) {
  EXPECT_EQ(LanguageEnglishName("de"), "German");
  EXPECT_EQ(LanguageEnglishName("en"), "English");
  EXPECT_EQ(LanguageEnglishName("xx"), "Unknown");
  EXPECT_EQ(LanguageEnglishName(""), "Unknown");
}

}  // namespace
