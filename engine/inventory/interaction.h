#pragma once
// Interactables and interactors: something the player can use (a pickup, a loot box) and
// the player's side of using it.

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine::inventory {

class Inventory;
class Interactor;

class Interactable : public Component {
 public:
  // Raises OnInteract while the component is live; returns whether it did.
  bool Interact(Interactor& interactor);
  Event<Interactor&>& OnInteract() { return onInteract_; }

 private:
  Event<Interactor&> onInteract_;
};

class Interactor : public Component {
 public:
  explicit Interactor(Inventory* inventory = nullptr) : inventory_(inventory) {}

  // The inventory set here, else the one of an inventory holder on this object or above.
  Inventory* GetInventory() const;
  void SetInventory(Inventory* inventory) { inventory_ = inventory; }

  bool InteractWith(Interactable& interactable) { return interactable.Interact(*this); }

 private:
  Inventory* inventory_;
};

}  // namespace engine::inventory
