#include "engine/save/save_store.h"

#include <cmath>

namespace engine {

bool SaveStore::Load(const SaveSlot& slot, std::string& error) {
  return slot.ReadAll(records_, error);  // ReadAll assigns only on success
}

bool SaveStore::Commit(SaveSlot& slot, std::string& error) const {
  return slot.WriteAll(records_, error);
}

std::optional<std::string_view> SaveStore::Get(std::string_view key) const {
  const auto it = records_.find(key);
  if (it == records_.end()) return std::nullopt;
  return std::string_view(it->second);
}

void SaveStore::Put(std::string key, std::string text) {
  records_.insert_or_assign(std::move(key), std::move(text));
}

bool SaveStore::Remove(std::string_view key) {
  const auto it = records_.find(key);
  if (it == records_.end()) return false;
  records_.erase(it);
  return true;
}

bool AutoSaveTimer::Tick(double realDeltaSeconds) {
  if (!(interval_ > 0) || !std::isfinite(realDeltaSeconds) || realDeltaSeconds <= 0) {
    return false;
  }
  elapsed_ += realDeltaSeconds;
  if (elapsed_ < interval_) return false;
  elapsed_ = 0;
  return true;
}

}  // namespace engine
