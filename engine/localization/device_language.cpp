/*
 * Finds the device's language by asking a list of environment variables in order and taking the
 * first entry that yields a language code. The reader is passed in, so the search itself does not
 * depend on the process environment. LanguageCodeOf cuts a locale name down to its language part,
 * and a separate table turns such a code into an English name.
 */
#include "engine/localization/device_language.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace engine::localization {
namespace {

// The order is the priority: a variable is asked only when the ones before it gave no code.
constexpr std::array<const char*, 4> kLanguageVariables = {"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                                           "LANG"};

// ISO 639-1 codes (and the older codes some systems still report) with English names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 47> kLanguageNames = {{
    {"af", "Afrikaans"},  {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
    {"hu", "Hungarian"},  {"id", "Indonesian"}, {"in", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},    {"iw", "Hebrew"},     {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},    {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},  {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},
    {"sr", "Serbian"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
    {"uk", "Ukrainian"},  {"vi", "Vietnamese"}, {"zh", "Chinese"},
}};

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

const char* ReadProcessEnvironment(const char* name) {
  return std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read on the main thread only
}

std::string LanguageCodeOf(std::string_view localeName) {
  // Without a separator this is npos, and substr then keeps the whole name.
  const std::size_t end = localeName.find_first_of("_-.@");
  const std::string_view language = localeName.substr(0, end);
  // The length alone rules out "C" with one letter and "POSIX" with five.
  if (language.size() < 2 || language.size() > 3) return {};
  std::string code;
  for (const char c : language) {
    if (!IsAsciiLetter(c)) return {};
    // Setting this bit turns 'D' (0x44) into 'd' (0x64) and leaves lower case as it is. It holds
    // for letters only, so the test above must come first.
    code.push_back(static_cast<char>(c | 0x20));  // ASCII lower case
  }
  return code;
}

std::string DeviceLanguageCode(const EnvironmentReader& env) {
  for (const char* variable : kLanguageVariables) {
    const char* value = env(variable);
    if (!value) continue;
    std::string_view rest(value);
    while (!rest.empty()) {  // LANGUAGE may list several, best first
      // For "C:pt_BR:de" the first entry gives no code, the second gives "pt", and "de" is not
      // reached.
      const std::size_t colon = rest.find(':');
      std::string code = LanguageCodeOf(rest.substr(0, colon));
      if (!code.empty()) return code;
      // Needed to end the loop: npos + 1 wraps to 0, so nothing would be removed after the last
      // entry.
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return {};
}

std::string_view LanguageEnglishName(std::string_view code) {
  // The match is exact, so the code must be in lower case. Three-letter codes can come out of
  // LanguageCodeOf, but they have no entry here and give "Unknown".
  for (const auto& [c, name] : kLanguageNames) {
    if (c == code) return name;
  }
  return "Unknown";
}

}  // namespace engine::localization
