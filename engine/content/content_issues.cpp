/*
 * Gathers content problems so that a load can report them together instead of stopping at the
 * first. The checks append to issues_ in the order they run and let the caller go on; ThrowIfAny
 * then turns the list into one ContentError. RequiredString and Parse give nullopt when they have
 * recorded a problem, which tells the caller to skip that value.
 */
#include "engine/content/content_issues.h"

#include <algorithm>

#include "engine/content/content_json.h"
#include "engine/core/json_path.h"

namespace engine {

using Json = nlohmann::json;

// Scalars are shown with their value, but objects and lists by type alone, which keeps a large one
// from flooding the message.
std::string DescribeJson(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return value.get<bool>() ? "true" : "false";
    case Json::value_t::string:
      return "the string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "a list";
    default:
      return "an unreadable value";
  }
}

void ContentIssues::Add(const std::string& file, const std::string& path, std::string message) {
  issues_.push_back({file, path, std::move(message)});
}

// Copies the issues one by one, so each keeps its own file and pointer instead of merging into one
// text.
void ContentIssues::Add(const ContentError& error) {
  issues_.insert(issues_.end(), error.Issues().begin(), error.Issues().end());
}

void ContentIssues::CheckKeys(const std::string& file, const std::string& path, const Json& object,
                              std::initializer_list<std::string_view> allowed,
                              std::string_view what) {
  // Each unknown key gets its own issue, so several misspellings show up in one pass.
  for (const auto& [key, value] : object.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    std::string list;
    for (auto a : allowed) {
      // The first name opens with a bare quote and later ones with a comma, giving "color",
      // "size".
      list += list.empty() ? "\"" : ", \"";
      list += a;
      list += "\"";
    }
    std::string message = "unknown member \"" + key + "\" of ";
    message += what;
    message += " (expected " + list + ")";
    Add(file, JsonPointerChild(path, key), std::move(message));
  }
}

std::optional<std::string> ContentIssues::RequiredString(const std::string& file,
                                                         const std::string& path,
                                                         const Json& object, const char* key,
                                                         std::string_view what) {
  auto it = object.find(key);
  if (it == object.end()) {
    // A missing member has no pointer of its own, so the object's is used; a wrong value below is
    // reported at the member. JSON that is not an object also finds nothing and lands here.
    Add(file, path, std::string(what) + " has no \"" + key + "\"");
    return std::nullopt;
  }
  if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
    Add(file, JsonPointerChild(path, key), "expected a non-empty string, got " + DescribeJson(*it));
    return std::nullopt;
  }
  return it->get<std::string>();
}

std::optional<Json> ContentIssues::Parse(std::string_view text, const std::string& file) {
  try {
    return ParseContentJson(text, file);
  } catch (const ContentError& e) {
    Add(e);
    return std::nullopt;
  }
}

void ContentIssues::ThrowIfAny() {
  // Moves the list into the error, leaving the collector empty. Call it after the last check,
  // since it throws as soon as one issue is recorded.
  if (!issues_.empty()) throw ContentError(std::move(issues_));
}

}  // namespace engine
