#pragma once
// Keeps the character's hands in step with the inventory: whatever stands in slot 0 of the
// player's "EquippedWeapon" is the held item whose `itemDefinition` names its definition;
// an empty slot (or one whose item has no held form) empties the hands. Sits on the player
// beside its ItemHolder.

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::character {
class CharacterItem;
class ItemHolder;
}  // namespace engine::character

namespace Keldara {

class HeldItemSelector : public engine::Component {
 public:
  // Matches the hands to the slot now.
  void Refresh();
  // The held item below the player showing `definition`, or null.
  engine::character::CharacterItem* FindHeldItem(std::string_view definition) const;

 protected:
  void OnEnabled() override;
  void OnStarted() override;
  void OnDisabled() override;

 private:
  void Subscribe();

  engine::Subscription updates;
};

}  // namespace Keldara
