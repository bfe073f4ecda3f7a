/*
 * Turns JSON text into a map from key to text, collecting a message in the caller's list for each
 * problem. Load reads a file and passes its text to Parse, which checks the root and then sorts
 * usable entries from bad ones; Find searches the result.
 */
#include "engine/localization/string_table.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_json.h"
#include "engine/core/json_path.h"

namespace engine::localization {
namespace {

using Json = nlohmann::json;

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

}  // namespace

StringTable StringTable::Parse(std::string_view text, std::string_view source,
                               std::vector<std::string>& errors) {
  StringTable table;
  const std::string where(source);
  const auto report = [&errors, &where](const std::string& path, const std::string& message) {
    errors.push_back(ContentIssue{where, path, message}.ToText());
  };
  // Duplicate keys are legal JSON but in a string table they mean a lost translation.
  std::vector<std::string> repeated;
  Json root;
  try {
    root = ParseContentJson(text, where, &repeated);
  } catch (const ContentError& e) {
    errors.emplace_back(e.what());
    return table;
  }
  // The search starts after the leading slash: "/Play" has no second slash and is reported, while
  // "/Menu/Play" has one and is skipped.
  for (const auto& path : repeated) {
    // Only the table's own keys: anything deeper is already refused below.
    if (path.find('/', 1) == std::string::npos) {
      report(path, "the key is given twice; the last text is used");
    }
  }
  // The empty path in the report stands for the root itself. An array or a number at the top
  // yields an empty table.
  if (!root.is_object()) {
    report("", std::string("expected an object of key to text at the top level, found ") +
                   KindOf(root));
    return table;
  }
  // A bad entry is reported and skipped, so it does not cost the others. The parsed object holds a
  // key once, so emplace meets no duplicates here.
  for (const auto& [key, value] : root.items()) {
    if (key.empty()) {
      report(JsonPointerChild("", key), "an entry has an empty key");
    } else if (!value.is_string()) {
      report(JsonPointerChild("", key), std::string("expected a text, found ") + KindOf(value));
    } else {
      table.entries_.emplace(key, value.get<std::string>());
    }
  }
  return table;
}

StringTable StringTable::Load(const std::filesystem::path& path, std::vector<std::string>& errors) {
  try {
    // Parse catches the ContentError of its own JSON step, so the handler below serves the reading
    // of the file.
    return Parse(ReadContentText(path, path.string()), path.string(), errors);
  } catch (const ContentError& e) {
    errors.emplace_back(e.what());
    return {};
  }
}

// The pointer leads into the map, so it must not outlive the table.
const std::string* StringTable::Find(std::string_view key) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace engine::localization
