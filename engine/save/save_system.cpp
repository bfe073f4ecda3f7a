/*
 * Moves saved state between live components, the record store and the slot file, and keeps backups
 * of earlier saves. Opening takes the directory lock, then loads the slot or recovers from a
 * damaged one; applying hands the stored texts to components, and saving gathers them back and
 * commits the differences. After a commit that leaves records in the slot, a background copy of it
 * starts, advances a few pages per frame and must be finished before the next write. Failures and
 * recoveries are told as notices, which are logged, stored and passed to listeners.
 */
#include "engine/save/save_system.h"

#include <cmath>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

// The newest backup that reads without damage.
std::optional<std::pair<fs::path, SlotContents>> NewestCleanBackup(const SaveBackups& backups,
                                                                   Log& log) {
  for (const auto& entry : backups.List()) {
    SlotContents contents;
    std::string error;
    if (SaveSlot::ReadFile(entry.path, contents, error) && contents.Clean()) {
      return std::make_pair(entry.path, std::move(contents));
    }
    // An empty error here means the file could be read but failed its record checks.
    log.Warning("backup " + Quoted(entry.path) + " does not read clean: " +
                (error.empty() ? "some of its records are damaged" : error));
  }
  return std::nullopt;
}

}  // namespace

const char* ToString(SaveNoticeKind kind) {
  switch (kind) {
    case SaveNoticeKind::MovedAside:
      return "MovedAside";
    case SaveNoticeKind::RestoredFromBackup:
      return "RestoredFromBackup";
    case SaveNoticeKind::RecordsLost:
      return "RecordsLost";
    case SaveNoticeKind::NewGameAfterDamage:
      return "NewGameAfterDamage";
    case SaveNoticeKind::SaveFailed:
      return "SaveFailed";
    case SaveNoticeKind::SavedAgain:
      return "SavedAgain";
    case SaveNoticeKind::BackupRestored:
      return "BackupRestored";
  }
  return "?";
}

// The parameter is moved into slotPath_ and backups_ is then built from that member, so slotPath_
// has to be declared before backups_. Nothing is opened here: until a slot is open, the subscribed
// saves do nothing and no play time is counted.
SaveSystem::SaveSystem(Engine& engine, fs::path slotPath,
                       std::function<std::string(const SavedComponent&)> keyOf,
                       double autoSaveSeconds)
    : engine_(engine),
      slotPath_(std::move(slotPath)),
      keyOf_(std::move(keyOf)),
      backups_(slotPath_),
      timer_(autoSaveSeconds) {
  subscriptions_ += engine_.OnAfterFrame().Subscribe([this] {
    const double real = engine_.GetTime().unscaledDeltaTime;
    if (slot_ && std::isfinite(real) && real > 0) playSeconds_ += real;
    if (slot_ && slot_->Copying()) slot_->StepCopy(kCopyPagesPerFrame);
    if (timer_.Tick(real)) SaveLogged("interval");
  });
  subscriptions_ += engine_.OnPause().Subscribe([this](bool paused) {
    if (paused) SaveLogged("pause");
  });
  subscriptions_ += engine_.OnQuit().Subscribe([this] { SaveLogged("quit"); });
  // The first system registered stays the service; the destructor removes the entry only when it
  // is this object.
  if (!engine_.GetServices().Find<SaveSystem>()) engine_.GetServices().Add<SaveSystem>(*this);
}

SaveSystem::~SaveSystem() {
  if (engine_.GetServices().Find<SaveSystem>() == this) engine_.GetServices().Remove<SaveSystem>();
}

void SaveSystem::Tell(SaveNotice notice) {
  Log& log = engine_.GetLog();
  if (notice.kind == SaveNoticeKind::SavedAgain || notice.kind == SaveNoticeKind::BackupRestored) {
    log.Info(notice.text);
  } else {
    log.Error(notice.text);
  }
  notices_.push_back(std::move(notice));
  onNotice_.Invoke(notices_.back());
}

// Returns true with a slot open and the store filled, ready for components to be applied. The lock
// is taken before the slot is touched and is kept, so a second call reuses it.
bool SaveSystem::Open(bool newGame, std::string& error) {
  if (!lock_) {
    lock_ = SaveDirectoryLock::Acquire(slotPath_.parent_path(), error);
    if (!lock_) return false;
  }
  slot_ = SaveSlot::Open(slotPath_, engine_.GetLog(), engine_.Clock(), error);
  if (!slot_) return false;
  const std::optional<fs::path> movedTo = slot_->MovedAsideTo();
  if (movedTo) backups_.PruneMovedAside(engine_.GetLog());
  if (newGame) {
    if (movedTo) {
      Tell({SaveNoticeKind::MovedAside, SaveFailure::None,
            "the save " + Quoted(slotPath_) + " was unusable (" + slot_->Damage() +
                "); moved it to " + Quoted(*movedTo) + "; a new game starts",
            *movedTo});
    }
    // The reset asks for a full write, so the first save of the new game replaces every old row.
    // Until then the old save is still in the slot, and the copy started here can keep it as a
    // backup.
    store_.Reset({});
    StartCopy();
    return true;
  }
  // A file that could not be opened as a slot may still be readable, so its records are tried
  // before falling back to a backup.
  if (movedTo) {
    SlotContents salvage;
    std::string readError;
    const bool salvaged = SaveSlot::ReadFile(*movedTo, salvage, readError);
    return Recover(std::move(salvage), salvaged, slot_->Damage(), *movedTo, error);
  }
  SlotContents contents;
  std::string readError;
  const bool read = slot_->Read(contents, readError);
  if (read && contents.Clean()) {
    playSeconds_ = contents.info.playSeconds;
    // An older format is passed on as a full write, since its rows cannot be updated singly.
    store_.Reset(std::move(contents.records), slot_->NeedsFullWrite());
    StartCopy();
    return true;
  }
  std::string damage = readError;
  if (read) {
    damage = !contents.damaged.empty()
                 ? std::to_string(contents.damaged.size()) + " records fail their checksum"
                 : "records are missing from it";
  }
  fs::path moved;
  if (!MoveDamagedSlotAside(moved, error)) return false;
  return Recover(std::move(contents), read, damage, moved, error);
}

// Leaves slot_ holding a new empty slot at the same path. If the move fails, slot_ stays empty, so
// later saves cannot overwrite the damaged file.
bool SaveSystem::MoveDamagedSlotAside(fs::path& movedTo, std::string& error) {
  slot_.reset();  // let go of the file before moving it
  std::string moveError;
  const auto target = MoveSlotAside(slotPath_, engine_.Clock().NowTicks(), moveError);
  if (!target) {
    error = "the save " + Quoted(slotPath_) +
            " is damaged and could not be moved aside, so it is left alone: " + moveError;
    engine_.GetLog().Error(error);
    return false;
  }
  movedTo = *target;
  backups_.PruneMovedAside(engine_.GetLog());
  slot_ = SaveSlot::Open(slotPath_, engine_.GetLog(), engine_.Clock(), error);
  return slot_.has_value();
}

// Picks the best source in order: the moved file if all its records check out, then its good
// records filled up from a clean backup, then its good records alone, then nothing. The choice is
// committed to the new slot before anyone is told, so a failed commit gives no notice.
bool SaveSystem::Recover(SlotContents salvage, bool salvaged, const std::string& damage,
                         const fs::path& movedTo, std::string& error) {
  const std::string head = "the save " + Quoted(slotPath_) + " was damaged (" + damage +
                           "); moved it to " + Quoted(movedTo) + "; ";
  SaveRecords records;
  SaveNotice notice;
  notice.file = movedTo;
  if (salvaged && salvage.Clean()) {
    // Unusable only for writing (a read-only header): every record checks out.
    records = std::move(salvage.records);
    playSeconds_ = salvage.info.playSeconds;
    notice.kind = SaveNoticeKind::MovedAside;
    notice.text = head + "every record in it was intact and is kept";
  } else if (auto backup = NewestCleanBackup(backups_, engine_.GetLog())) {
    auto& [backupPath, contents] = *backup;
    records = salvaged ? std::move(salvage.records) : SaveRecords{};
    std::size_t taken = 0;
    // A damaged row may have been any key: every record the slot lacks comes from the backup.
    for (auto& [key, text] : contents.records) {
      // emplace leaves existing keys alone, so the slot's own records win over the backup's. With
      // 8 good records and a backup holding those keys and 2 more, the result has 10 and `taken`
      // is 2.
      if (records.emplace(key, std::move(text)).second) ++taken;
    }
    playSeconds_ = std::max(salvaged ? salvage.info.playSeconds : 0.0, contents.info.playSeconds);
    notice.kind = SaveNoticeKind::RestoredFromBackup;
    notice.file = backupPath;
    notice.text = head +
                  (salvaged ? std::to_string(taken) + " records restored from the backup "
                            : "restored the backup ") +
                  Quoted(backupPath);
  } else if (salvaged && !salvage.records.empty()) {
    records = std::move(salvage.records);
    playSeconds_ = salvage.info.playSeconds;
    notice.kind = SaveNoticeKind::RecordsLost;
    notice.text = head + "no backup reads clean; " + std::to_string(salvage.damaged.size()) +
                  " damaged records are lost, the rest is kept";
  } else {
    notice.kind = SaveNoticeKind::NewGameAfterDamage;
    notice.text = head + "no backup reads clean; a new game starts";
  }
  // Written at once: a crash before the first save must not find an empty slot.
  store_.Reset(std::move(records));
  slot_->SetWriteInfo(engine_.Clock().NowTicks(), playSeconds_);
  if (!store_.Commit(*slot_, error)) return false;
  Tell(std::move(notice));
  StartCopy();
  return true;
}

// The component's own key wins over the key function. An empty result means the component is
// neither applied nor gathered.
std::string SaveSystem::KeyOf(const SavedComponent& component) const {
  if (!component.Key().empty()) return component.Key();
  return keyOf_ ? keyOf_(component) : std::string();
}

// Applies the stored records to the scene's components, but queues those that must wait for
// ApplyAfterEnable.
void SaveSystem::ApplyTo(Scene& scene) {
  for (SavedComponent* c : scene.FindComponents<SavedComponent>(true)) {
    if (c->AppliesAfterEnable()) {
      pendingAfterEnable_.push_back(c->Handle<SavedComponent>());
    } else {
      ApplyTo(*c);
    }
  }
}

void SaveSystem::ApplyAfterEnable() {
  // Held by handle: the scene's start may have moved them (models go to the persistent
  // scene) or removed them.
  for (const Ref<SavedComponent>& c : std::exchange(pendingAfterEnable_, {})) {
    if (SavedComponent* component = c.Get()) ApplyTo(*component);
  }
}

void SaveSystem::ApplyTo(SavedComponent& component) {
  const std::string key = KeyOf(component);
  if (key.empty()) return;
  if (component.Key().empty()) component.SetKey(key);  // so its reports name the record
  // A component without a record keeps the state it already has.
  if (const auto text = store_.Get(key)) component.ApplyData(*text);
}

void SaveSystem::Gather(Scene& scene) {
  for (SavedComponent* c : scene.FindComponents<SavedComponent>(true)) {
    // An object on its way out (a picked-up world object) has dropped its records already.
    if (c->Object().IsPendingDestroy()) continue;
    const std::string key = KeyOf(*c);
    // Put ignores text equal to what is held, so gathering every component stages only real
    // differences. Records of components in neither gathered scene stay in the store untouched.
    if (!key.empty()) store_.Put(key, c->RecordData());
  }
}

// A failure here is only a warning, because the save itself is already committed.
void SaveSystem::StartCopy() {
  if (!slot_ || slot_->Empty()) return;  // nothing committed to keep
  std::string error;
  if (!slot_->BeginCopy(backups_.PendingPath(), error)) {
    engine_.GetLog().Warning("cannot start the backup of the save: " + error);
  }
}

// Must run before the slot is written, and needs an open slot. It finishes whatever pages the
// frames have not copied yet; with no copy under way it does nothing.
void SaveSystem::KeepPendingCopy() {
  std::string error;
  const auto copy = slot_->FinishCopy(error);
  if (copy) {
    if (!backups_.Adopt(*copy, error)) engine_.GetLog().Warning("cannot keep the backup: " + error);
  } else if (!error.empty()) {
    engine_.GetLog().Warning("cannot back up the save: " + error);
  }
}

// Gathers, then returns early when nothing differs, leaving the slot and any running copy alone.
// Otherwise the copy of the previous save is finished first, as the commit would change the pages
// it reads.
bool SaveSystem::Save(std::string& error) {
  if (!slot_) {
    error = "no save slot is open";
    return false;
  }
  Gather(engine_.PersistentScene());
  if (Scene* active = engine_.ActiveScene()) Gather(*active);
  timer_.Reset();
  if (!store_.HasChanges()) return true;
  KeepPendingCopy();
  slot_->SetWriteInfo(engine_.Clock().NowTicks(), playSeconds_);
  if (!store_.Commit(*slot_, error)) {
    const SaveFailure failure = slot_->LastFailure();
    anySaveFailed_ = true;
    timer_.DueWithin(kRetrySeconds);
    // Retries that fail for the same reason stay quiet: DiskFull, DiskFull, Locked gives two
    // notices, not three. The first success afterwards tells that saving works again.
    if (failure != failing_) {
      failing_ = failure;
      Tell({SaveNoticeKind::SaveFailed, failure,
            std::string("the game could not be saved (") + engine::ToString(failure) +
                "); trying again: " + error,
            slotPath_});
    }
    return false;
  }
  if (failing_ != SaveFailure::None) {
    failing_ = SaveFailure::None;
    Tell({SaveNoticeKind::SavedAgain, SaveFailure::None, "the game is saved again", slotPath_});
  }
  StartCopy();
  return true;
}

void SaveSystem::SaveLogged(const char* why) {
  if (!slot_) return;
  std::string error;
  if (!Save(error))
    engine_.GetLog().Error(std::string("Saving the game (") + why + ") failed: " + error);
}

std::vector<BackupSummary> SaveSystem::Backups() const {
  std::vector<BackupSummary> result;
  int index = 0;
  for (const auto& entry : backups_.List()) {
    BackupSummary summary;
    // Numbered from 1 in list order, the same index RestoreBackup takes. Unreadable backups keep
    // their number and carry a problem text. Each call reads every backup in full.
    summary.index = ++index;
    summary.path = entry.path;
    SlotContents contents;
    if (SaveSlot::ReadFile(entry.path, contents, summary.problem)) {
      summary.clean = contents.Clean();
      if (!summary.clean) summary.problem = "some of its records are damaged";
      summary.info = contents.info;
      summary.records = std::move(contents.records);
    }
    result.push_back(std::move(summary));
  }
  return result;
}

bool SaveSystem::RestoreBackup(int index, std::string& error) {
  if (!slot_) {
    error = "no save slot is open";
    return false;
  }
  const auto entries = backups_.List();
  if (index < 1 || static_cast<std::size_t>(index) > entries.size()) {
    error = "there is no backup " + std::to_string(index) + " (there are " +
            std::to_string(entries.size()) + ")";
    return false;
  }
  const fs::path path = entries[static_cast<std::size_t>(index) - 1].path;
  // Read fully into memory and checked before the current save is added to the backups, so changes
  // to that set cannot affect what is restored.
  SlotContents contents;
  if (!SaveSlot::ReadFile(path, contents, error)) return false;
  if (!contents.Clean()) {
    error = "backup " + Quoted(path) + " is damaged; it is not restored";
    return false;
  }
  // What the slot holds now becomes the newest backup, so a restore can be undone.
  if (!slot_->Copying()) StartCopy();
  KeepPendingCopy();
  // Replaces the held records, including unsaved changes, and asks for a full write so that rows
  // the backup lacks leave the slot too. Live components are not updated here.
  store_.Reset(std::move(contents.records));
  playSeconds_ = contents.info.playSeconds;
  slot_->SetWriteInfo(engine_.Clock().NowTicks(), playSeconds_);
  if (!store_.Commit(*slot_, error)) return false;
  Tell({SaveNoticeKind::BackupRestored, SaveFailure::None,
        "restored the backup " + Quoted(path) + " into " + Quoted(slotPath_), path});
  StartCopy();
  return true;
}

}  // namespace engine
