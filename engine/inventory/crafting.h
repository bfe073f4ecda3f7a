#pragma once
// Crafting recipes and the simple crafting processor.
//
// A recipe has a stable id (never 0: 0 means "no recipe" in saved records), ingredients
// given as definitions or as categories (any item of the category), and outputs. The first
// output is the recipe's main output, the one a window shows and announces.
//
// The processor takes ingredients out of one collection and puts fresh output items into
// another (often the same main collection). It is all or nothing: it checks that every
// ingredient is there and that every output fits, counting the room the ingredients free,
// before it changes anything.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/inventory/item_definitions.h"
#include "engine/inventory/item_info.h"

namespace engine::inventory {

class Inventory;
class ItemCollection;

using RecipeId = std::uint32_t;

struct CraftingRecipe {
  RecipeId id = 0;
  std::string name;
  std::vector<DefinitionAmount> ingredients;
  std::vector<CategoryAmount> categoryIngredients;
  std::vector<DefinitionAmount> outputs;

  // The first output; null for a recipe without outputs.
  const DefinitionAmount* MainOutput() const { return outputs.empty() ? nullptr : &outputs[0]; }
  // The main output as the definition's default item and its amount (for display).
  ItemAmount MainOutputItem() const;
};

enum class CraftStatus {
  Crafted,
  MissingIngredients,
  NoRoomForOutputs,
  InvalidRecipe,  // no outputs, an output or ingredient without definition, or times < 1
};

const char* ToString(CraftStatus status);

struct CraftResult {
  CraftStatus status = CraftStatus::InvalidRecipe;
  // Where each output went, in recipe order (one entry per output).
  std::vector<ItemInfo> outputs;

  bool Crafted() const { return status == CraftStatus::Crafted; }
};

class SimpleCraftingProcessor {
 public:
  // Ingredients from and outputs into the inventory's main collection.
  CraftStatus Check(const CraftingRecipe& recipe, const Inventory& inventory, int times = 1) const;
  CraftStatus Check(const CraftingRecipe& recipe, const ItemCollection& ingredients,
                    const ItemCollection& results, int times = 1) const;
  bool CanCraft(const CraftingRecipe& recipe, const Inventory& inventory, int times = 1) const {
    return Check(recipe, inventory, times) == CraftStatus::Crafted;
  }

  CraftResult Craft(const CraftingRecipe& recipe, Inventory& inventory, int times = 1) const;
  CraftResult Craft(const CraftingRecipe& recipe, ItemCollection& ingredients,
                    ItemCollection& results, int times = 1) const;
};

}  // namespace engine::inventory
