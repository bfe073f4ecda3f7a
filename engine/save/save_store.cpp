/*
 * Tracks which records differ from the slot, so that a commit can write just those rows. Putting
 * or removing a record edits the map in memory and stages its key as changed or removed, never
 * both; a commit turns the staged keys into one slot write. The timer at the end is independent
 * and only counts seconds.
 */
#include "engine/save/save_store.h"

#include <cmath>
#include <vector>

namespace engine {

bool SaveStore::Load(const SaveSlot& slot, std::string& error) {
  SaveRecords records;
  if (!slot.ReadAll(records, error)) return false;
  records_ = std::move(records);
  changed_.clear();
  removed_.clear();
  full_ = slot.NeedsFullWrite();
  return true;
}

void SaveStore::Reset(SaveRecords records, bool fullWrite) {
  records_ = std::move(records);
  changed_.clear();
  removed_.clear();
  full_ = fullWrite;
}

bool SaveStore::Commit(SaveSlot& slot, std::string& error) {
  if (!HasChanges()) return true;
  if (full_ || slot.NeedsFullWrite()) {
    if (!slot.WriteAll(records_, error)) return false;
  } else {
    SaveRecords changed;
    for (const auto& key : changed_) {
      if (const auto it = records_.find(key); it != records_.end()) changed.emplace(*it);
    }
    const std::vector<std::string> removed(removed_.begin(), removed_.end());
    if (!slot.WriteChanges(changed, removed, records_.size(), error)) return false;
  }
  // Reached only after a successful write. A failed one returns above with the staged keys intact,
  // so the next commit tries them again.
  changed_.clear();
  removed_.clear();
  full_ = false;
  return true;
}

std::optional<std::string_view> SaveStore::Get(std::string_view key) const {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  return std::string_view(it->second);
}

void SaveStore::Put(std::string key, std::string text) {
  const auto it = records_.find(key);
  if (it != records_.end() && it->second == text) return;
  if (const auto gone = removed_.find(key); gone != removed_.end()) removed_.erase(gone);
  changed_.insert(key);
  records_.insert_or_assign(std::move(key), std::move(text));
}

bool SaveStore::Remove(std::string_view key) {
  const auto it = records_.find(key);
  if (it == records_.end()) return false;
  if (const auto staged = changed_.find(key); staged != changed_.end()) changed_.erase(staged);
  removed_.emplace(key);
  records_.erase(it);
  return true;
}

void SaveStore::Clear() {
  for (const auto& [key, text] : records_) removed_.insert(key);
  records_.clear();
  changed_.clear();
}

bool AutoSaveTimer::Tick(double realDeltaSeconds) {
  // The negated test also refuses a NaN interval.
  if (!(interval_ > 0) || !std::isfinite(realDeltaSeconds) || realDeltaSeconds <= 0) {
    return false;
  }
  elapsed_ += realDeltaSeconds;
  if (elapsed_ < interval_) return false;
  elapsed_ = 0;
  return true;
}

void AutoSaveTimer::DueWithin(double seconds) {
  // With an interval of 300 and 10 seconds asked for, 40 elapsed becomes 290, while 295 stays
  // because that save is due even sooner.
  if (interval_ > 0 && seconds < interval_) elapsed_ = std::max(elapsed_, interval_ - seconds);
}

}  // namespace engine
