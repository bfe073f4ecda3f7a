/*
 * Keeps a process-wide map from names to scratch directories, each created on first request and
 * deleted by one exit handler. The process id in the directory name keeps parallel fuzz processes
 * apart. File writing reports trouble through Fail, which ends the process.
 */
#include "tests/fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <system_error>

namespace Keldara::Fuzz {

namespace fs = std::filesystem;

namespace {

std::map<std::string, fs::path, std::less<>>& Dirs() {
  static std::map<std::string, fs::path, std::less<>> dirs;
  return dirs;
}

void RemoveScratchDirs() {
  for (const auto& [name, dir] : Dirs()) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

fs::path ScratchRoot() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path();
}

}  // namespace

const fs::path& ScratchDir(std::string_view name) {
  auto& dirs = Dirs();
  if (const auto it = dirs.find(name); it != dirs.end()) return it->second;
  // Registered once, while the map is still empty. Dirs() has already constructed the map by now,
  // so the handler runs before the map is destroyed.
  if (dirs.empty()) std::atexit(RemoveScratchDirs);
  const fs::path dir =
      ScratchRoot() / ("keldara-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Returning a reference is sound because std::map does not move its elements when others are
  // added.
  return dirs.emplace(std::string(name), dir).first->second;
}

void EmptyDir(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write the scratch file " + path.string());
}

std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

void Fail(std::string_view what) {
  std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
  std::fflush(stderr);
  std::abort();
}

}  // namespace Keldara::Fuzz
