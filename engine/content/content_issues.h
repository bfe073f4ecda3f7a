#pragma once
// Collects every problem of a load instead of stopping at the first, for loaders that check
// a whole load before using any of it: when anything was found the load throws one
// ContentError listing all of it and changes nothing.

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/content_error.h"
#include "engine/core/json_number.h"

namespace engine {

// What a value is, for "expected X, got Y": "the number 3", "a list", "null"...
std::string DescribeJson(const nlohmann::json& value);

class ContentIssues {
 public:
  void Add(const std::string& file, const std::string& path, std::string message);
  // Reports the members of `object` that are not in `allowed`.
  void CheckKeys(const std::string& file, const std::string& path, const nlohmann::json& object,
                 std::initializer_list<std::string_view> allowed, std::string_view what);
  // The non-empty string at `key` of `object`, or nothing with the problem reported.
  std::optional<std::string> RequiredString(const std::string& file, const std::string& path,
                                            const nlohmann::json& object, const char* key,
                                            std::string_view what);
  // `value` as T, or nothing with "expected <expected>, got ..." reported at `path`. The
  // expectation defaults to T's range.
  template <JsonNumberType T>
  std::optional<T> Number(const std::string& file, const std::string& path,
                          const nlohmann::json& value, std::string expected = {}) {
    auto n = JsonNumberAs<T>(value);
    if (!n) {
      Add(file, path,
          "expected " + (expected.empty() ? JsonNumberExpectation<T>() : expected) + ", got " +
              DescribeJson(value));
    }
    return n;
  }
  // Parses a file's text; nothing with the problem reported when it does not parse.
  std::optional<nlohmann::json> Parse(std::string_view text, const std::string& file);
  // Appends the issues of a content error.
  void Add(const ContentError& error);

  bool Empty() const { return issues_.empty(); }
  std::vector<ContentIssue>& List() { return issues_; }
  // Throws ContentError with every issue, when there is any.
  void ThrowIfAny();

 private:
  std::vector<ContentIssue> issues_;
};

}  // namespace engine
