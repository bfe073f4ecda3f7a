#pragma once
// The game's localisation: the available locales, the selected one and its change event,
// and lookups of texts by table and key.
//
// Layout under the content directory given at construction:
//   locales.json             {"locales": [{"code": "en", "englishName": "English",
//                                           "nativeName": "English"}, ...]}
//   <code>/<Table Name>.json  a flat object from key to text, one per string table
//
// A table is loaded on its first lookup in a locale (a warm-up lookup during loading forces
// it). Fallback: a key that the selected locale's table lacks (or a table that is missing
// or broken) yields the key itself, and a warning is logged once per table, key and locale.
// Format arguments fill "{0}", "{1}", ... only when at least one argument is given; a text
// looked up without arguments is returned as written.

#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/localization/device_language.h"
#include "engine/localization/string_table.h"
#include "engine/localization/text_format.h"

namespace engine::localization {

inline constexpr std::string_view kUiTable = "UI Table";
inline constexpr std::string_view kItemsTable = "Items Table";
inline constexpr std::string_view kOtherTable = "Other Table";
inline constexpr std::array<std::string_view, 3> kTableNames = {kUiTable, kItemsTable, kOtherTable};

// The locale the game starts in, and the one chosen when the device's language has none.
inline constexpr std::string_view kDefaultLocaleCode = "en";

struct Locale {
  std::string code;         // "de"
  std::string englishName;  // "German"
  std::string nativeName;   // "Deutsch"
};

class Localization {
 public:
  // Reads the locales at once; problems are logged as errors. Without a single usable
  // locale the game still runs in a built-in English locale (showing keys).
  Localization(Log& log, std::filesystem::path contentDirectory);
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  // The available locales in file order; the list never changes, so references stay valid.
  const std::vector<Locale>& AvailableLocales() const { return locales_; }
  const Locale* FindLocale(std::string_view code) const;

  // Starts as the default locale (or the first one when there is no default).
  const Locale& SelectedLocale() const { return locales_[selected_]; }
  // Selects an available locale; raises `OnSelectedLocaleChanged` when the selection
  // changes. False (and nothing changes) for a code that is not available.
  bool SelectLocale(std::string_view code);
  Event<const Locale&>& OnSelectedLocaleChanged() { return onSelectedLocaleChanged_; }

  // The available locale of the device's language, or the default locale.
  const Locale& DeviceLocale(const EnvironmentReader& env = ReadProcessEnvironment) const;

  // The text of `key` in `table` for the selected locale (see the fallback above).
  template <FormatArgument... A>
  std::string GetLocalizedString(std::string_view table, std::string_view key, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
      return Lookup(table, key, {}, false);
    } else {
      const std::array<std::string, sizeof...(A)> texts = {ToArgumentText(args)...};
      return Lookup(table, key, texts, true);
    }
  }
  std::string GetLocalizedStringWithArguments(std::string_view table, std::string_view key,
                                              std::span<const std::string> args) {
    return Lookup(table, key, args, !args.empty());
  }

  // A table of a locale, loaded now if it was not yet (empty when missing or broken).
  const StringTable& Table(std::string_view table, std::string_view localeCode);
  bool IsTableLoaded(std::string_view table, std::string_view localeCode) const;

  const std::filesystem::path& ContentDirectory() const { return directory_; }

 private:
  void LoadLocales();
  std::string Lookup(std::string_view table, std::string_view key,
                     std::span<const std::string> args, bool format);
  // True the first time it is asked for this kind of problem with (table, key, locale), so
  // each warning is logged once.
  bool FirstReport(char kind, std::string_view table, std::string_view key,
                   std::string_view locale);

  Log& log_;
  std::filesystem::path directory_;
  std::vector<Locale> locales_;
  std::size_t selected_ = 0;
  // Loaded tables by locale code, then table name.
  std::map<std::string, std::map<std::string, StringTable, std::less<>>, std::less<>> tables_;
  std::set<std::string, std::less<>> reported_;  // kind, locale, table and key
  Event<const Locale&> onSelectedLocaleChanged_;
};

}  // namespace engine::localization
