/*
 * Holds the list of locales, the selected one and the string tables that texts are looked up in.
 * The constructor reads the list and always ends with at least one locale, which the selection and
 * the device fallback rely on. A lookup goes from the selected locale to its table, loaded on
 * first use and then kept, and on to the text, which is formatted on request. Content problems are
 * logged rather than thrown, and a missing text shows its key.
 */
#include "engine/localization/localization.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/content/content_json.h"
#include "engine/core/json_path.h"

namespace engine::localization {
namespace {

using Json = nlohmann::json;

std::string QuotedName(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// A locale code or table name that is safe as one path component: no separators, no
// "." or "..", no control characters.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    // The cast keeps the bytes of non-ASCII UTF-8 characters from counting as negative, and so as
    // control characters, where char is signed.
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
  });
}

bool IsLocaleCode(std::string_view code) {
  if (code.empty() || code.size() > 16) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
  });
}

// Reads a required, non-empty text field of a locale entry.
bool ReadField(const Json& entry, const std::string& path, const char* field, std::string& out,
               ContentIssue& error) {
  const auto it = entry.find(field);
  if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    // A missing field has no place of its own, so the error points at the entry; a field with a
    // wrong value is pointed at directly.
    error.path = it == entry.end() ? path : JsonPointerChild(path, field);
    error.message = std::string("expected \"") + field + "\" as a non-empty text";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

Localization::Localization(Log& log, std::filesystem::path contentDirectory)
    : log_(log), directory_(std::move(contentDirectory)) {
  LoadLocales();
  const auto it = std::find_if(locales_.begin(), locales_.end(),
                               [](const Locale& l) { return l.code == kDefaultLocaleCode; });
  // Index 0 exists even when the default locale is not listed, because LoadLocales never leaves
  // the list empty.
  selected_ = it == locales_.end() ? 0 : static_cast<std::size_t>(it - locales_.begin());
}

void Localization::LoadLocales() {
  const std::filesystem::path path = directory_ / "locales.json";
  const std::string where = path.string();
  Json root;
  try {
    root = ReadContentJson(path);
  } catch (const ContentError& e) {
    // After a failed read root stays null, so the check below does not log a second error for the
    // same file.
    log_.Error(e.what());
  }
  const Json* list = nullptr;
  if (root.is_object() && root.contains("locales") && root["locales"].is_array()) {
    // Points into root, which must therefore outlive the loop below.
    list = &root["locales"];
  } else if (!root.is_null()) {
    log_.Error(where + ": /: expected an object with a \"locales\" array");
  }
  for (std::size_t i = 0; list && i < list->size(); ++i) {
    const Json& entry = (*list)[i];
    // The third entry gives "/locales/2". A bad entry is logged with this path and skipped, and
    // the others still load.
    const std::string path = JsonPointerChild("/locales", i);
    const std::string at = where + ": " + path + ": ";
    Locale locale;
    ContentIssue error{where, path, {}};
    if (!entry.is_object()) {
      log_.Error(at + "expected an object with \"code\", \"englishName\" and \"nativeName\"");
      continue;
    }
    // The || stops at the first bad field, so an entry logs one error even when several fields are
    // wrong.
    if (!ReadField(entry, path, "code", locale.code, error) ||
        !ReadField(entry, path, "englishName", locale.englishName, error) ||
        !ReadField(entry, path, "nativeName", locale.nativeName, error)) {
      log_.Error(error.ToText());
      continue;
    }
    if (!IsLocaleCode(locale.code)) {
      log_.Error(at + "code " + QuotedName(locale.code) +
                 " is not a locale code (letters, digits, '-' and '_')");
      continue;
    }
    // Checked against the locales accepted so far, so an earlier entry that was rejected does not
    // block its code.
    if (FindLocale(locale.code)) {
      log_.Error(at + "code " + QuotedName(locale.code) + " is listed twice; the first is used");
      continue;
    }
    locales_.push_back(std::move(locale));
  }
  // Covers an unreadable file, a wrong root and a list with no valid entry alike. The built-in
  // locale keeps SelectedLocale and DeviceLocale from having nothing to return.
  if (locales_.empty()) {
    log_.Error(where + ": no usable locale; the game runs in English without texts");
    locales_.push_back({std::string(kDefaultLocaleCode), "English", "English"});
  }
}

const Locale* Localization::FindLocale(std::string_view code) const {
  const auto it = std::find_if(locales_.begin(), locales_.end(),
                               [&](const Locale& l) { return l.code == code; });
  return it == locales_.end() ? nullptr : &*it;
}

bool Localization::SelectLocale(std::string_view code) {
  const Locale* locale = FindLocale(code);
  if (!locale) {
    log_.Warning("There is no locale " + QuotedName(code) + " to select");
    return false;
  }
  // FindLocale returns the address of an element of locales_, so the distance from its start is
  // the index.
  const auto index = static_cast<std::size_t>(locale - locales_.data());
  // Selecting the current locale again succeeds without raising the event.
  if (index == selected_) return true;
  // Set before the event, so handlers that look up texts already get the new locale.
  selected_ = index;
  onSelectedLocaleChanged_.Invoke(*locale);
  return true;
}

// Suggests a locale without selecting it. The device code holds the language only, so
// "de_AT.UTF-8" looks for "de"; failing that, the default locale is tried, then the first one
// listed.
const Locale& Localization::DeviceLocale(const EnvironmentReader& env) const {
  if (const Locale* device = FindLocale(DeviceLanguageCode(env))) return *device;
  if (const Locale* fallback = FindLocale(kDefaultLocaleCode)) return *fallback;
  return locales_.front();
}

const StringTable& Localization::Table(std::string_view table, std::string_view localeCode) {
  // Creates the locale's group of tables when it is not there yet, even if the load below then
  // fails.
  auto& byName = tables_[std::string(localeCode)];
  if (const auto it = byName.find(table); it != byName.end()) return it->second;
  std::vector<std::string> errors;
  StringTable loaded;
  // Both names become parts of a file path, so they are checked before the path is built. A
  // refused name skips the load and leaves the default-constructed table to be stored.
  if (!IsPlainName(table) || !IsPlainName(localeCode)) {
    errors.push_back("String table " + QuotedName(table) + " of locale " + QuotedName(localeCode) +
                     " is not a valid table or locale name");
  } else {
    loaded = StringTable::Load(directory_ / localeCode / (std::string(table) + ".json"), errors);
  }
  for (const auto& e : errors) log_.Error(e);
  // Kept even when broken, so the errors are reported once and not on every lookup.
  return byName.emplace(std::string(table), std::move(loaded)).first->second;
}

// Uses find on both levels, so asking neither loads a table nor adds an entry. A table whose load
// failed also counts as loaded, since Table stores it all the same.
bool Localization::IsTableLoaded(std::string_view table, std::string_view localeCode) const {
  const auto it = tables_.find(localeCode);
  return it != tables_.end() && it->second.find(table) != it->second.end();
}

std::string Localization::Lookup(std::string_view table, std::string_view key,
                                 std::span<const std::string> args, bool format) {
  const Locale& locale = SelectedLocale();
  // May read the table from disk on the first lookup for this locale. The text points into the
  // stored table and is copied before returning.
  const std::string* text = Table(table, locale.code).Find(key);
  if (!text) {
    if (FirstReport('k', table, key, locale.code)) {
      log_.Warning("No text for key " + QuotedName(key) + " in table " + QuotedName(table) +
                   " of locale " + QuotedName(locale.code) + "; the key is shown");
    }
    return std::string(key);
  }
  if (!format) return *text;
  FormattedText formatted = FormatText(*text, args);
  // A formatting error does not stop the lookup: the text FormatText produced is returned, and the
  // problem is logged once for this key.
  if (!formatted.error.empty() && FirstReport('f', table, key, locale.code)) {
    log_.Warning("The text of key " + QuotedName(key) + " in table " + QuotedName(table) +
                 " of locale " + QuotedName(locale.code) +
                 " does not fit its arguments: " + formatted.error);
  }
  // The move is needed to avoid a copy, since returning a member of a local does not move by
  // itself.
  return std::move(formatted.text);
}

// True the first time this combination is seen, as insert reports whether the id was new. The kind
// is part of the id, so a missing text ('k') and a format error ('f') of the same key are reported
// separately.
bool Localization::FirstReport(char kind, std::string_view table, std::string_view key,
                               std::string_view locale) {
  std::string id(1, kind);
  // The line breaks keep the parts apart: without them table "ab" with key "c" and table "a" with
  // key "bc" would give the same id.
  id.append(locale).append(1, '\n').append(table).append(1, '\n').append(key);
  return reported_.insert(std::move(id)).second;
}

}  // namespace engine::localization
