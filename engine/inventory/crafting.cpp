/*
 * Checks recipes against item collections and carries them out. The overloads taking an inventory
 * use its main collection as both source and destination. Craft starts with Check and goes on only
 * when that reports Crafted; it then removes the ingredients and adds the outputs inside one
 * batch, rolling back if a step falls short. Both scale the recipe's amounts by the number of
 * times.
 */
#include "engine/inventory/crafting.h"

#include "engine/inventory/inventory.h"

namespace engine::inventory {

// A recipe without outputs, or whose first output has no definition, gives an empty ItemAmount.
// The amount is for a single craft.
ItemAmount CraftingRecipe::MainOutputItem() const {
  const auto* main = MainOutput();
  if (main == nullptr || main->definition == nullptr) return {};
  return ItemAmount{main->definition->DefaultItem(), main->amount};
}

const char* ToString(CraftStatus status) {
  switch (status) {
    case CraftStatus::Crafted:
      return "Crafted";
    case CraftStatus::MissingIngredients:
      return "MissingIngredients";
    case CraftStatus::NoRoomForOutputs:
      return "NoRoomForOutputs";
    case CraftStatus::InvalidRecipe:
      return "InvalidRecipe";
  }
  return "?";
}

namespace {

template <typename T>
std::vector<T> Times(const std::vector<T>& amounts, int times) {
  std::vector<T> scaled = amounts;
  for (auto& a : scaled) a.amount *= times;
  return scaled;
}

// Runs before the recipe's pointers are used: Craft dereferences each output's definition without
// testing it again.
bool IsValid(const CraftingRecipe& recipe, int times) {
  if (times < 1 || recipe.outputs.empty()) return false;
  for (const auto& o : recipe.outputs) {
    if (o.definition == nullptr || o.amount <= 0) return false;
  }
  for (const auto& i : recipe.ingredients) {
    if (i.definition == nullptr) return false;
  }
  for (const auto& c : recipe.categoryIngredients) {
    if (c.category == nullptr) return false;
  }
  return true;
}

}  // namespace

CraftStatus SimpleCraftingProcessor::Check(const CraftingRecipe& recipe, const Inventory& inventory,
                                           int times) const {
  return Check(recipe, inventory.MainCollection(), inventory.MainCollection(), times);
}

// Changes nothing; Crafted here means that the craft would succeed.
CraftStatus SimpleCraftingProcessor::Check(const CraftingRecipe& recipe,
                                           const ItemCollection& ingredients,
                                           const ItemCollection& results, int times) const {
  if (!IsValid(recipe, times)) return CraftStatus::InvalidRecipe;
  const auto needs = Times(recipe.ingredients, times);
  const auto categoryNeeds = Times(recipe.categoryIngredients, times);
  const auto outputs = Times(recipe.outputs, times);
  if (!ingredients.HasAll(needs, categoryNeeds)) return CraftStatus::MissingIngredients;
  // When both are the same collection, the ingredients' departure is planned along with the
  // outputs, so a full collection can pass if using up an ingredient frees a slot. With separate
  // collections nothing leaves the receiving one, so only its present room counts.
  const bool fits = &ingredients == &results ? results.CanAddAll(outputs, needs, categoryNeeds)
                                             : results.CanAddAll(outputs);
  return fits ? CraftStatus::Crafted : CraftStatus::NoRoomForOutputs;
}

CraftResult SimpleCraftingProcessor::Craft(const CraftingRecipe& recipe, Inventory& inventory,
                                           int times) const {
  return Craft(recipe, inventory.MainCollection(), inventory.MainCollection(), times);
}

CraftResult SimpleCraftingProcessor::Craft(const CraftingRecipe& recipe,
                                           ItemCollection& ingredients, ItemCollection& results,
                                           int times) const {
  CraftResult result;
  result.status = Check(recipe, ingredients, results, times);
  if (result.status != CraftStatus::Crafted) return result;

  // The check above plans on copies; the batch also undoes everything should a real step
  // still fall short, and makes each collection report one update.
  CollectionBatch batch{&ingredients, &results};
  // Removal has to come before the adds, because the check may have counted on the room it frees.
  if (!ingredients.RemoveAmounts(Times(recipe.ingredients, times),
                                 Times(recipe.categoryIngredients, times))) {
    batch.Rollback();
    result.status = CraftStatus::MissingIngredients;
    return result;
  }
  for (const auto& output : recipe.outputs) {
    const int wanted = output.amount * times;
    ItemInfo added = results.AddItem(*output.definition, wanted);
    // AddItem may take only part of the request. An output of 3 crafted 2 times asks for 6, and 5
    // added undoes the whole craft.
    if (added.amount < wanted) {
      batch.Rollback();
      result.status = CraftStatus::NoRoomForOutputs;
      // Entries gathered so far describe items that the rollback has taken out again.
      result.outputs.clear();
      return result;
    }
    result.outputs.push_back(std::move(added));
  }
  return result;
}

}  // namespace engine::inventory
