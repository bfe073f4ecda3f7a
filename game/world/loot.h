#pragma once
// Random loot tables: a table is a list of cells, and each cell yields at most one weighted
// item stack per roll (or nothing, with the weight of its no-item share). Boxes, bags,
// bodies, exhausted resource nodes, items that open and random rewards all roll them. A
// roll keeps no state: it draws from the random source it is given.
//
// Tables are content (content/loot/*.json), read once and looked up by name:
//
//   {"lootTables": {"SupplyCrate": {"randomLootCells": [
//       {"noItemChanceVeight": 2, "randomLootItems": [
//           {"itemDefinition": "Apple", "minAmaunt": 1, "maxAmaunt": 3, "chanceVeight": 4}]}]}}}
//
// The field names are the record format's, spelling included.

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/random.h"
#include "engine/inventory/item_content.h"
#include "engine/inventory/item_definitions.h"

namespace engine::inventory {
class InventoryRegistry;
}

namespace Keldara {

struct RandomLootItem {
  const engine::inventory::ItemDefinition* itemDefinition = nullptr;
  std::int32_t minAmaunt = 1;
  std::int32_t maxAmaunt = 1;  // inclusive
  float chanceVeight = 1;
};

struct RandomLootCell {
  std::vector<RandomLootItem> randomLootItems;
  float noItemChanceVeight = 0;
};

class RandomLootSettings {
 public:
  std::vector<RandomLootCell> randomLootCells;

  // One roll of every cell in order; results with an amount above 0 and a definition, so
  // at most one entry per cell (a definition may come twice from two cells).
  std::vector<engine::inventory::DefinitionAmount> GetRandomLoot(engine::Random& random) const;
  // Nothing (no definition, amount 0) for a cell without items or a roll in the no-item
  // share. A cell whose weights are all 0 yields its first item.
  static engine::inventory::DefinitionAmount GetRandomLootFromCell(const RandomLootCell& cell,
                                                                   engine::Random& random);
};

class LootTables {
 public:
  const RandomLootSettings* Find(std::string_view name) const;
  // Throws std::invalid_argument when the name is taken.
  void Add(std::string name, RandomLootSettings settings);
  const std::map<std::string, RandomLootSettings, std::less<>>& All() const { return tables_; }

 private:
  std::map<std::string, RandomLootSettings, std::less<>> tables_;
};

// All or nothing: throws engine::ContentError listing every problem (unknown definitions,
// misspelt fields, negative weights, amount ranges that run backwards, repeated names).
LootTables LoadLootTables(const engine::inventory::InventoryRegistry& registry,
                          const std::vector<engine::inventory::ContentSource>& sources);
// Every *.json file directly in the directory, in name order; no directory: no tables.
LootTables LoadLootTablesDirectory(const engine::inventory::InventoryRegistry& registry,
                                   const std::filesystem::path& directory);

}  // namespace Keldara
