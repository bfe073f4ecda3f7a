#pragma once
// A content file that cannot be used: which file, where inside it (a JSON pointer), and what
// was expected. Loaders that check a whole load before using any of it throw one error with
// every problem they found.

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct ContentIssue {
  std::string file;
  std::string path;  // JSON pointer into the file, "" for the whole file
  std::string message;

  // "file: path: message" ("/" for the whole file).
  std::string ToText() const;
};

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string path, std::string what);
  // At least one issue; what() lists them all.
  explicit ContentError(std::vector<ContentIssue> issues);

  // The first problem.
  const std::string& File() const { return issues_.front().file; }
  const std::string& Path() const { return issues_.front().path; }
  const std::string& Message() const { return issues_.front().message; }
  const std::vector<ContentIssue>& Issues() const { return issues_; }

 private:
  std::vector<ContentIssue> issues_;
};

}  // namespace engine
