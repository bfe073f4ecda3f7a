/*
 * Formats content issues and carries them in an exception; the three-string constructor wraps its
 * arguments in a list of one, so both constructors share the same path.
 */
#include "engine/content/content_error.h"

namespace engine {

std::string ContentIssue::ToText() const {
  return file + ": " + (path.empty() ? "/" : path) + ": " + message;
}

namespace {

std::string ListIssues(const std::vector<ContentIssue>& issues) {
  if (issues.size() == 1) return issues.front().ToText();
  std::string text = "content has " + std::to_string(issues.size()) + " errors";
  for (const auto& issue : issues) text += "\n  " + issue.ToText();
  return text;
}

std::vector<ContentIssue> AtLeastOne(std::vector<ContentIssue> issues) {
  if (issues.empty()) issues.push_back({"(content)", "", "unknown content error"});
  return issues;
}

}  // namespace

ContentError::ContentError(std::string file, std::string path, std::string what)
    : ContentError(std::vector<ContentIssue>{{std::move(file), std::move(path), std::move(what)}}) {
}

// The base is initialised first, from a copy, before the list is moved into issues_. Both calls
// add the same placeholder to an empty list, so what() and Issues() agree and front() in the
// accessors has an element.
ContentError::ContentError(std::vector<ContentIssue> issues)
    : std::runtime_error(ListIssues(AtLeastOne(issues))), issues_(AtLeastOne(std::move(issues))) {}

}  // namespace engine
