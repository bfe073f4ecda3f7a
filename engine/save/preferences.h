#pragma once
// Stored preferences: small values by key (int, float or string) kept in a JSON file in
// the save directory, e.g. {"CutsceneFinished": 1}. Saving replaces the file atomically. A
// file that cannot be parsed is reported, moved aside unchanged, and never written over.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/clock.h"
#include "engine/core/log.h"

namespace engine {

class Preferences {
 public:
  // Reads the preferences at `file`; none when it does not exist. A malformed file is
  // logged as an error naming the file and the fault, and moved aside; the preferences
  // then start empty. A file that exists but cannot be read is logged and left alone, and
  // Save refuses to replace it.
  static Preferences Load(std::filesystem::path file, Log& log, const WallClock& clock);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll() { values_.clear(); }

  // A key missing or holding another type gives `defaultValue`.
  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

  void SetInt(std::string key, int value);
  // False, storing nothing, for infinities and NaN, which JSON cannot hold.
  bool SetFloat(std::string key, float value);
  void SetString(std::string key, std::string value);

  // Writes the preferences to their file. False with `error` when they were not written.
  bool Save(std::string& error) const;

  const std::filesystem::path& Path() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;

  explicit Preferences(std::filesystem::path file) : file_(std::move(file)) {}
  template <typename T>
  const T* Find(std::string_view key) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  // Set when the file on disk could not be read: saving would replace it unread.
  std::string saveBlocked_;
};

}  // namespace engine
