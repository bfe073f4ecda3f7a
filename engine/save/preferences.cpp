/*
 * Keeps named int, float and string values in a map and carries them to and from a JSON object on
 * disk. Loading reports trouble to the log and still returns an object, which refuses to save if
 * the old file could be neither read nor moved aside. Setters and deletes change memory only;
 * nothing reaches the disk until Save.
 */
#include "engine/save/preferences.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/save/safe_file.h"

namespace engine {

using nlohmann::json;

namespace {

// Reads one stored value; nullopt with `error` when the file holds something that is not
// a preference value.
std::optional<std::variant<int, float, std::string>> ValueFromJson(const std::string& key,
                                                                   const json& value,
                                                                   std::string& error) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) {
    // Unsigned values are compared unsigned: 18446744073709551615 read as signed would be -1 and
    // seem to fit.
    const bool fits =
        value.is_number_unsigned()
            ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
            : value.get<std::int64_t>() >= INT_MIN && value.get<std::int64_t>() <= INT_MAX;
    if (fits) return static_cast<int>(value.get<std::int64_t>());
    error = "value of '" + key + "' (" + value.dump() + ") does not fit an int";
    return std::nullopt;
  }
  if (value.is_number_float()) {
    const double number = value.get<double>();
    // Checked before the cast, as converting a double beyond float's range, such as 1e39, is
    // undefined.
    if (std::isfinite(number) && std::fabs(number) <= FLT_MAX) return static_cast<float>(number);
    error = "value of '" + key + "' (" + value.dump() + ") does not fit a float";
    return std::nullopt;
  }
  error = "value of '" + key + "' is " + std::string(value.type_name()) +
          "; expected a number or a string";
  return std::nullopt;
}

// Parses the file's text; false with `error` when it is not a preferences file.
bool ParsePreferences(
    const std::string& text,
    std::map<std::string, std::variant<int, float, std::string>, std::less<>>& out,
    std::string& error) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }
  if (!root.is_object()) {
    error = std::string("expected an object of preferences, found ") + root.type_name();
    return false;
  }
  for (const auto& [key, value] : root.items()) {
    auto parsed = ValueFromJson(key, value, error);
    // One bad value rejects the whole file. Values already placed in `out` stay there, and Load
    // clears them.
    if (!parsed) return false;
    out.emplace(key, std::move(*parsed));
  }
  return true;
}

}  // namespace

Preferences Preferences::Load(std::filesystem::path file, Log& log, const WallClock& clock) {
  Preferences preferences(std::move(file));
  // Built from the member because `file` has been moved from.
  const std::string name = "'" + preferences.file_.string() + "'";
  std::string text;
  std::string error;
  switch (ReadWholeFile(preferences.file_, text, error)) {
    case ReadStatus::Missing:
      // A missing file is no error: nothing is logged and Save stays allowed.
      return preferences;
    case ReadStatus::Failed:
      // Any text here makes each later Save fail with it, so a file that may still hold good
      // values is not overwritten.
      preferences.saveBlocked_ =
          "preferences " + name + " could not be read (" + error + "), so they are not replaced";
      log.Error(preferences.saveBlocked_);
      return preferences;
    case ReadStatus::Ok:
      break;
  }
  if (ParsePreferences(text, preferences.values_, error)) return preferences;
  preferences.values_.clear();
  std::string moveError;
  // Once the bad file is out of the way, saving stays allowed.
  if (auto movedTo = MoveAside(preferences.file_, clock.NowTicks(), moveError)) {
    log.Error("preferences " + name + " are unreadable (" + error + "); moved them to '" +
              movedTo->string() + "' and starting with none");
  } else {
    preferences.saveBlocked_ = "preferences " + name + " are unreadable (" + error +
                               ") and could not be moved aside (" + moveError +
                               "), so they are not replaced";
    log.Error(preferences.saveBlocked_);
  }
  return preferences;
}

// Null both for a missing key and for a value of another type. Nothing is converted, so a stored
// int 3 read through GetFloat gives the default.
template <typename T>
const T* Preferences::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : std::get_if<T>(&it->second);
}

bool Preferences::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Preferences::DeleteKey(std::string_view key) {
  if (const auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  const int* value = Find<int>(key);
  return value != nullptr ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  const float* value = Find<float>(key);
  return value != nullptr ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  const std::string* value = Find<std::string>(key);
  return value != nullptr ? *value : std::string(defaultValue);
}

void Preferences::SetInt(std::string key, int value) {
  // Replaces the type along with the value, so a key that held a string becomes an int.
  values_.insert_or_assign(std::move(key), value);
}

bool Preferences::SetFloat(std::string key, float value) {
  // JSON has no NaN or infinity; the library would write null, and the next Load would then reject
  // the whole file. The key's old value stays.
  if (!std::isfinite(value)) return false;
  values_.insert_or_assign(std::move(key), value);
  return true;
}

void Preferences::SetString(std::string key, std::string value) {
  values_.insert_or_assign(std::move(key), std::move(value));
}

bool Preferences::Save(std::string& error) const {
  if (!saveBlocked_.empty()) {
    error = saveBlocked_;
    return false;
  }
  // Starts as an object so that an empty map is written as {}; a default json is null, which
  // ParsePreferences refuses.
  json root = json::object();
  for (const auto& [key, value] : values_) {
    // Whole floats keep their type: 2.0F is written as 2.0 and read back as a float, not an int.
    std::visit([&root, &key = key](const auto& v) { root[key] = v; }, value);
  }
  // With `replace`, invalid UTF-8 in a string becomes the replacement character; the default
  // handler would throw.
  const std::string text = root.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  return WriteFileAtomically(file_, text, error);
}

}  // namespace engine
