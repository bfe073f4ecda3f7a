/*
 * Works out which directory holds the saves, creates it, and builds the file paths inside it.
 * PrepareSaveDirectory chains the two steps: ResolveSaveDirectory picks a path without creating
 * anything, then EnsureDirectory walks it from the root down. Failures come back as an error text,
 * supplied by the step that failed.
 */
#include "engine/save/save_paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

namespace {

// An environment variable that is set to an absolute path, else nullopt.
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // Set but empty counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  if (!path.is_absolute()) return std::nullopt;
  return path.lexically_normal();
}

}  // namespace

std::optional<fs::path> ResolveSaveDirectory(const fs::path& overrideDir, std::string& error) {
  if (!overrideDir.empty()) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(overrideDir, ec);
    if (ec) {
      error = "cannot resolve save directory '" + overrideDir.string() + "': " + ec.message();
      return std::nullopt;
    }
    return absolute.lexically_normal();
  }
  if (auto dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME")) {
    return *dataHome / kSaveDirectoryName;
  }
  if (auto home = AbsoluteFromEnvironment("HOME")) {
    return *home / ".local" / "share" / kSaveDirectoryName;
  }
  error =
      "cannot find a place for saves: neither XDG_DATA_HOME nor HOME is set to an absolute "
      "path; pass --save-dir DIR";
  return std::nullopt;
}

bool EnsureDirectory(const fs::path& dir, std::string& error) {
  std::error_code ec;
  const fs::path target = fs::absolute(dir, ec).lexically_normal();
  if (ec) {
    error = "cannot resolve directory '" + dir.string() + "': " + ec.message();
    return false;
  }
  fs::path partial;
  for (const fs::path& part : target) {
    partial /= part;
    // For /a/b the parts are /, a and b: the root is skipped, then /a and /a/b are handled in
    // turn, so a parent exists before its child is made.
    if (part.empty() || partial == partial.root_path()) continue;
    struct stat info {};
    // stat follows symbolic links, so a link to a directory passes.
    if (::stat(partial.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      error = "cannot create directory '" + target.string() + "': '" + partial.string() +
              "' is in the way and is not a directory";
      return false;
    }
    // Another process may create the directory between stat and mkdir, so EEXIST is not a failure.
    if (::mkdir(partial.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
      error = "cannot create directory '" + partial.string() +
              "': " + std::generic_category().message(errno);
      return false;
    }
  }
  return true;
}

std::optional<fs::path> PrepareSaveDirectory(const fs::path& overrideDir, std::string& error) {
  auto dir = ResolveSaveDirectory(overrideDir, error);
  // The order matters: *dir may be read only once the first test has passed.
  if (!dir || !EnsureDirectory(*dir, error)) return std::nullopt;
  return dir;
}

std::string SlotFileName(unsigned index) {
  return "slot" + std::to_string(index) + ".db";
}

fs::path SlotPath(const fs::path& dir, unsigned index) {
  return dir / SlotFileName(index);
}

fs::path PreferencesPath(const fs::path& dir) {
  return dir / "preferences.json";
}

}  // namespace engine
