/*
 * Turns typed console arguments into work on the running game and reports the outcome as one JSON
 * line, an error text or both. RegisterItemCommands binds the command words to the functions in
 * ItemCommands, which check their arguments, look up what they need through the small helpers in
 * the unnamed namespace, and then act on an inventory or draw loot. Nothing is remembered here
 * between commands, so lookups run afresh on each call. The one link between commands goes through
 * a shared model: Loot stores a pair of inventories there, which a later "Move" run through Act
 * depends on.
 */
#include "game/world/item_commands.h"
#include "game/framework/models_holder.h"
#include "game/inventory/move_item_action.h"

#include <charconv>

#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/inventory_saver.h"
#include "game/framework/views_system.h"
#include "game/inventory/item_action_panel.h"
#include "game/inventory/item_user.h"
#include "game/inventory/my_inventory.h"
#include "game/world/loot.h"
#include "game/world/spawners.h"

namespace Keldara {

using engine::ParseNumber;

namespace inv = engine::inventory;

namespace {

// Upper limit for both the amount in Give and the roll count in Roll. It fits an int, which the
// cast in Give relies on, and it bounds how long a single Roll can loop.
constexpr long long kMaxAmount = 1'000'000;

// Both ends are included: "1" and "1000000" pass, "0" and "1000001" do not. After a false result
// the callers leave `out` unread, since it may hold a rejected number.
bool ParseCount(const std::string& text, long long& out) {
  return ParseNumber(text, out) && out >= 1 && out <= kMaxAmount;
}

// Null when no registry is among the services, so callers must test the result before using it.
const inv::InventoryRegistry* Registry(engine::Engine& engine) {
  return engine.GetServices().Find<inv::InventoryRegistry>();
}

ConsoleReply NoPlayerInventory() {
  return ConsoleReply::Fail("the player has no inventory (no player, or no item content)");
}

// The definition by name, or a failure saying what is known.
const inv::ItemDefinition* FindDefinition(engine::Engine& engine, const std::string& name,
                                          ConsoleReply& failure) {
  const inv::InventoryRegistry* registry = Registry(engine);
  // `failure` is written only on the paths that return null. A missing registry gets its own
  // message, as otherwise any name would look misspelt.
  if (!registry) {
    failure = ConsoleReply::Fail("there is no item content");
    return nullptr;
  }
  const inv::ItemDefinition* definition = registry->FindDefinition(name);
  if (!definition) failure = ConsoleReply::Fail("unknown item definition \"" + name + "\"");
  return definition;
}

// Lists the non-empty stacks of one collection in order. "index" is the position in Stacks(), not
// in the printed list, so a collection holding Apple, an empty stack and Sword prints the indexes
// 0 and 2.
engine::Json StacksJson(const inv::ItemCollection& collection) {
  engine::Json stacks = engine::Json::array();
  const auto& all = collection.Stacks();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].IsEmpty()) continue;
    engine::Json stack = {
        {"index", i}, {"definition", all[i].item->Name()}, {"amount", all[i].amount}};
    // Plain items carry no "overrides" key, so its presence marks a stack whose item has attribute
    // overrides of its own.
    if (!all[i].item->Overrides().Empty()) {
      engine::Json overrides = engine::Json::object();
      for (const auto& attribute : all[i].item->Overrides())
        overrides[attribute.name] = inv::AttributeValueRecord(attribute.value)["value"];
      stack["overrides"] = std::move(overrides);
    }
    stacks.push_back(std::move(stack));
  }
  return stacks;
}

// Searches the active scene first and falls back to the persistent one, so a config in the active
// scene wins. The active scene may be null and is then skipped. If a scene holds several configs,
// the first one found is used; null means neither scene has one.
const ItemActionSetsConfig* FindActionSets(engine::Engine& engine) {
  for (engine::Scene* scene : {engine.ActiveScene(), &engine.PersistentScene()}) {
    if (!scene) continue;
    const auto found = scene->FindComponents<ItemActionSetsConfig>(true);
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

// The inventory on the object at `path` (the active scene's, else the persistent one's).
inv::Inventory* InventoryAt(engine::Engine& engine, const std::string& path,
                            ConsoleReply& failure) {
  // An object at this path in the active scene hides one at the same path in the persistent scene,
  // even if only the hidden one has an inventory.
  engine::GameObject* object = engine.ActiveScene() ? engine.ActiveScene()->Find(path) : nullptr;
  if (!object) object = engine.PersistentScene().Find(path);
  if (!object) {
    failure = ConsoleReply::Fail("there is no object \"" + path + "\"");
    return nullptr;
  }
  inv::Inventory* inventory = FindInventory(*object);
  if (!inventory) failure = ConsoleReply::Fail("\"" + path + "\" has no inventory");
  return inventory;
}

}  // namespace

namespace ItemCommands {

// Reports what really went in, not what was asked for. With AMOUNT 10 and room for 4, the reply
// still prints "added": 4 but is marked failed with "only 4 of 10". The amount, the definition and
// the inventory are checked before AddItem, so a failure in those leaves the inventory unchanged.
ConsoleReply Give(engine::Engine& engine, const std::string& definitionName,
                  const std::string& amountText) {
  long long amount = 0;
  if (!ParseCount(amountText, amount)) {
    return ConsoleReply::Fail("AMOUNT must be a whole number from 1 to " +
                              std::to_string(kMaxAmount));
  }
  ConsoleReply failure;
  const inv::ItemDefinition* definition = FindDefinition(engine, definitionName, failure);
  if (!definition) return failure;
  inv::Inventory* inventory = FindPlayerInventory();
  if (!inventory) return NoPlayerInventory();
  // The cast loses nothing, because ParseCount has capped the amount at kMaxAmount.
  const inv::ItemInfo added =
      inventory->MainCollection().AddItem(*definition, static_cast<int>(amount));
  if (added.IsEmpty())
    return ConsoleReply::Fail("the player's main collection has no room for " + definition->Name());
  ConsoleReply reply = ConsoleReply::Line(
      engine::Json{{"definition", definition->Name()}, {"added", added.amount}}.dump());
  if (added.amount < amount) {
    // What fitted stays in the inventory; the line still fails, as not all of it was given.
    reply.ok = false;
    reply.error = "only " + std::to_string(added.amount) + " of " + std::to_string(amount) + " " +
                  definition->Name() + " fitted into the player's main collection";
  }
  return reply;
}

// Prints a JSON array of stacks when a collection is named, and an object of such arrays keyed by
// collection name when the name is empty. A wrong name fails with the list of names the inventory
// does have.
ConsoleReply Items(engine::Engine& /*engine*/, const std::string& collectionName) {
  inv::Inventory* inventory = FindPlayerInventory();
  if (!inventory) return NoPlayerInventory();
  if (!collectionName.empty()) {
    const inv::ItemCollection* collection = inventory->GetCollection(collectionName);
    if (!collection) {
      std::string names;
      for (const auto& c : inventory->Collections())
        names += (names.empty() ? "" : ", ") + c->Name();
      return ConsoleReply::Fail("the player has no collection \"" + collectionName +
                                "\" (there are: " + names + ")");
    }
    return ConsoleReply::Line(StacksJson(*collection).dump());
  }
  engine::Json all = engine::Json::object();
  for (const auto& c : inventory->Collections()) all[c->Name()] = StacksJson(*c);
  return ConsoleReply::Line(all.dump());
}

// Pairs the player's inventory with the one on the object at `path`, as the loot window
// does, so that "Move" has somewhere to go; prints the other inventory's stacks.
ConsoleReply Loot(engine::Engine& engine, const std::string& path) {
  inv::Inventory* player = FindPlayerInventory();
  if (!player) return NoPlayerInventory();
  engine::GameObject* object = engine.ActiveScene() ? engine.ActiveScene()->Find(path) : nullptr;
  if (!object) object = engine.PersistentScene().Find(path);
  if (!object) return ConsoleReply::Fail("there is no object \"" + path + "\"");
  inv::Inventory* other = FindInventory(*object);
  if (!other) return ConsoleReply::Fail("\"" + path + "\" has no inventory");
  if (other == player)
    return ConsoleReply::Fail("\"" + path + "\" holds the player's own inventory");
  // A loot box that has come back is filled as it opens.
  if (auto* box = object->GetComponent<LootBoxSpawner>()) box->PreOpen();
  auto* move = ModelsHolder::Get(&ModelsHolder::moveToOtherInventoryActionModel);
  if (!move) return ConsoleReply::Fail("there is no move-to-other-inventory model");
  // The player's inventory takes the first place and the object's the second. The pair is set only
  // after both inventories and the model were found, so a failed command leaves the earlier pair
  // in place.
  move->SetInventory1(player);
  move->SetInventory2(other);
  // Read after PreOpen, so that the output shows what a refilled box holds now.
  engine::Json all = engine::Json::object();
  for (const auto& c : other->Collections()) all[c->Name()] = StacksJson(*c);
  return ConsoleReply::Line(all.dump());
}

// Finds the item, then the action among those its action sets offer, then goes through CanInvoke
// and TryInvoke. The item user is the player even when the item lies in another object's
// inventory. A refusal by CanInvoke gives an error alone, while a false result from TryInvoke
// gives both the JSON line and an error.
ConsoleReply Act(engine::Engine& engine, const std::string& definitionName,
                 const std::string& actionName, const std::string& inventoryPath) {
  ConsoleReply failure;
  const inv::ItemDefinition* definition = FindDefinition(engine, definitionName, failure);
  if (!definition) return failure;
  inv::Inventory* inventory =
      inventoryPath.empty() ? FindPlayerInventory() : InventoryAt(engine, inventoryPath, failure);
  // InventoryAt fills `failure` only when a path was given; for the player's own inventory it is
  // still blank, so that case needs its own message.
  if (!inventory) return inventoryPath.empty() ? NoPlayerInventory() : failure;
  const std::string owner = inventoryPath.empty() ? "the player" : "\"" + inventoryPath + "\"";
  const inv::ItemInfo info = inventory->GetItemInfo(*definition);
  if (info.IsEmpty()) return ConsoleReply::Fail(owner + " has no " + definition->Name());
  const ItemActionSetsConfig* sets = FindActionSets(engine);
  if (!sets) return ConsoleReply::Fail("the scene has no item action sets");
  LocalizedItemAction* action = sets->FindAction(*info.item, actionName);
  if (!action) {
    std::string names;
    for (const auto* a : sets->ActionsFor(*info.item))
      names += (names.empty() ? "" : ", ") + a->BaseName();
    return ConsoleReply::Fail(definition->Name() + " has no action \"" + actionName +
                              "\" (it has: " + (names.empty() ? "none" : names) + ")");
  }
  // Actions are set up on first use; the check keeps a later command from initialising the same
  // action again.
  if (!action->IsInitialized()) action->Initialize(false);
  if (!action->CanInvoke(info, FindPlayerItemUser())) {
    return ConsoleReply::Fail("\"" + action->BaseName() + "\" cannot be used on " +
                              definition->Name() + " now");
  }
  const bool invoked = action->TryInvoke(info, FindPlayerItemUser());
  const ViewsSystem* views = ViewsSystem::Instance();
  // Looked at after TryInvoke, so that a picker the action has just opened is seen. Without a
  // views system the answer is false.
  const bool asking = views && views->IsShow(ViewConfigID::QuantityPickerPopup);
  ConsoleReply reply = ConsoleReply::Line(engine::Json{
      {"definition", definition->Name()},
      {"action", action->BaseName()},
      {"invoked", invoked},
      {"quantityPicker", asking}}.dump());
  if (!invoked) {
    reply.ok = false;
    reply.error = "\"" + action->BaseName() + "\" was not invoked on " + definition->Name() + ": " +
                  action->RefusedReason();
  }
  return reply;
}

// Tallies N draws without putting anything in an inventory. Three rolls that give 2 Apple, nothing
// and 1 Apple report "rolls": 3, "empty": 1, and Apple with "drops": 2 and "amount": 3.
ConsoleReply Roll(engine::Engine& engine, const std::string& tableName,
                  const std::string& timesText) {
  long long times = 0;
  if (!ParseCount(timesText, times)) {
    return ConsoleReply::Fail("N must be a whole number from 1 to " + std::to_string(kMaxAmount));
  }
  // A missing LootTables service and an unknown name both end in a null table and share one
  // message.
  const auto* tables = engine.GetServices().Find<const LootTables>();
  const RandomLootSettings* table = tables ? tables->Find(tableName) : nullptr;
  if (!table) return ConsoleReply::Fail("unknown loot table \"" + tableName + "\"");
  long long empty = 0;
  engine::Json items = engine::Json::object();
  for (long long i = 0; i < times; ++i) {
    // The draws come from the engine's own generator, so this command advances the sequence for
    // whatever else draws from it.
    const auto loot = table->GetRandomLoot(engine.GetRandom());
    if (loot.empty()) ++empty;
    for (const auto& entry : loot) {
      // Indexing adds a null entry for a name not seen before, and that null tells where the
      // counters must start at zero. An item that comes from two cells in one roll counts as two
      // drops.
      engine::Json& counts = items[entry.definition->Name()];
      if (counts.is_null()) counts = {{"drops", 0}, {"amount", 0}};
      counts["drops"] = counts["drops"].get<long long>() + 1;
      counts["amount"] = counts["amount"].get<long long>() + entry.amount;
    }
  }
  return ConsoleReply::Line(engine::Json{
      {"table", tableName},
      {"rolls", times},
      {"empty", empty},
      {"items", items}}.dump());
}

}  // namespace ItemCommands

// The two numbers are the fewest and most arguments, matching the usage text: "act" takes 2 to 3,
// as INVENTORY is optional. The handlers index `a` on the strength of these limits, so an optional
// argument needs a size test, as in "items" and "act".
void RegisterItemCommands(engine::ConsoleCommands& commands) {
  using Args = engine::ConsoleCommands::Args;
  commands.Register("give", "give DEFINITION AMOUNT", 2, 2, [](engine::Engine& e, const Args& a) {
    return ItemCommands::Give(e, a[0], a[1]);
  });
  commands.Register("items", "items [COLLECTION]", 0, 1, [](engine::Engine& e, const Args& a) {
    return ItemCommands::Items(e, a.empty() ? std::string() : a[0]);
  });
  commands.Register("act", "act DEFINITION ACTION [INVENTORY]", 2, 3,
                    [](engine::Engine& e, const Args& a) {
                      return ItemCommands::Act(e, a[0], a[1], a.size() > 2 ? a[2] : std::string());
                    });
  commands.Register("loot", "loot OBJECT", 1, 1,
                    [](engine::Engine& e, const Args& a) { return ItemCommands::Loot(e, a[0]); });
  commands.Register("roll", "roll LOOTTABLE N", 2, 2, [](engine::Engine& e, const Args& a) {
    return ItemCommands::Roll(e, a[0], a[1]);
  });
}

}  // namespace Keldara
