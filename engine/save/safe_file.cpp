/*
 * Wraps POSIX file calls for reading, replacing and renaming whole files. WriteFileAtomically
 * leaves the target untouched until a finished temporary file is renamed over it, while MoveAside
 * tries one time-stamped name after another until a rename that refuses taken names succeeds. Both
 * then call SyncDirectory, because a rename is recorded in the directory and not in the file.
 * Error texts are built from errno, which has to be read before another call changes it.
 */
#include "engine/save/safe_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/clock.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string ErrnoText(int code) {
  return std::generic_category().message(code);
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// Closes a file descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Get() const { return fd_; }
  // Closes now and reports the result: a failed close can be a failed write.
  int Close() { return ::close(std::exchange(fd_, -1)); }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  // write may take only part: of 10 bytes it may accept 4, and the next call offers the other 6. A
  // call interrupted by a signal is repeated.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Rounds toward negative infinity, where / rounds toward zero. One second before 1970, -1 over
// 86400 gives day -1 and so 23:59:59, not day 0 with a negative time.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct Civil {
  std::int64_t year;
  unsigned month, day, hour, minute, second;
};

// The inverse of TicksFromCivil (proleptic Gregorian calendar).
Civil CivilFromTicks(std::int64_t ticks) {
  const std::int64_t seconds = FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond);
  const std::int64_t days = FloorDiv(seconds, 86400);
  const auto secondOfDay = static_cast<unsigned>(seconds - days * 86400);
  // Days are now counted from 0000-03-01. Starting years in March puts the leap day last, and
  // 146097 days make one 400-year cycle.
  const std::int64_t z = days + 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // March to July last 153 days, as do August to December, so this gives the month counted from
  // March as 0.
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the year that began the March before, hence the added 1. For
  // 1970-01-01, z is 719468, era 4, yoe 369, doy 306 and mp 10, giving month 1, day 1 and year 369
  // + 1600 + 1.
  return {static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0),
          month,
          doy - (153 * mp + 2) / 5 + 1,
          secondOfDay / 3600,
          secondOfDay / 60 % 60,
          secondOfDay % 60};
}

// 0 on success, else the errno of the failure (EEXIST when `to` is taken).
int RenameNoReplaceErrno(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Any other error is final, EEXIST included; these two mean that the flag or the call is not
  // supported.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // The file system cannot rename without replacing; a hard link refuses an existing name
  // just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  // Both names refer to the file at this point. If the old one cannot be removed, the new one is
  // taken away again.
  if (::unlink(from.c_str()) != 0) {
    const int code = errno;
    ::unlink(to.c_str());
    return code;
  }
  return 0;
}

}  // namespace

ReadStatus ReadWholeFile(const fs::path& path, std::string& contents, std::string& error) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.Get() < 0) {
    if (errno == ENOENT) return ReadStatus::Missing;
    error = "cannot open " + Quoted(path) + ": " + ErrnoText(errno);
    return ReadStatus::Failed;
  }
  std::string result;
  std::vector<char> buffer(std::size_t{64} * 1024);
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buffer.data(), buffer.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read " + Quoted(path) + ": " + ErrnoText(errno);
      return ReadStatus::Failed;
    }
    result.append(buffer.data(), static_cast<std::size_t>(n));
  }
  // Assigned only here, so a failed read leaves the caller's `contents` unchanged.
  contents = std::move(result);
  return ReadStatus::Ok;
}

bool WriteFileAtomically(const fs::path& path, std::string_view contents, std::string& error) {
  // Placed beside the target, since rename cannot cross file systems. mkstemp fills in the X
  // characters in this string.
  std::string tempName = path.string() + ".tmp-XXXXXX";
  FileDescriptor fd(::mkstemp(tempName.data()));
  if (fd.Get() < 0) {
    error = "cannot create a temporary file beside " + Quoted(path) + ": " + ErrnoText(errno);
    return false;
  }
  const auto fail = [&](const char* what) {
    error = std::string(what) + " " + Quoted(tempName) + ": " + ErrnoText(errno);
    ::unlink(tempName.c_str());
    return false;
  };
  if (!WriteAll(fd.Get(), contents)) return fail("cannot write");
  // The flush comes before the rename, or a crash could leave the real name on data that never
  // reached the disk.
  if (::fsync(fd.Get()) != 0) return fail("cannot flush");
  if (fd.Close() != 0) return fail("cannot close");
  if (::rename(tempName.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + Quoted(path) + ": " + ErrnoText(errno);
    ::unlink(tempName.c_str());
    return false;
  }
  // False from here means the new contents are already in place but the directory flush failed.
  return SyncDirectory(path.parent_path(), error);
}

bool RenameNoReplace(const fs::path& from, const fs::path& to, std::string& error) {
  const int code = RenameNoReplaceErrno(from, to);
  if (code == 0) return true;
  error = "cannot rename " + Quoted(from) + " to " + Quoted(to) + ": " + ErrnoText(code);
  return false;
}

fs::path CorruptFileName(const fs::path& path, std::int64_t ticks) {
  const Civil c = CivilFromTicks(ticks);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, ".corrupt-%04lld%02u%02u-%02u%02u%02u",
                static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
  fs::path result = path;
  result += stamp;
  return result;
}

std::string TimeText(std::int64_t ticks) {
  const Civil c = CivilFromTicks(ticks);
  char text[64];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02u:%02u:%02u",
                static_cast<long long>(c.year), c.month, c.day, c.hour, c.minute, c.second);
  return text;
}

std::optional<fs::path> MoveAside(const fs::path& path, std::int64_t ticks, std::string& error) {
  const fs::path base = CorruptFileName(path, ticks);
  constexpr int kMaxAttempts = 1000;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    fs::path target = base;
    if (attempt > 1) target += "-" + std::to_string(attempt);
    // The rename itself tests the name, so nothing can take it between a check and the move.
    // Attempt 1 uses the plain name, attempt 2 adds "-2".
    const int code = RenameNoReplaceErrno(path, target);
    if (code == 0) {
      std::string syncError;
      SyncDirectory(path.parent_path(), syncError);  // the rename itself has happened
      return target;
    }
    if (code != EEXIST) {
      error =
          "cannot move " + Quoted(path) + " aside to " + Quoted(target) + ": " + ErrnoText(code);
      return std::nullopt;
    }
  }
  error = "cannot move " + Quoted(path) + " aside: every name up to " + Quoted(base) + "-" +
          std::to_string(kMaxAttempts) + " is taken";
  return std::nullopt;
}

bool SyncDirectory(const fs::path& dir, std::string& error) {
  // A bare file name such as prefs.json has an empty parent path, meaning the current directory.
  const fs::path name = dir.empty() ? fs::path(".") : dir;
  FileDescriptor fd(::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0 || ::fsync(fd.Get()) != 0) {
    error = "cannot flush directory " + Quoted(name) + ": " + ErrnoText(errno);
    return false;
  }
  return true;
}

}  // namespace engine
