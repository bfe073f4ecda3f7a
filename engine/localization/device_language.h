#pragma once
// The language the device is set to, read from the environment the way POSIX programs do:
// LANGUAGE (a colon-separated list of preferences), then LC_ALL, LC_MESSAGES and LANG.
// "de_DE.UTF-8", "de-AT" and "de" all give "de"; "C" and "POSIX" name no language and the
// next variable is asked.

#include <functional>
#include <string>
#include <string_view>

namespace engine::localization {

// Reads one environment variable; null when it is not set. Tests pass their own.
using EnvironmentReader = std::function<const char*(const char* name)>;

// The process environment.
const char* ReadProcessEnvironment(const char* name);

// The lower-case ISO 639 language code of a locale name ("pt_BR.UTF-8@euro" gives "pt"), or
// empty when the name holds none ("C", "POSIX", "", "1234").
std::string LanguageCodeOf(std::string_view localeName);

// The device's language code, or empty when the environment names none.
std::string DeviceLanguageCode(const EnvironmentReader& env = ReadProcessEnvironment);

// The English name of a language ("de" gives "German"), or "Unknown" for a code this table
// does not hold.
std::string_view LanguageEnglishName(std::string_view code);

}  // namespace engine::localization
