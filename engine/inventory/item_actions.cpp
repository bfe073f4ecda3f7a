/*
 * Decides which actions a player gets for a selected item and runs them. A query looks up the set
 * for the item's category, then asks its actions in order whether they can be invoked,
 * initialising late ones on the way. The returned action pointers are not owning: they stay valid
 * only while the sets hold those actions.
 */
#include "engine/inventory/item_actions.h"

#include <algorithm>

namespace engine::inventory {

void ItemAction::SetName(std::string name) {
  if (name == name_) return;
  name_ = std::move(name);
  onNameChanged_.Invoke();
}

void ItemAction::Initialize(bool /*force*/) {
  initialized_ = true;
}

// The old reason is cleared only once CanInvoke has passed, so a call stopped there leaves the
// earlier RefusedReason standing. Success is read from the empty reason, so an Invoke that backs
// out must pass Refuse some text.
bool ItemAction::TryInvoke(const ItemInfo& info, ItemUser* user) {
  if (!CanInvoke(info, user)) return false;
  refused_.clear();
  Invoke(info, user);
  return refused_.empty();
}

void ItemActionSet::Add(std::shared_ptr<ItemAction> action) {
  if (action != nullptr) actions_.push_back(std::move(action));
}

void ItemActionSet::Initialize(bool force) {
  for (const auto& action : actions_) {
    if (force || !action->IsInitialized()) action->Initialize(force);
  }
}

std::vector<ItemAction*> ItemActionSet::InvokableActions(const ItemInfo& info,
                                                         ItemUser* user) const {
  std::vector<ItemAction*> result;
  if (info.IsEmpty()) return result;
  for (const auto& action : actions_) {
    if (!action->IsInitialized()) action->Initialize(false);
    if (action->CanInvoke(info, user)) result.push_back(action.get());
  }
  return result;
}

void ItemActionSets::Assign(const ItemCategory& category, std::shared_ptr<ItemActionSet> set) {
  for (auto& [c, s] : sets_) {
    if (c == &category) {
      s = std::move(set);
      return;
    }
  }
  sets_.emplace_back(&category, std::move(set));
}

const ItemActionSet* ItemActionSets::FindSet(const ItemCategory* category) const {
  // Breadth first, so a category's own parents win over its grandparents.
  std::vector<const ItemCategory*> level;
  if (category != nullptr) level.push_back(category);
  std::vector<const ItemCategory*> seen;
  while (!level.empty()) {
    for (const auto* c : level) {
      for (const auto& [assigned, set] : sets_) {
        // A category assigned a null set counts as unassigned, and the search goes on to its
        // parents.
        if (assigned == c && set != nullptr) return set.get();
      }
    }
    std::vector<const ItemCategory*> next;
    for (const auto* c : level) {
      seen.push_back(c);
      for (const auto* p : c->Parents()) {
        // Skipping categories already visited ends the walk even if parent links form a loop.
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) next.push_back(p);
      }
    }
    level = std::move(next);
  }
  return default_.get();
}

std::vector<ItemAction*> ItemActionSets::InvokableActions(const ItemInfo& info,
                                                          ItemUser* user) const {
  if (info.IsEmpty()) return {};
  const auto* set = FindSet(*info.item);
  return set != nullptr ? set->InvokableActions(info, user) : std::vector<ItemAction*>{};
}

}  // namespace engine::inventory
