/*
 * Console commands that use, equip and inspect the player's items through the same abilities,
 * inventory and bridge as the game. Each handler checks what it needs in turn and answers with
 * either a failure text or one line of JSON. The use command only starts the ability, and equip
 * changes the hand only when another item, or none, is in it; durability changes nothing.
 */
#include "game/items/item_use_commands.h"

#include <array>
#include <nlohmann/json.hpp>

#include "engine/character/abilities.h"
#include "engine/character/character_locomotion.h"
#include "engine/character/held_items.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_slots.h"
#include "engine/physics/collider.h"
#include "game/framework/models_holder.h"
#include "game/inventory/character_inventory_bridge.h"
#include "game/inventory/item_names.h"
#include "game/inventory/my_inventory.h"
#include "game/world/aiming.h"

namespace Keldara {

namespace {

namespace inv = engine::inventory;
namespace character = engine::character;
using Reply = engine::CommandReply;
using Json = nlohmann::json;

// A missing attribute becomes JSON null, which keeps it apart from a real value of 0.
Json FloatOrNull(const std::optional<float>& v) {
  return v ? Json(engine::detail::FloatForJson(*v)) : Json(nullptr);
}

// Sets the failure reply exactly when it returns null, so callers must test the pointer and then
// return that reply. Missing content and an unknown name get different texts.
const inv::ItemDefinition* FindDefinition(engine::Engine& engine, const std::string& name,
                                          Reply& failure) {
  const auto* registry = engine.GetServices().Find<inv::InventoryRegistry>();
  const inv::ItemDefinition* definition = registry ? registry->FindDefinition(name) : nullptr;
  if (!registry) {
    failure = Reply::Fail("there is no item content");
  } else if (!definition) {
    failure = Reply::Fail("unknown item definition \"" + name + "\"");
  }
  return definition;
}

Reply Use() {
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  if (!player) return Reply::Fail("there is no player (the main scene is not up)");
  auto* locomotion = player->GetComponent<character::CharacterLocomotion>();
  const auto* holder = player->GetComponent<character::ItemHolder>();
  if (!locomotion || !holder) return Reply::Fail("the player has no character to use items with");
  const character::CharacterItem* held = holder->EquippedItem();
  if (!held) return Reply::Fail("the player holds nothing (equip DEFINITION first)");
  character::Ability* use = nullptr;
  // The loop stops at the first ability of the right type and steps over null entries.
  for (int i = 0; i < locomotion->AbilityCount() && !use; ++i) {
    character::Ability* a = locomotion->GetAbility(i);
    if (a && a->TypeName() == "ItemUse") use = a;
  }
  if (!use) return Reply::Fail("the player has no item use ability");
  // Checked ahead of the start, so that an item still busy gets its own answer and not the general
  // one for a refused start.
  if (held->IsInUse()) return Reply::Fail(held->ItemDefinition() + " is still in use");
  if (!locomotion->TryStartAbility(*use))
    return Reply::Fail("the use of " + held->ItemDefinition() + " did not start");
  // The aim is what the player looks at as the use starts. The effect comes later and reads the
  // aim again, so it may strike something else. Without a collider, "aim" stays null and
  // "distance" is left out.
  Json out{{"item", held->ItemDefinition()}, {"aim", nullptr}};
  const Models::RaycastModel* aim = ModelsHolder::Get(&ModelsHolder::raycastModel);
  if (aim && aim->HitCollider()) {
    out["aim"] = aim->HitCollider()->Object().Path();
    out["distance"] = engine::detail::FloatForJson(aim->HitDistance());
  }
  return Reply::Line(out.dump());
}

Reply Equip(engine::Engine& engine, const std::string& name) {
  Reply failure;
  const inv::ItemDefinition* definition = FindDefinition(engine, name, failure);
  if (!definition) return failure;
  inv::Inventory* inventory = FindPlayerInventory();
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  auto* bridge = player ? player->GetComponent<CharacterInventoryBridge>() : nullptr;
  if (!inventory || !bridge) return Reply::Fail("the player has no inventory to equip from");
  const auto* hand = dynamic_cast<const inv::ItemSlotCollection*>(
      inventory->GetCollection(ItemCollections::EquippedWeapon));
  const std::shared_ptr<inv::Item> inHand = hand ? hand->GetItemAt(0) : nullptr;
  // Definitions are compared by pointer. When the hand already holds this one, nothing is moved
  // and the command succeeds, even if the main collection has no further copy.
  if (!inHand || inHand->Definition() != definition) {
    const inv::ItemInfo info = inventory->MainCollection().GetItemInfo(*definition);
    // Only the main collection is searched, so an item lying in some other collection is reported
    // as not owned.
    if (info.IsEmpty())
      return Reply::Fail("the player has no " + name + " in the main collection (give it first)");
    if (!bridge->Equip(info)) return Reply::Fail(name + " cannot be put in the hand");
  }
  const auto* holder = player->GetComponent<character::ItemHolder>();
  // Read after equipping, so the reply shows the resulting state. A null "held" is still a
  // success: the item is in the slot, but the character shows nothing for it.
  const character::CharacterItem* held = holder ? holder->EquippedItem() : nullptr;
  return Reply::Line(
      Json{{"equipped", name}, {"held", held ? Json(held->Object().Path()) : Json(nullptr)}}
          .dump());
}

Reply Durability(engine::Engine& engine, const std::string& name) {
  Reply failure;
  const inv::ItemDefinition* definition = FindDefinition(engine, name, failure);
  if (!definition) return failure;
  inv::Inventory* inventory = FindPlayerInventory();
  if (!inventory) return Reply::Fail("the player has no inventory");
  // What wears first: the hand, then the armour, then everything else in order.
  std::vector<const inv::ItemCollection*> order;
  // A collection the inventory does not have is skipped, so no null pointer enters the list.
  for (std::string_view first : {ItemCollections::EquippedWeapon, ItemCollections::EquippedArmor}) {
    if (const inv::ItemCollection* c = inventory->GetCollection(first)) order.push_back(c);
  }
  for (const auto& c : inventory->Collections()) {
    // The hand and armour collections can turn up again in the full list. The search keeps them
    // from being added twice and leaves the others in the inventory's order.
    if (std::find(order.begin(), order.end(), c.get()) == order.end()) order.push_back(c.get());
  }
  for (const inv::ItemCollection* collection : order) {
    const inv::ItemInfo info = collection->GetItemInfo(*definition);
    // The first collection with a match ends the search. With one sword in the hand and another in
    // the main collection, only the one in the hand is reported.
    if (info.IsEmpty()) continue;
    return Reply::Line(
        Json{{"definition", name},
             {"collection", collection->Name()},
             {"durability", FloatOrNull(info.item->GetFloat(ItemAttributes::Durability))},
             {"durabilityMax", FloatOrNull(info.item->GetFloat(ItemAttributes::DurabilityMax))}}
            .dump());
  }
  return Reply::Fail("the player has no " + name);
}

}  // namespace

// Equip and durability are handed the engine because they look definitions up in its services,
// while use finds the player through ModelsHolder and ignores it.
void RegisterItemUseCommands(engine::ConsoleCommands& commands) {
  commands.Register("use", "use", 0, 0, [](engine::Engine&, const auto&) { return Use(); });
  commands.Register("equip", "equip DEFINITION", 1, 1,
                    [](engine::Engine& e, const auto& a) { return Equip(e, a[0]); });
  commands.Register("durability", "durability DEFINITION", 1, 1,
                    [](engine::Engine& e, const auto& a) { return Durability(e, a[0]); });
}

}  // namespace Keldara
