/*
 * Takes an exclusive flock on a file in the save directory without waiting, and keeps the
 * descriptor open for the life of the object. The winner then writes its process number into the
 * file, which a loser reads only to word its error. The lock rests on the open descriptor, not on
 * the file's existence or contents, so a file left behind by an ended process blocks nobody.
 */
#include "engine/save/save_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <utility>

namespace engine {

namespace {

std::string ReadHolder(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  std::string text(buffer, static_cast<std::size_t>(n));
  if (text.find_first_not_of("0123456789") != std::string::npos) return {};
  return text;
}

void WriteHolder(int fd) {
  const std::string pid = std::to_string(::getpid());
  // Cut to nothing first: writing 99 over 12345 would otherwise leave 99345.
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
}

}  // namespace

std::optional<SaveDirectoryLock> SaveDirectoryLock::Acquire(const std::filesystem::path& dir,
                                                            std::string& error) {
  const std::filesystem::path path = dir / kFileName;
  // Close on exec, or a program started by the game would inherit the descriptor and keep the lock
  // held.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot lock the save directory '" + dir.string() + "': cannot open '" + path.string() +
            "': " + std::generic_category().message(errno);
    return std::nullopt;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved now because ReadHolder and close may change errno.
    const int code = errno;
    const std::string holder = code == EWOULDBLOCK ? ReadHolder(fd) : std::string();
    ::close(fd);
    if (code == EWOULDBLOCK) {
      error = "the save directory '" + dir.string() + "' is in use by another game" +
              (holder.empty() ? std::string() : " (process " + holder + ")") +
              "; close it first, or start with another --save-dir";
    } else {
      error = "cannot lock the save directory '" + dir.string() +
              "': " + std::generic_category().message(code);
    }
    return std::nullopt;
  }
  WriteHolder(fd);
  return SaveDirectoryLock(fd);
}

// The source is left with -1, so only one object closes the descriptor.
SaveDirectoryLock::SaveDirectoryLock(SaveDirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

SaveDirectoryLock& SaveDirectoryLock::operator=(SaveDirectoryLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

SaveDirectoryLock::~SaveDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
}

}  // namespace engine
