#pragma once
// A content file that cannot be used: which file, where inside it, and what was expected.

#include <stdexcept>
#include <string>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, std::string path, std::string what)
      : std::runtime_error(file + ": " + (path.empty() ? "/" : path) + ": " + what),
        file_(std::move(file)),
        path_(std::move(path)),
        message_(std::move(what)) {}
  const std::string& File() const { return file_; }
  const std::string& Path() const { return path_; }  // JSON pointer inside the file
  const std::string& Message() const { return message_; }

 private:
  std::string file_, path_, message_;
};

}  // namespace engine
