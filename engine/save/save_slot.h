#pragma once
// A save slot: one SQLite database file holding one row per saved-component key.
//
// A write replaces the slot's records in one transaction under a fully synced rollback
// journal, so a crash or a power cut leaves either the previous save or the new one, never
// a mix. A file that is not a readable slot (not a database, damaged, someone else's
// tables, a newer format) is never written over: it is reported, moved aside unchanged
// under a time-stamped name and a new empty slot takes its place.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"

struct sqlite3;

namespace engine {

// Record text by saved-component key.
using SaveRecords = std::map<std::string, std::string, std::less<>>;

class SaveSlot {
 public:
  static constexpr int kFormatVersion = 1;

  // Opens the slot at `path`, creating it when there is none. An unreadable slot file is
  // logged as an error naming the file and the fault, and moved aside (`MovedAsideTo()`
  // tells where). Returns nullopt with `error` when no slot can be used at that path
  // (missing directory, no permission, locked by another program); the file is then left
  // exactly as it was.
  static std::optional<SaveSlot> Open(const std::filesystem::path& path, Log& log,
                                      const WallClock& clock, std::string& error);

  SaveSlot(SaveSlot&&) noexcept = default;
  SaveSlot& operator=(SaveSlot&&) noexcept = default;
  ~SaveSlot();

  const std::filesystem::path& Path() const { return path_; }
  // Where an unreadable file found by Open was moved to.
  const std::optional<std::filesystem::path>& MovedAsideTo() const { return movedAsideTo_; }

  // Reads every record. False with `error` when the slot cannot be read.
  bool ReadAll(SaveRecords& records, std::string& error) const;

  // Makes the slot hold exactly `records`, all in one transaction. False with `error` when
  // the write did not happen; the slot then still holds the previous save.
  bool WriteAll(const SaveRecords& records, std::string& error);

  // Called inside the write transaction once every row is staged, just before it commits;
  // tests use it to stop the process half-way through a save.
  void SetBeforeCommitHook(std::function<void()> hook) { beforeCommit_ = std::move(hook); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  using Database = std::unique_ptr<sqlite3, Closer>;

  SaveSlot(std::filesystem::path path, Database db);

  std::filesystem::path path_;
  Database db_;
  std::optional<std::filesystem::path> movedAsideTo_;
  std::function<void()> beforeCommit_;
};

}  // namespace engine
