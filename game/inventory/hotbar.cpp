/*
 * Keeps the hotbar's slots in step with the inventory, uses the items in them, saves them and puts
 * the bar on screen. HotbarViewModel holds the slots, HotbarItemsSaver writes and restores their
 * item definitions, and HotbarViewController binds the view's slots to the model while it is
 * shown. ActivateHotbarViewController decides where the bar sits: in its own layer, or inside the
 * player's inventory window while that is open. The player's inventory may turn up late, so the
 * model, the saver and the view controller each set it when it is still unset.
 */
#include "game/inventory/hotbar.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/ui/view_builder.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/inventory/consume_item.h"
#include "game/inventory/equip_item_actions.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_cells.h"
#include "game/inventory/item_user.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/player_inventory_view.h"

namespace Keldara {

namespace inv = engine::inventory;

// ---- MyItemHotbar ----

void MyItemHotbar::RefreshItemSlotInfos() {
  // Taken by reference, as the loop rewrites the slots in place.
  for (inv::ItemInfo& info : SlotInfos()) {
    if (info.IsEmpty()) continue;  // empty slots are left alone
    if (info.collection) {
      const int amount = info.collection->GetItemAmount(*info.item);
      // Still in the collection the slot points to, so only the count is renewed: a slot showing 5
      // after two were consumed becomes 3. At 0 the whole inventory is searched instead, and an
      // empty result empties the slot.
      if (amount > 0) {
        info = inv::ItemInfo(amount, info);
        continue;
      }
    }
    // Moved (into the hand, back from it) or used up where it was.
    info = info.inventory ? info.inventory->GetItemInfo(*info.item) : inv::ItemInfo();
  }
}

// ---- HotbarViewModel ----

namespace Models {

namespace {

// The actions a tap on the hotbar may run: using or equipping, never dropping or moving.
bool UsesOrEquips(const LocalizedItemAction* action) {
  // The casts also accept derived classes. A new kind of action stays out of reach of a tap until
  // it is listed here.
  return dynamic_cast<const ConsumeItemActions*>(action) ||
         dynamic_cast<const LocalizedCharacterEquipUnequipItemAction*>(action) ||
         dynamic_cast<const ArmorEquipUnequipItemAction*>(action);
}

}  // namespace

// Runs the first permitted action, in the order of the action set, whose TryInvoke succeeds, so at
// most one takes effect per tap. A refusal passes on to the next action; false means that nothing
// was done.
bool HotbarViewModel::UseItem(const inv::ItemInfo& info) {
  if (info.IsEmpty() || !actionSets) return false;
  ItemUserComponent* user = FindPlayerItemUser();
  for (LocalizedItemAction* action : actionSets->ActionsFor(*info.item)) {
    if (!UsesOrEquips(action)) continue;
    if (!action->IsInitialized()) action->Initialize(false);
    if (action->TryInvoke(info, user)) return true;
  }
  return false;
}

void HotbarViewModel::OnEnabled() {
  MyItemHotbar::OnEnabled();
  use = OnUse.Subscribe([this](const inv::ItemInfo& info) { UseItem(info); });
  // An inventory that is already set is kept. If the player does not exist yet the model stays
  // without one, and HotbarViewController::Show or the saver fills it in later.
  if (!GetInventory()) {
    if (inv::Inventory* player = FindPlayerInventory()) SetInventory(player);
  }
}

void HotbarViewModel::OnDisabled() {
  use.Reset();
  MyItemHotbar::OnDisabled();
}

}  // namespace Models

// ---- HotbarItemsSaver ----

inv::Inventory* HotbarItemsSaver::PlayerInventory() const {
  // Looked up once and then remembered; a failed search is repeated at the next call.
  if (!playerInventory) playerInventory = FindPlayerInventory();
  return playerInventory;
}

// Writes one entry per slot, the position in the list being the slot number and -1 marking an
// empty slot: definition 7, nothing, definition 12 gives 7, -1, 12. The gaps must be kept, or
// later items would return to the wrong slots. Amounts are not stored; restoring reads them from
// the inventory.
std::string HotbarItemsSaver::RecordData() const {
  HotbarItemsData record;
  const int slots = hotbar ? hotbar->SlotCount() : 0;
  for (int i = 0; i < slots; ++i) {
    const inv::ItemInfo& info = hotbar->SlotInfo(i);
    const inv::ItemDefinition* definition = info.IsEmpty() ? nullptr : info.item->Definition();
    record.itemDefinationIDs.push_back(definition ? std::int64_t{definition->Id()} : -1);
  }
  return engine::RecordText(record);
}

void HotbarItemsSaver::OnDataApplied() {
  if (!hotbar) {
    GetEngine().GetLog().Error("HotbarItemsSaver of \"" + Object().Path() + "\" has no hotbar");
    return;
  }
  inv::Inventory* inventory = PlayerInventory();
  const auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  if (!inventory || !registry) {
    GetEngine().GetLog().Error("Saved record \"" + Key() +
                               "\": there is no player inventory to find the hotbar's items in");
    return;
  }
  // Comes before the slots are filled, so that SetItem works on a hotbar that has its inventory.
  if (!hotbar->GetInventory()) hotbar->SetInventory(inventory);
  const auto& ids = data_.itemDefinationIDs;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ids[i] < 0) continue;
    // The record's ids are wider than a DefinitionId may be. A value beyond its maximum could turn
    // into another item's id in the cast, so it is treated as unknown without a lookup.
    const inv::ItemDefinition* definition =
        ids[i] <= std::numeric_limits<inv::DefinitionId>::max()
            ? registry->FindDefinition(static_cast<inv::DefinitionId>(ids[i]))
            : nullptr;
    if (!definition) {
      GetEngine().GetLog().Warning("Saved record \"" + Key() + "\": slot " + std::to_string(i) +
                                   " names the unknown item definition " + std::to_string(ids[i]) +
                                   "; the slot stays empty");
      continue;
    }
    // The record names only the definition, so the inventory supplies the actual item and its
    // amount. An item the player no longer has leaves the slot untouched.
    const inv::ItemInfo info = inventory->GetItemInfo(*definition, false);
    if (!info.IsEmpty()) hotbar->SetItem(static_cast<int>(i), info);
  }
}

// ---- HotbarView ----

namespace Views {

IView* BuildHotbarView(engine::Scene& scene, engine::GameObject* parent) {
  namespace ui = engine::ui;
  constexpr int kSlots = 8;
  constexpr float kCell = 110;
  constexpr float kSpacing = 10;
  constexpr float kPadding = 14;
  engine::GameObject* root = scene.CreateObject("HotbarView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* view = root->AddComponent<HotbarView>();
  // Eight cells, seven gaps and the padding on both sides: 880 + 70 + 28 = 978. The panel's height
  // is 110 + 28 = 138.
  const float width = kSlots * kCell + (kSlots - 1) * kSpacing + 2 * kPadding;
  ui::Image& panel = ui::CreateImage(
      *root, "Panel",
      ui::RectLayout::At(ui::Anchor::Bottom, {0, 16}, {width, kCell + 2 * kPadding}),
      ui::Color{0.12F, 0.13F, 0.16F, 0.55F}, "panel");
  // The same padding taken off all round leaves 950 by 110, exactly the room for one row of eight
  // cells. Changing it in one place only would misalign the grid.
  engine::GameObject& grid = ui::CreateRect(
      panel.Object(), "Slots", ui::RectLayout::Fill(kPadding, kPadding, kPadding, kPadding));
  auto* slots = root->AddComponent<inv::ItemHotbarView>();
  slots->slots = BuildItemGrid(grid, kSlots, kSlots, kCell, kSpacing);
  view->slotsContainer = slots;
  return view;
}

}  // namespace Views

// ---- controllers ----

namespace Controllers {

// Without a model the view still appears, but with its slots unbound. The inventory is set before
// binding, so the slots have their source when they first read the model.
void HotbarViewController::Show() {
  Models::HotbarViewModel* model = ModelsHolder::Get(&ModelsHolder::hotbarViewModel);
  if (!model) {
    GetEngine().GetLog().Error("There is no hotbar model for the hotbar view");
    return;
  }
  if (!model->GetInventory()) model->SetInventory(FindPlayerInventory());
  if (View->slotsContainer) View->slotsContainer->Bind(model);
}

// Views go back to a pool after hiding, so the slots are detached here; otherwise a pooled view
// would stay bound to the model.
void HotbarViewController::Hide() {
  if (View && View->slotsContainer) View->slotsContainer->Bind(nullptr);
}

// Follows the inventory window: once it has finished showing, the hotbar moves into it, and once
// it has finished hiding, the hotbar returns to its layer.
void ActivateHotbarViewController::OnEnabled() {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) {
    GetEngine().GetLog().Error("There is no views system to show the hotbar");
    return;
  }
  engine::Action<> shown([this] { InventoryShown(); });
  engine::Action<> hidden([this] { ShowHotbar(nullptr); });
  views->OnEndShow().AddListener(ViewConfigID::PlayerInventory, shown);
  views->OnEndHide().AddListener(ViewConfigID::PlayerInventory, hidden);
  // The views system may go first when the scene is torn down: a handle, not a pointer.
  const engine::Ref<ViewsSystem> system = views->Handle<ViewsSystem>();
  // The closure keeps a copy of the action that was added, so that the removal names the same
  // listener.
  subscriptions += engine::Subscription([system, shown] {
    if (ViewsSystem* v = system.Get())
      v->OnEndShow().RemoveListener(ViewConfigID::PlayerInventory, shown);
  });
  subscriptions += engine::Subscription([system, hidden] {
    if (ViewsSystem* v = system.Get())
      v->OnEndHide().RemoveListener(ViewConfigID::PlayerInventory, hidden);
  });
  // The handle is kept so that being disabled within this first frame cancels the pending show.
  routine = StartRoutine(ShowNextFrame());
}

// Listeners and the pending routine go first, so neither can bring the hotbar back after it is
// hidden. The pointer is cleared even when the views system is gone, since a later enable must not
// hide a stale view.
void ActivateHotbarViewController::OnDisabled() {
  subscriptions.Clear();
  StopRoutine(routine);
  if (ViewsSystem* views = ViewsSystem::Instance(); views && hotbarView) views->Hide(hotbarView);
  hotbarView = nullptr;
}

engine::Routine ActivateHotbarViewController::ShowNextFrame() {
  co_await engine::NextFrame{};
  ShowHotbar(nullptr);
}

// Moving the bar means hiding the current view and showing another under the new container; null
// stands for the layer. The old view returns to its pool only after it has hidden, so two hotbar
// views can exist for a moment. A failed show stores null, and the next call then has nothing to
// hide.
void ActivateHotbarViewController::ShowHotbar(engine::GameObject* container) {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) return;
  if (hotbarView) views->Hide(hotbarView);
  hotbarView = views->Show(ViewConfigID::Hotbar, container);
}

void ActivateHotbarViewController::InventoryShown() {
  ViewsSystem* views = ViewsSystem::Instance();
  if (!views) return;
  // The listener receives no view, so the window is looked up among the active ones. If none is
  // there, or it is of another class, the hotbar falls back to its layer.
  const auto it = views->ActiveViews().find(ViewConfigID::PlayerInventory);
  auto* window = it == views->ActiveViews().end() || it->second.empty()
                     ? nullptr
                     : dynamic_cast<Views::PlayerInventoryView*>(it->second.front());
  ShowHotbar(window ? window->hotbarHolder : nullptr);
}

}  // namespace Controllers

void RegisterHotbarTypes(engine::TypeRegistry& types) {
  types.Register<Models::HotbarViewModel>("HotbarViewModel")
      .Field("slotCount", &Models::HotbarViewModel::slotCount)
      .Field("actionSets", &Models::HotbarViewModel::actionSets)
      .Property("SlotCount", &Models::HotbarViewModel::SlotCount);
  types.Register<HotbarItemsSaver>("HotbarItemsSaver").Field("hotbar", &HotbarItemsSaver::hotbar);
  types.Register<Controllers::ActivateHotbarViewController>("ActivateHotbarViewController");
}

// Kept apart from the component types because views and their controllers are created through
// ViewsRegistry. "Hotbar" is a template name, the kind of value that `viewsProvider` maps view ids
// to, so the two must agree.
void RegisterHotbarViews(ViewsRegistry& views) {
  views.AddTemplate("Hotbar", Views::BuildHotbarView);
  views.AddController<Controllers::HotbarViewController>("HotbarViewController");
}

}  // namespace Keldara
