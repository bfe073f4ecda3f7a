#pragma once
// Rotating backups of a slot, kept beside it: "<slot>.backup-<n>", n rising with each one,
// the newest few kept. The files an unreadable slot was moved aside to are bounded too.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace engine {

class SaveBackups {
 public:
  static constexpr std::size_t kKeep = 5;
  static constexpr std::size_t kKeepMovedAside = 5;

  struct Entry {
    std::filesystem::path path;
    unsigned number = 0;
  };

  explicit SaveBackups(std::filesystem::path slotPath) : slotPath_(std::move(slotPath)) {}

  // The backups, newest first.
  std::vector<Entry> List() const;
  // Where a copy in progress is made; it becomes a backup through Adopt.
  std::filesystem::path PendingPath() const;
  // Makes the finished copy at `copy` the newest backup and removes the oldest beyond kKeep.
  // Returns the backup's path, or nullopt with `error`.
  std::optional<std::filesystem::path> Adopt(const std::filesystem::path& copy,
                                             std::string& error) const;
  // Removes the oldest moved-aside files (with their journals) beyond kKeepMovedAside,
  // logging each removal.
  void PruneMovedAside(Log& log) const;

 private:
  std::filesystem::path slotPath_;
};

}  // namespace engine
