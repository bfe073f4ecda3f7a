#pragma once
// Ties the engine's saved components to a save slot: records are read from the slot when
// the game starts, handed to each saved component before its scene starts, and written
// back on demand, at an interval of real time, and when the game pauses or quits.
//
// Only one game uses a save directory at a time (a lock held while the system lives). Each
// save first keeps the previously committed slot as a backup (copied a few pages a frame
// between saves). A slot found damaged is moved aside unchanged and rebuilt from what of
// it still checks out and the newest backup that reads clean; only when nothing can be
// recovered does a new game start. What happened is kept as notices and raised through
// OnNotice, so the game can tell the player; a failed save is retried soon after.
//
// The system is one of its engine's services while it lives, so objects made during play
// (world objects) can read and drop the records of their own keys.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/save/save_backups.h"
#include "engine/save/save_lock.h"
#include "engine/save/save_slot.h"
#include "engine/save/save_store.h"
#include "engine/save/saved_component.h"

namespace engine {

class TypeRegistry;

enum class SaveNoticeKind {
  MovedAside,          // the slot was unusable and was moved aside; its records were all intact
  RestoredFromBackup,  // records of a damaged slot came from a backup
  RecordsLost,         // a damaged slot was rebuilt, but some records could not be recovered
  NewGameAfterDamage,  // nothing of a damaged slot could be recovered: a new game starts
  SaveFailed,          // a save did not happen (read-only, disk full, ...); retried soon
  SavedAgain,          // a save worked again after failing
  BackupRestored,      // the player restored a backup
};
const char* ToString(SaveNoticeKind kind);

struct SaveNotice {
  SaveNoticeKind kind = SaveNoticeKind::SaveFailed;
  SaveFailure failure = SaveFailure::None;  // why, for SaveFailed
  std::string text;                         // one line naming the files involved
  std::filesystem::path file;               // the moved-aside file or the backup used
};

// One backup as the backups list shows it.
struct BackupSummary {
  int index = 0;  // 1 is the newest
  std::filesystem::path path;
  bool clean = false;  // reads without damage
  std::string problem;
  SlotInfo info;
  SaveRecords records;
};

class SaveSystem {
 public:
  // Pages of the slot copied into the next backup each frame.
  static constexpr int kCopyPagesPerFrame = 32;
  // Real seconds before a failed save is tried again.
  static constexpr double kRetrySeconds = 5;

  // `keyOf` names a component's record when it has no key of its own (its type name).
  SaveSystem(Engine& engine, std::filesystem::path slotPath,
             std::function<std::string(const SavedComponent&)> keyOf, double autoSaveSeconds = 60);
  ~SaveSystem();
  SaveSystem(const SaveSystem&) = delete;
  SaveSystem& operator=(const SaveSystem&) = delete;

  // Locks the save directory, opens the slot and reads its records (recovering a damaged
  // slot), unless `newGame` (the records start empty; the slot is only written at the next
  // save, and a damaged slot is moved aside without recovering it). False with `error`
  // when no slot can be used or another game holds the directory.
  bool Open(bool newGame, std::string& error);

  std::string KeyOf(const SavedComponent& component) const;
  // Hands each saved component of the scene (active or not) its record, if there is one,
  // before the scene starts; those that apply after enable are kept for ApplyAfterEnable,
  // called once every enable step of the scene has run.
  void ApplyTo(Scene& scene);
  void ApplyAfterEnable();
  void ApplyTo(SavedComponent& component);
  // Drops the record under `key` from the slot at the next save (a deleted world object).
  void Forget(std::string_view key) { store_.Remove(key); }

  // Gathers the record of every saved component of the engine's scenes and writes the
  // records that changed. Records of components not in the scene now stay as they were read.
  bool Save(std::string& error);
  // Makes the next save rewrite the whole slot.
  void SaveInFullNext() { store_.MarkAllChanged(); }
  const SaveStore& Store() const { return store_; }
  const std::filesystem::path& SlotPath() const { return slotPath_; }

  // The backups, newest first, each read and checked.
  std::vector<BackupSummary> Backups() const;
  // Makes backup `index` (1 = newest) the slot's content; the slot's current content is
  // kept as a backup first. The running scene still holds the old records: restart it.
  bool RestoreBackup(int index, std::string& error);

  // What happened to the saves since Open, oldest first, and the event raised for each.
  const std::vector<SaveNotice>& Notices() const { return notices_; }
  Event<const SaveNotice&>& OnNotice() { return onNotice_; }
  // Why saving fails now (None while saves work), and whether any save of this run failed.
  SaveFailure Failing() const { return failing_; }
  bool AnySaveFailed() const { return anySaveFailed_; }
  // Real seconds played, over every session of this save.
  double PlaySeconds() const { return playSeconds_; }

 private:
  void Gather(Scene& scene);
  void SaveLogged(const char* why);
  bool Recover(SlotContents salvage, bool salvaged, const std::string& damage,
               const std::filesystem::path& movedTo, std::string& error);
  bool MoveDamagedSlotAside(std::filesystem::path& movedTo, std::string& error);
  void KeepPendingCopy();
  void StartCopy();
  void Tell(SaveNotice notice);

  Engine& engine_;
  std::filesystem::path slotPath_;
  std::function<std::string(const SavedComponent&)> keyOf_;
  SaveBackups backups_;
  std::optional<SaveDirectoryLock> lock_;
  std::optional<SaveSlot> slot_;
  SaveStore store_;
  AutoSaveTimer timer_;
  double playSeconds_ = 0;
  SaveFailure failing_ = SaveFailure::None;
  bool anySaveFailed_ = false;
  std::vector<SaveNotice> notices_;
  std::vector<Ref<SavedComponent>> pendingAfterEnable_;
  Event<const SaveNotice&> onNotice_;
  Subscriptions subscriptions_;
};

}  // namespace engine
