#pragma once
// The item scene with the game's loot tables, the model of items that open into loot and
// the open action offered for loot containers.

#include "../inventory/items_fixture.h"
#include "game/world/loot.h"
#include "game/world/loot_items.h"

namespace Keldara::Testing {

class LootFixture : public ItemsFixture {
 protected:
  LootFixture() : tables(LoadLootTablesDirectory(registry, KELDARA_SOURCE_DIR "/content/loot")) {
    engine.GetServices().Add<const LootTables>(tables);
    holder->itemsWithLootModel = AddModel<Models::ItemsWithLootModel>("ItemsWithLootModel");
    holder->itemsWithLootModel->itemsWithLoot.Set("SupplyCrate", "SupplyCrate");
    open = scene->CreateObject("Open", &sets->Object())->AddComponent<OpenItemActions>();
    sets->actionSets.push_back({{"LootContainer"}, {open, drop, move}});
    engine.GetRandom().Seed(7);
  }

 public:
  ~LootFixture() override { engine.GetServices().Remove<const LootTables>(); }

 protected:
  LootTables tables;
  OpenItemActions* open = nullptr;
};

}  // namespace Keldara::Testing
