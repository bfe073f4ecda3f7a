#pragma once
// Items that open into random loot (a supply crate, a treasure chest): the scene's table of
// which definition rolls which loot table, and the item action that opens one.

#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/save/record.h"
#include "game/inventory/localized_item_action.h"

namespace Keldara {

class LootTables;

namespace Models {

class ItemsWithLootModel : public engine::Component {
 public:
  // Item definition name -> loot table name.
  engine::SerializableDictionary<std::string, std::string> itemsWithLoot;

  // A roll of the definition's table with the engine's random source; nothing when the
  // definition has no entry (or its table is unknown, which is logged once).
  std::vector<engine::inventory::DefinitionAmount> GetRandomLootFromItem(
      const engine::inventory::ItemDefinition& definition);
  bool HasLoot(const engine::inventory::ItemDefinition& definition) const;

 private:
  const LootTables* Tables() const;
  std::vector<std::string> reported;
};

}  // namespace Models

// Opens one item of the stack: the item is used up and its roll goes into the same main
// collection. When the roll does not fit there, nothing is opened (the item stays), the
// player gets a message and the invoke counts as refused: loot that has nowhere to go is
// never thrown away.
class OpenItemActions : public LocalizedItemAction {
 public:
  OpenItemActions() : LocalizedItemAction("Open", "Key_Open") {}

  bool CanUse(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;
  void Invoke(const engine::inventory::ItemInfo& info, engine::inventory::ItemUser* user) override;

 private:
  void NoRoom(const engine::inventory::Item& container);
};

void RegisterLootTypes(engine::TypeRegistry& types);

}  // namespace Keldara
