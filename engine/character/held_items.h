#pragma once
// Items in the character's hand. A `CharacterItem` sits on the object of a held item (below
// the first-person camera) with the animator of its hands; using it plays its use animation,
// and every named event of that animation ("OnAnimatorItemUse" at the moment of impact) is
// raised on the character's event bus, where the game's item components listen. The use
// lasts until the animation leaves its use state (or raises "OnAnimatorItemUseComplete").
//
// The `ItemHolder` on the character knows its items and which one is in hand: only that
// one's object is active.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::animation {
class Animator;
}

namespace engine::character {

class CharacterEvents;

inline constexpr std::string_view kItemUseEvent = "OnAnimatorItemUse";
inline constexpr std::string_view kItemUseCompleteEvent = "OnAnimatorItemUseComplete";

class CharacterItem final : public Component {
 public:
  // The inventory's definition of the item shown (what the game's item components read).
  std::string itemDefinition;
  std::string useTrigger = "Use";           // animator trigger that starts the use animation
  std::string useState = "Use";             // animator state of the use animation
  animation::Animator* animator = nullptr;  // null: the animator on this object

  CharacterItem();

  const std::string& ItemDefinition() const { return itemDefinition; }
  // The character's event bus above the item, or null.
  CharacterEvents* Events() const;

  // Whether a use may start now: the item is live, has an animator and is not in use.
  bool CanUse() const;
  // Plays the use animation; false (and nothing happens) when it cannot.
  bool StartUse();
  bool IsInUse() const { return inUse_; }

  Event<>& OnUseComplete() { return onUseComplete_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnLateFrame() override;

 private:
  animation::Animator* GetAnimator() const;
  void Forward(std::string_view event);
  void Complete();

  Subscription animationEvents_;
  Event<> onUseComplete_;
  bool inUse_ = false;
  bool seenUseState_ = false;
};

class ItemHolder final : public Component {
 public:
  std::vector<CharacterItem*> items;
  int equippedIndex = -1;  // -1: empty hands

  CharacterItem* EquippedItem() const;
  // Puts the item in hand (it need not be in `items`; it is added). False for null or an
  // item that is not below the character.
  bool Equip(CharacterItem* item);
  bool EquipIndex(int index);
  void Unequip();
  // Uses the item in hand; false without one or while it is in use.
  bool UseEquipped();

  Event<CharacterItem*>& OnEquippedItemChanged() { return onEquippedItemChanged_; }

 protected:
  void OnStarted() override;

 private:
  void ShowOnly(const CharacterItem* item);

  Event<CharacterItem*> onEquippedItemChanged_;
};

}  // namespace engine::character
