/*
 * Turns an item info into a pickup object lying in the world. An invocation either drops at once
 * or remembers the item and its user until the quantity picker answers; both ways meet in Drop.
 * Drop makes and checks the pickup, then takes the item out of its collection, and last fills the
 * pickup with a copy, so a failure in the early steps costs the inventory nothing. The free
 * functions hold the make, fill and discard steps, which DropItemPickup chains for an item that
 * comes without an action or a user.
 */
#include "game/inventory/drop_item_action.h"

#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/inventory/interaction.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/visual/visual.h"
#include "game/framework/models_holder.h"
#include "game/framework/world_objects.h"
#include "game/inventory/item_user.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/world_pickup.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace {

// The user's object wins over the inventory's, so an item dropped out of a chest lands by whoever
// drops it. Null when neither exists, which makes Drop give up with a warning.
engine::GameObject* AnchorOf(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (engine::GameObject* object = ItemUserObject(user)) return object;
  return info.inventory ? info.inventory->Object() : nullptr;
}

}  // namespace

bool DropAtPositionItemAction::CanUse(const inv::ItemInfo& info, inv::ItemUser* /*user*/) {
  return !info.IsEmpty();
}

void DropAtPositionItemAction::Invoke(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (!CanInvoke(info, user)) return;
  if (info.amount != 1 && m_useQuantityPicker) {
    remembered = info;
    rememberedUser = user;
    engine::GameObject* userObject = ItemUserObject(user);
    // The answer arrives after this call has returned, so the objects are held by handle: the raw
    // user pointer is used again only while its object's handle still resolves.
    rememberedUserObject = userObject ? userObject->Handle() : engine::Ref<engine::GameObject>();
    engine::GameObject* owner = info.inventory ? info.inventory->Object() : nullptr;
    rememberedOwner = owner ? owner->Handle() : engine::Ref<engine::GameObject>();
    // Tells an inventory that had no object from one whose object has since been destroyed. The
    // handle is empty in both cases, but only the second cancels the drop.
    rememberedOnObject = owner != nullptr;
    if (!picker.Open(info.amount, [this](int amount) { OnPicked(amount); }))
      Warn("There is no quantity picker to ask how many to drop.");
    return;
  }
  Drop(info, user);
}

void DropAtPositionItemAction::OnPicked(int amount) {
  if (rememberedOnObject && !rememberedOwner) return;  // the chest went away meanwhile
  // A user that went away while the popup was open is no user any more.
  inv::ItemUser* user = rememberedUserObject ? rememberedUser : nullptr;
  // Same item and collection with the picked amount: 5 chosen from a stack of 20 gives an info of
  // 5. It is checked afresh because the game may have changed while the picker was open.
  const inv::ItemInfo chosen(amount, remembered);
  if (!CanInvoke(chosen, user)) return;  // the slider at 0 drops nothing
  Drop(chosen, user);
}

namespace {

engine::GameObject* PlainPickupObject(engine::Scene& scene, const std::string& pickupTemplate) {
  engine::Engine& engine = scene.GetEngine();
  if (pickupTemplate.empty()) {
    engine::GameObject* object = scene.CreateObject("ItemPickup");
    object->AddComponent<inv::Interactable>();
    object->AddComponent<inv::ItemPickup>();
    object->AddComponent<WorldPickup>();
    object->AddComponent<engine::Visual>(engine::VisualData{.kind = "pickup"});
    return object;
  }
  auto* content = engine.GetServices().Find<engine::ContentLibrary>();
  if (!content) {
    engine.GetLog().Error("There is no content to make the pickup \"" + pickupTemplate + "\" from");
    return nullptr;
  }
  // A failed instantiation is logged and becomes null, so callers have a single failure to test
  // for.
  try {
    return content->Instantiate(pickupTemplate, scene);
  } catch (const std::exception& e) {
    engine.GetLog().Error(e.what());
    return nullptr;
  }
}

}  // namespace

engine::GameObject* MakeDroppedPickup(engine::Scene& scene, const glm::vec3& position,
                                      const std::string& pickupTemplate) {
  const glm::quat upright(1.0F, 0.0F, 0.0F, 0.0F);
  // A world object is preferred because it is saved. CreateWorldObject answers null when no
  // controller is enabled, and the plain pickup takes over; `pickupTemplate` matters only then.
  if (auto* worldObjects = ModelsHolder::Get(&ModelsHolder::worldObjectsModel)) {
    if (WorldObject* made =
            worldObjects->CreateWorldObject(WorldObjectID::PickupBag, position, upright)) {
      return &made->Object();
    }
  }
  engine::GameObject* object = PlainPickupObject(scene, pickupTemplate);
  if (object) {
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(upright);
  }
  return object;
}

// Callers check for an ItemPickup beforehand, since without one the item is put nowhere.
// WorldPickup is added only when missing, and preparing comes last so that it finds both
// components in place.
void FillDroppedPickup(engine::GameObject& pickup, std::shared_ptr<inv::Item> item, int amount) {
  if (auto* itemPickup = pickup.GetComponent<inv::ItemPickup>()) {
    itemPickup->SetItem(std::move(item), amount);
  }
  if (!pickup.GetComponent<WorldPickup>()) pickup.AddComponent<WorldPickup>();
  PreparePickupObject(pickup);
}

void DiscardDroppedPickup(engine::GameObject& pickup) {
  if (auto* worldObject = pickup.GetComponent<WorldObject>()) {
    worldObject->DelelteWorldObject(true);
  } else {
    pickup.GetScene().Destroy(&pickup);
  }
}

engine::GameObject* DropItemPickup(engine::Scene& scene, const glm::vec3& position,
                                   std::shared_ptr<inv::Item> item, int amount,
                                   const std::string& pickupTemplate) {
  if (!item || amount <= 0) return nullptr;
  engine::GameObject* made = MakeDroppedPickup(scene, position, pickupTemplate);
  if (!made) return nullptr;
  // Checked while `item` is still held here: the message needs its name, and the move below gives
  // it away.
  if (!made->GetComponent<inv::ItemPickup>()) {
    scene.GetEngine().GetLog().Error(
        "\"" + made->Path() + "\" is no pickup (it has no ItemPickup); " + std::to_string(amount) +
        " " + item->Name() + " could not be laid down");
    DiscardDroppedPickup(*made);
    return nullptr;
  }
  FillDroppedPickup(*made, std::move(item), amount);
  return made;
}

void DropAtPositionItemAction::Drop(const inv::ItemInfo& info, inv::ItemUser* user) {
  if (info.IsEmpty()) return;
  engine::GameObject* anchor = AnchorOf(info, user);
  if (!anchor) {
    Warn("The game object where the Item Pickup should spwaned to is null.");
    return;
  }
  // The 1 in w makes the anchor's translation count. With an unrotated, unscaled anchor at (10, 0,
  // 5), the default offset gives (10, 0.5, 3.5).
  const glm::vec4 local(dropPosition[0], dropPosition[1], dropPosition[2], 1.0F);
  const glm::vec3 world(anchor->GetTransform().WorldMatrix() * local);
  engine::GameObject* created = MakeDroppedPickup(anchor->GetScene(), world, pickupTemplate);
  if (!created) return;
  // Nothing went onto it after all: it goes, and a world object with its entry.
  auto discard = [created] { DiscardDroppedPickup(*created); };
  auto* pickup = created->GetComponent<inv::ItemPickup>();
  if (!pickup) {
    Warn("Item Pickup is null on the Drop Item Action.");
    discard();
    return;
  }
  inv::InventoryRegistry* registry = Registry(info);
  if (!registry) {
    discard();
    return;
  }
  int amount = info.amount;
  std::shared_ptr<inv::Item> dropped = info.item;
  // What RemoveItem reports replaces what was asked for: if 5 are requested and 3 come out, the
  // pickup gets 3. With removal switched off or no collection, the amount and item of `info`
  // stand.
  if (m_RemoveOnDrop && info.collection) {
    const inv::ItemInfo removed = info.collection->RemoveItem(info);
    amount = removed.amount;
    if (removed.item) dropped = removed.item;
  }
  if (amount <= 0) {
    discard();
    return;
  }
  lastPickup = created->Handle();
  // The pickup gets its own copy, so it shares no item instance with a stack that stays behind in
  // the inventory.
  FillDroppedPickup(*created, registry->CopyItem(*dropped), amount);
}

}  // namespace Keldara
