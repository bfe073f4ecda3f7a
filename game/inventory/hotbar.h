#pragma once
// The hotbar: a row of quick slots on screen during play that point at items of the player's
// inventory. The slots live in one model (`HotbarViewModel`, the framework's hotbar with the
// game's refresh), so the heads-up hotbar and the one inside the inventory window show and
// save the same slots however often their pooled views are rebuilt; `HotbarItemsSaver` beside
// the model keeps which definition sits in which slot. `ActivateHotbarViewController` shows
// the hotbar in the heads-up layer, and inside the inventory window while that is open.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/inventory/item_views.h"
#include "engine/save/record.h"
#include "engine/save/saved_component.h"
#include "game/framework/controllers.h"
#include "game/framework/views.h"

namespace Keldara {

class ItemActionSetsConfig;
class ViewsRegistry;

// The framework's hotbar with its slot refresh replaced: a slot keeps its item where it is
// while that collection still holds some of it (similar items count), else takes the item's
// place anywhere in the slot's inventory, else empties.
class MyItemHotbar : public engine::inventory::ItemHotbar {
 protected:
  void RefreshItemSlotInfos() override;
};

namespace Models {

// The game's hotbar, reached through the model registry. A tap on a slot uses or equips its
// item: the first of the item's actions (`actionSets`) that consumes or equips and can be
// invoked now runs; an item with no such action (wood, ore) is left alone.
class HotbarViewModel : public MyItemHotbar {
 public:
  ItemActionSetsConfig* actionSets = nullptr;

  // Whether a use ran.
  bool UseItem(const engine::inventory::ItemInfo& info);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Subscription use;
};

}  // namespace Models

struct HotbarItemsData {
  // Per slot in order, the item definition's identifier, or -1 for an empty slot.
  std::vector<std::int64_t> itemDefinationIDs;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(HotbarItemsData, itemDefinationIDs)
};

// Saves which definition sits in which slot of `hotbar` (amounts come from the inventory).
// Its record is applied once every component is enabled, so the player's inventory holds
// its own saved items by then; a slot whose definition the inventory no longer holds stays
// empty.
class HotbarItemsSaver : public engine::SavedComponentOf<HotbarItemsData> {
 public:
  engine::inventory::ItemHotbar* hotbar = nullptr;

  std::string RecordData() const override;
  bool AppliesAfterEnable() const override { return true; }

 protected:
  void OnDataApplied() override;

 private:
  engine::inventory::Inventory* PlayerInventory() const;

  mutable engine::inventory::Inventory* playerInventory = nullptr;
};

namespace Views {

class HotbarView : public ViewBase {
 public:
  engine::inventory::ItemHotbarView* slotsContainer = nullptr;
};

// The hotbar's view, a row of cells at the bottom of its container.
IView* BuildHotbarView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

namespace Controllers {

// Shows the game's hotbar in its view; hiding unbinds it.
class HotbarViewController : public ViewControllerBase<Views::HotbarView> {
 protected:
  void Show() override;
  void Hide() override;
};

// Places the hotbar: one frame after it is enabled in the heads-up layer, inside the
// inventory window's hotbar holder while that window is shown, and back when it hides.
class ActivateHotbarViewController : public ControllerBase {
 public:
  IView* ShownView() const { return hotbarView; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine ShowNextFrame();
  void ShowHotbar(engine::GameObject* container);
  void InventoryShown();

  IView* hotbarView = nullptr;
  engine::RoutineHandle routine;
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

void RegisterHotbarTypes(engine::TypeRegistry& types);
void RegisterHotbarViews(ViewsRegistry& views);

}  // namespace Keldara
