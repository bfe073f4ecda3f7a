/*
 * Categories, definitions and recipes live in vectors of unique_ptr, and the lookup maps point at
 * those heap objects, so a growing vector leaves the pointers valid. The Add methods check first
 * and change state afterwards, so a refused name or id leaves the registry as it was. Items take
 * another path: the factory methods pick an id and pass it to Register, which keeps only a weak
 * reference and now and then clears out dead entries.
 */
#include "engine/inventory/inventory_registry.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace engine::inventory {

ItemCategory& InventoryRegistry::AddCategory(std::string name) {
  if (categoriesByName_.contains(name)) {
    throw std::invalid_argument("item category \"" + name + "\" already exists");
  }
  // The name is copied here because the next line moves it into the map.
  categories_.push_back(std::make_unique<ItemCategory>(name));
  categoriesByName_.emplace(std::move(name), categories_.back().get());
  return *categories_.back();
}

ItemDefinition& InventoryRegistry::AddDefinition(DefinitionId id, std::string name) {
  // ItemRecord writes definition 0 for an item without a definition, so 0 must not belong to a
  // real one.
  if (id == 0) throw std::invalid_argument("item definition \"" + name + "\" has id 0");
  if (auto it = definitionsById_.find(id); it != definitionsById_.end()) {
    throw std::invalid_argument("item definition id " + std::to_string(id) + " of \"" + name +
                                "\" is already used by \"" + it->second->Name() + "\"");
  }
  if (definitionsByName_.contains(name)) {
    throw std::invalid_argument("item definition \"" + name + "\" already exists");
  }
  definitions_.push_back(std::make_unique<ItemDefinition>(id, name));
  auto* definition = definitions_.back().get();
  definitionsByName_.emplace(std::move(name), definition);
  definitionsById_.emplace(id, definition);
  return *definition;
}

CraftingRecipe& InventoryRegistry::AddRecipe(RecipeId id, std::string name) {
  if (id == 0) throw std::invalid_argument("recipe \"" + name + "\" has id 0");
  if (auto it = recipesById_.find(id); it != recipesById_.end()) {
    throw std::invalid_argument("recipe id " + std::to_string(id) + " of \"" + name +
                                "\" is already used by \"" + it->second->name + "\"");
  }
  auto recipe = std::make_unique<CraftingRecipe>();
  recipe->id = id;
  recipe->name = std::move(name);
  recipes_.push_back(std::move(recipe));
  recipesById_.emplace(id, recipes_.back().get());
  return *recipes_.back();
}

// Unlike the Add methods, a repeated name replaces the earlier declaration instead of throwing.
void InventoryRegistry::DeclareAttribute(std::string name, AttributeDeclaration declaration) {
  attributes_.insert_or_assign(std::move(name), std::move(declaration));
}

const ItemCategory* InventoryRegistry::FindCategory(std::string_view name) const {
  auto it = categoriesByName_.find(name);
  return it != categoriesByName_.end() ? it->second : nullptr;
}

const ItemDefinition* InventoryRegistry::FindDefinition(std::string_view name) const {
  auto it = definitionsByName_.find(name);
  return it != definitionsByName_.end() ? it->second : nullptr;
}

const ItemDefinition* InventoryRegistry::FindDefinition(DefinitionId id) const {
  auto it = definitionsById_.find(id);
  return it != definitionsById_.end() ? it->second : nullptr;
}

const CraftingRecipe* InventoryRegistry::FindRecipe(RecipeId id) const {
  auto it = recipesById_.find(id);
  return it != recipesById_.end() ? it->second : nullptr;
}

// Recipes have no map by name, so this walks them in the order they were added.
const CraftingRecipe* InventoryRegistry::FindRecipe(std::string_view name) const {
  for (const auto& r : recipes_) {
    if (r->name == name) return r.get();
  }
  return nullptr;
}

const AttributeDeclaration* InventoryRegistry::FindAttributeDeclaration(
    std::string_view name) const {
  auto it = attributes_.find(name);
  return it != attributes_.end() ? &it->second : nullptr;
}

std::shared_ptr<Item> InventoryRegistry::Register(ItemId id, const ItemDefinition& definition,
                                                  AttributeSet overrides) {
  auto item = std::make_shared<Item>(id, &definition);
  item->ReplaceOverrides(std::move(overrides));
  items_[id] = item;
  // Keeps the counter ahead of restored ids: with nextItemId_ at 5, restoring id 17 moves it to
  // 18. The highest id is left out because adding 1 to it would overflow.
  if (id >= nextItemId_ && id != std::numeric_limits<ItemId>::max()) nextItemId_ = id + 1;
  if (items_.size() >= pruneAt_) PruneExpired();
  return item;
}

void InventoryRegistry::PruneExpired() {
  std::erase_if(items_, [](const auto& entry) { return entry.second.expired(); });
  // Waiting for the map to double spreads the cost of the full scan over many registrations: 100
  // survivors put the next pass at 200 entries, 10 survivors at 64.
  pruneAt_ = std::max<std::size_t>(64, items_.size() * 2);
}

ItemId InventoryRegistry::NewItemId() {
  // Skips 0 and ids still alive after the counter wrapped around.
  while (nextItemId_ == kNoItemId || FindItem(nextItemId_) != nullptr) ++nextItemId_;
  return nextItemId_++;
}

std::shared_ptr<Item> InventoryRegistry::CreateItem(const ItemDefinition& definition) {
  return Register(NewItemId(), definition, {});
}

std::shared_ptr<Item> InventoryRegistry::CopyItem(const Item& item) {
  // Without a definition there is nothing to register, so this copy has no id and FindItem cannot
  // find it.
  if (item.Definition() == nullptr) return std::make_shared<Item>(kNoItemId, nullptr);
  return Register(NewItemId(), *item.Definition(), item.Overrides());
}

std::shared_ptr<Item> InventoryRegistry::RestoreItem(ItemId id, const ItemDefinition& definition,
                                                     AttributeSet overrides) {
  if (id != kNoItemId) {
    if (auto living = FindItem(id)) {
      // Definitions are compared by address, which works because the registry keeps one object for
      // each id.
      if (living->Definition() == &definition && living->Overrides() == overrides) return living;
      return Register(NewItemId(), definition, std::move(overrides));
    }
    // The id is free, or its former item is dead; in that case Register overwrites the expired
    // entry.
    return Register(id, definition, std::move(overrides));
  }
  return Register(NewItemId(), definition, std::move(overrides));
}

std::shared_ptr<Item> InventoryRegistry::FindItem(ItemId id) const {
  auto it = items_.find(id);
  // An entry can outlive its item until the next pruning; lock then gives null, the same answer as
  // for an unknown id.
  return it != items_.end() ? it->second.lock() : nullptr;
}

std::size_t InventoryRegistry::LiveItemCount() const {
  std::size_t count = 0;
  for (const auto& [id, item] : items_) {
    if (!item.expired()) ++count;
  }
  return count;
}

}  // namespace engine::inventory
