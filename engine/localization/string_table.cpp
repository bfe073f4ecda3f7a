#include "engine/localization/string_table.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace engine::localization {
namespace {

using Json = nlohmann::json;

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

const char* KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    default:
      return "a value of another kind";
  }
}

// nlohmann's message without its "[json.exception.parse_error.101] " prefix; the rest
// names the line and column.
std::string ParseErrorText(const Json::parse_error& e) {
  std::string what = e.what();
  const std::size_t close = what.find("] ");
  return close == std::string::npos ? what : what.substr(close + 2);
}

}  // namespace

StringTable StringTable::Parse(std::string_view text, std::string_view source,
                               std::vector<std::string>& errors) {
  StringTable table;
  const std::string where(source);
  // Duplicate keys are legal JSON but in a string table they mean a lost translation.
  std::set<std::string, std::less<>> seen;
  auto noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::key && depth == 1) {
      const auto& key = parsed.get_ref<const std::string&>();
      if (!seen.insert(key).second)
        errors.push_back(where + ": key " + Quoted(key) + " is given twice; the last text is used");
    }
    return true;
  };
  Json root;
  try {
    root = Json::parse(text.begin(), text.end(), noteKeys);
  } catch (const Json::parse_error& e) {
    errors.push_back(where + ": not valid JSON: " + ParseErrorText(e));
    return table;
  }
  if (!root.is_object()) {
    errors.push_back(where + ": expected an object of key to text at the top level, found " +
                     KindOf(root));
    return table;
  }
  for (const auto& [key, value] : root.items()) {
    if (key.empty()) {
      errors.push_back(where + ": an entry has an empty key");
    } else if (!value.is_string()) {
      errors.push_back(where + ": key " + Quoted(key) + ": expected a text, found " +
                       KindOf(value));
    } else {
      table.entries_.emplace(key, value.get<std::string>());
    }
  }
  return table;
}

StringTable StringTable::Load(const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path.string() + ": cannot open the string table (missing or unreadable)");
    return {};
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) {
    errors.push_back(path.string() + ": reading the string table failed");
    return {};
  }
  return Parse(contents.str(), path.string(), errors);
}

const std::string* StringTable::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine::localization
