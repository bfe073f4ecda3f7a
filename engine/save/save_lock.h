#pragma once
// One game per save directory: an advisory lock on a file in the directory, held while the
// game runs, so a second game on the same saves refuses to start instead of overwriting the
// first one's progress.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class SaveDirectoryLock {
 public:
  static constexpr const char* kFileName = "keldara.lock";

  // Takes the lock of `dir`; nullopt with `error` naming the directory when another game
  // holds it or the lock file cannot be made.
  static std::optional<SaveDirectoryLock> Acquire(const std::filesystem::path& dir,
                                                  std::string& error);

  SaveDirectoryLock(SaveDirectoryLock&& other) noexcept;
  SaveDirectoryLock& operator=(SaveDirectoryLock&& other) noexcept;
  SaveDirectoryLock(const SaveDirectoryLock&) = delete;
  SaveDirectoryLock& operator=(const SaveDirectoryLock&) = delete;
  ~SaveDirectoryLock();

 private:
  explicit SaveDirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace engine
