/*
 * Runs one use of a held item from trigger to completion, and keeps one item of the holder visible
 * at a time. `StartUse` sets the animator trigger and marks the item in use; the completion event,
 * the late frame check or disabling the item then ends the use through `Complete`. Animation
 * events arrive by a subscription taken on enabling and go on to the character's bus. `ItemHolder`
 * changes its index first, then the active object, and tells its listeners last.
 */
#include "engine/character/held_items.h"

#include <algorithm>

#include "engine/animation/animator.h"
#include "engine/character/character_events.h"
#include "engine/core/engine.h"

namespace engine::character {

// ---- CharacterItem ----

CharacterItem::CharacterItem() {
  ReceiveSteps(kLateFrameStep);
}

CharacterEvents* CharacterItem::Events() const {
  return CharacterEvents::Of(Object());
}

animation::Animator* CharacterItem::GetAnimator() const {
  return animator ? animator : Object().GetComponent<animation::Animator>();
}

void CharacterItem::OnEnabled() {
  if (animation::Animator* a = GetAnimator()) {
    animationEvents_ = a->OnAnimationEvent().Subscribe(
        [this](const animation::AnimationEvent& e) { Forward(e.name); });
  }
}

void CharacterItem::OnDisabled() {
  animationEvents_.Reset();
  // Put away in the middle of a swing: the swing is over and its impact never comes.
  if (inUse_) Complete();
}

bool CharacterItem::CanUse() const {
  return IsActiveAndEnabled() && !inUse_ && GetAnimator() != nullptr;
}

bool CharacterItem::StartUse() {
  if (!CanUse()) return false;
  animation::Animator* a = GetAnimator();
  if (!a->HasParameter(useTrigger)) {
    GetEngine().GetLog().Warning("CharacterItem " + Object().Path() + ": the animator has no \"" +
                                 useTrigger + "\" to use the item with");
    return false;
  }
  a->SetTrigger(useTrigger);
  inUse_ = true;
  seenUseState_ = false;
  return true;
}

// On the completion event the use is closed before the bus hears of it, so a listener there finds
// `IsInUse` already false.
void CharacterItem::Forward(std::string_view event) {
  if (event == kItemUseCompleteEvent && inUse_) {
    Complete();
  }
  if (CharacterEvents* bus = Events()) bus->Raise(event);
}

void CharacterItem::OnLateFrame() {
  // Runs beside the animator's own late step: whichever comes first, the state seen on the
  // next frame tells whether the use animation has played out.
  if (!inUse_) return;
  const animation::Animator* a = GetAnimator();
  if (!a) {
    Complete();
    return;
  }
  // The state must be seen once before its absence counts, as the animator may not have entered it
  // yet. The trigger test covers a use started while the last swing still plays: the old state
  // sets `seenUseState_`, but the waiting trigger keeps the new use open when that state ends.
  if (a->IsInState(useState)) {
    seenUseState_ = true;
  } else if (seenUseState_ && !a->IsTriggerSet(useTrigger)) {
    Complete();
  }
}

// Both flags are cleared before the event, so a handler may call `StartUse` again at once without
// having its new use wiped.
void CharacterItem::Complete() {
  inUse_ = false;
  seenUseState_ = false;
  onUseComplete_.Invoke();
}

// ---- ItemHolder ----

CharacterItem* ItemHolder::EquippedItem() const {
  if (equippedIndex < 0 || equippedIndex >= static_cast<int>(items.size())) return nullptr;
  CharacterItem* item = items[static_cast<std::size_t>(equippedIndex)];
  return item && !item->IsDestroyed() ? item : nullptr;
}

void ItemHolder::OnStarted() {
  ShowOnly(EquippedItem());
}

bool ItemHolder::Equip(CharacterItem* item) {
  if (!item) return false;
  bool below = false;
  // The walk starts at the item's own object, so an item on the holder's object passes too.
  for (const GameObject* o = &item->Object(); o; o = o->Parent()) below = below || o == &Object();
  if (!below) return false;
  auto it = std::find(items.begin(), items.end(), item);
  if (it == items.end()) it = items.insert(items.end(), item);
  const int index = static_cast<int>(it - items.begin());
  // Equipping the item already in hand succeeds without raising the change event. With two items
  // and index 0, a new third item is appended and gets index 2.
  if (index == equippedIndex) return true;
  equippedIndex = index;
  ShowOnly(item);
  onEquippedItemChanged_.Invoke(item);
  return true;
}

bool ItemHolder::EquipIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  return Equip(items[static_cast<std::size_t>(index)]);
}

void ItemHolder::Unequip() {
  if (equippedIndex < 0) return;
  equippedIndex = -1;
  ShowOnly(nullptr);
  onEquippedItemChanged_.Invoke(nullptr);
}

bool ItemHolder::UseEquipped() {
  CharacterItem* item = EquippedItem();
  return item && item->StartUse();
}

// Null matches no live item, so `Unequip` hides them all this way.
void ItemHolder::ShowOnly(const CharacterItem* item) {
  for (CharacterItem* each : items) {
    if (each && !each->IsDestroyed()) each->Object().SetActive(each == item);
  }
}

}  // namespace engine::character
