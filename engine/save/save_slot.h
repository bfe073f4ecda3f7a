#pragma once
// A save slot: one SQLite database file holding one row per saved-component key, each row
// with a checksum of its key and text.
//
// A write changes the slot's records in one transaction under a fully synced rollback
// journal, so a crash or a power cut leaves either the previous save or the new one, never
// a mix. A file that is not a usable slot (not a database, damaged in any way SQLite or a
// quick check reports, someone else's tables, a newer format, or one that cannot be opened
// for writing) is never written over: it is reported, moved aside unchanged under a
// time-stamped name and a new empty slot takes its place. Rows whose checksum does not match
// are reported by key when the slot is read.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"

struct sqlite3;

namespace engine {

// Record text by saved-component key.
using SaveRecords = std::map<std::string, std::string, std::less<>>;

// Why a write did not happen, for telling the player what to do about it.
enum class SaveFailure { None, ReadOnly, DiskFull, Locked, Other };
const char* ToString(SaveFailure failure);

// What a slot holds beside its records.
struct SlotInfo {
  int formatVersion = 0;
  std::int64_t savedAtTicks = 0;  // wall clock of the last write; 0 when unknown
  double playSeconds = 0;         // real seconds played when it was written
};

// A slot's records as read, with what did not check out.
struct SlotContents {
  SaveRecords records;               // every row whose checksum matched (or that had none)
  std::vector<std::string> damaged;  // keys of rows whose checksum did not match
  bool complete = true;              // false when rows are missing from the count written
  SlotInfo info;

  bool Clean() const { return damaged.empty() && complete; }
};

class SaveSlot {
 public:
  // 1: records(key, data). 2: each row has a checksum; meta keeps the record count, the
  // time of the save and the play time.
  static constexpr int kFormatVersion = 2;

  // Opens the slot at `path`, creating it when there is none. An unusable slot file is
  // logged as an error naming the file and the fault, and moved aside (`MovedAsideTo()`
  // tells where). Returns nullopt with `error` when no slot can be used at that path
  // (missing directory, no permission to the directory, locked by another program); the
  // file is then left exactly as it was.
  static std::optional<SaveSlot> Open(const std::filesystem::path& path, Log& log,
                                      const WallClock& clock, std::string& error);

  // Reads the slot file at `path` without changing it (a backup, or a file moved aside).
  // False with `error` when it is not a readable slot at all.
  static bool ReadFile(const std::filesystem::path& path, SlotContents& contents,
                       std::string& error);

  SaveSlot(SaveSlot&&) noexcept;
  SaveSlot& operator=(SaveSlot&&) noexcept;
  ~SaveSlot();

  const std::filesystem::path& Path() const { return path_; }
  // Where an unusable file found by Open was moved to, and what was wrong with it.
  const std::optional<std::filesystem::path>& MovedAsideTo() const { return movedAsideTo_; }
  const std::string& Damage() const { return damage_; }
  int FormatVersion() const { return formatVersion_; }
  // True when the next write must rewrite every row (an older format).
  bool NeedsFullWrite() const { return formatVersion_ < kFormatVersion; }

  // Reads every record with its checks.
  bool Read(SlotContents& contents, std::string& error) const;
  // Reads every record; false with `error` when the slot cannot be read or a record fails
  // its check.
  bool ReadAll(SaveRecords& records, std::string& error) const;

  // Makes the slot hold exactly `records`, all in one transaction. False with `error` when
  // the write did not happen; the slot then still holds the previous save.
  bool WriteAll(const SaveRecords& records, std::string& error);
  // Writes `changed` rows and deletes `removed` keys in one transaction; the slot then
  // holds `total` rows. Needs a slot of the current format (see NeedsFullWrite).
  bool WriteChanges(const SaveRecords& changed, const std::vector<std::string>& removed,
                    std::size_t total, std::string& error);
  // What made the last failed write fail.
  SaveFailure LastFailure() const { return lastFailure_; }

  // Stamped into the slot by each write.
  void SetWriteInfo(std::int64_t savedAtTicks, double playSeconds) {
    writeInfo_.savedAtTicks = savedAtTicks;
    writeInfo_.playSeconds = playSeconds;
  }
  SlotInfo Info() const;
  // True when the slot holds no records.
  bool Empty() const;

  // A copy of the committed slot into `target`, made a few pages at a time so it never
  // stalls a frame; it must be finished before the slot is next written, or the copy would
  // take in the new save.
  bool BeginCopy(const std::filesystem::path& target, std::string& error);
  // Copies up to `pages` more pages; true once the copy is complete.
  bool StepCopy(int pages);
  // Completes the copy. Returns its file, or nullopt with `error` (the partial file is
  // removed) or with an empty `error` when no copy was under way.
  std::optional<std::filesystem::path> FinishCopy(std::string& error);
  bool Copying() const { return copy_ != nullptr; }

  // Called inside the write transaction once every row is staged, just before it commits;
  // tests use it to stop the process half-way through a save.
  void SetBeforeCommitHook(std::function<void()> hook) { beforeCommit_ = std::move(hook); }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  using Database = std::unique_ptr<sqlite3, Closer>;
  struct Copy;

  SaveSlot(std::filesystem::path path, Database db);
  bool Fail(const std::string& what, std::string& error);
  bool StampMeta(std::size_t count);

  std::filesystem::path path_;
  Database db_;
  std::optional<std::filesystem::path> movedAsideTo_;
  std::string damage_;
  int formatVersion_ = kFormatVersion;
  bool hasChecksums_ = true;
  SaveFailure lastFailure_ = SaveFailure::None;
  SlotInfo writeInfo_;
  std::unique_ptr<Copy> copy_;
  std::function<void()> beforeCommit_;
};

// Moves a slot file and the journal files beside it aside under its corrupt name, keeping
// their bytes. Returns where the slot went.
std::optional<std::filesystem::path> MoveSlotAside(const std::filesystem::path& path,
                                                   std::int64_t ticks, std::string& error);

// The checksum kept beside each record: 64-bit FNV-1a over the key, a zero byte and the text.
std::int64_t RecordChecksum(std::string_view key, std::string_view text);

}  // namespace engine
