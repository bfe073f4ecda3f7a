#pragma once
// Consuming food, drinks and potions: one item out of the inventory, its four restore
// attributes onto the vital stats, then a cooldown of real time shared by every consumable
// (the game's time scale does not hold it: consuming works the same in a paused game).

#include <set>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/inventory/item_info.h"
#include "engine/inventory/item_views.h"
#include "game/inventory/localized_item_action.h"

namespace engine::ui {
class Image;
}

namespace Keldara {

namespace Models {

class ConsumeItemModel : public engine::Component {
 public:
  float cooldownTime = 1;         // seconds of real time
  float lastItemConsumeTime = 0;  // real seconds since the start of the game
  bool consumedOnce = false;

  // No cooldown before the first consumption (the game may start less than a cooldown in).
  bool IsInCooldown() const { return consumedOnce && Elapsed() < cooldownTime; }
  // 0 right after a consumption, 1 when the cooldown ends, above 1 afterwards.
  float CooldownProgression() const;
  // Starts the cooldown and raises OnItemConsumed.
  void ItemConsumed(const engine::inventory::ItemDefinition* definition);
  float LastItemConsumeTime() const { return lastItemConsumeTime; }

  engine::Event<const engine::inventory::ItemDefinition*> OnItemConsumed;

 private:
  float Elapsed() const;
};

}  // namespace Models

// What one unit of a consumable restores. Every consumable carries all four attributes
// (0 where it restores nothing); false, naming the first one missing, when it does not.
struct ConsumableRestores {
  int health = 0;
  int mana = 0;
  int food = 0;
  int water = 0;
};
bool ReadConsumableRestores(const engine::inventory::Item& item, ConsumableRestores& out,
                            std::string& missing);

class ConsumeItemActions : public LocalizedItemAction {
 public:
  ConsumeItemActions() : LocalizedItemAction("Consume", "Key_Consume") {}

  // Not in the cooldown, the main collection of the item's inventory holds one, and the item
  // carries all four restore attributes (a consumable without them is refused with one
  // warning per definition).
  bool CanUse(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;
  void Invoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;

 private:
  bool Restores(const engine::inventory::Item& item, ConsumableRestores& out);

  std::set<const engine::inventory::ItemDefinition*> warned;
};

namespace Views {

// A module of an item view: while the consume cooldown runs, a fill image shrinks from full
// to empty; otherwise the image's object (a child of the module's object) is hidden. Shown
// on consumables only: items without the four restore attributes never show it.
class ConsumableCooldownItemView : public engine::inventory::ItemViewModule {
 public:
  engine::ui::Image* fillImage = nullptr;

  void SetValue(const engine::inventory::ItemInfo& info) override;
  void Clear() override;
  void UpdateCooldownProcess();
  bool IsAnimating() const { return animating; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine Animate();
  void ShowFill(bool shown) const;

  engine::inventory::ItemInfo shown;
  engine::RoutineHandle routine;
  engine::Subscription consumed;
  bool animating = false;
};

}  // namespace Views

}  // namespace Keldara
