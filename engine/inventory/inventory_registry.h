#pragma once
// The inventory framework's register: categories, definitions and recipes by name and id,
// the attribute types content may use, and every living item by its instance id. It is
// also the item factory.
//
// Definitions, categories and recipes are owned here and keep their addresses. Items are
// owned by whoever holds them (stacks, pickups); the register only knows them while they
// live, so an item that nothing holds any more is no longer found.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/inventory/attribute.h"
#include "engine/inventory/crafting.h"
#include "engine/inventory/item.h"
#include "engine/inventory/item_definitions.h"

namespace engine::inventory {

class InventoryRegistry {
 public:
  InventoryRegistry() = default;
  InventoryRegistry(const InventoryRegistry&) = delete;
  InventoryRegistry& operator=(const InventoryRegistry&) = delete;

  // Adding throws std::invalid_argument for a name or id already taken, or an id of 0.
  ItemCategory& AddCategory(std::string name);
  ItemDefinition& AddDefinition(DefinitionId id, std::string name);
  CraftingRecipe& AddRecipe(RecipeId id, std::string name);
  void DeclareAttribute(std::string name, AttributeDeclaration declaration);

  const ItemCategory* FindCategory(std::string_view name) const;
  const ItemDefinition* FindDefinition(std::string_view name) const;
  const ItemDefinition* FindDefinition(DefinitionId id) const;
  const CraftingRecipe* FindRecipe(RecipeId id) const;
  const CraftingRecipe* FindRecipe(std::string_view name) const;
  const AttributeDeclaration* FindAttributeDeclaration(std::string_view name) const;

  const std::vector<std::unique_ptr<ItemCategory>>& Categories() const { return categories_; }
  const std::vector<std::unique_ptr<ItemDefinition>>& Definitions() const { return definitions_; }
  const std::vector<std::unique_ptr<CraftingRecipe>>& Recipes() const { return recipes_; }

  // The factory. A new item has a fresh instance id and no values of its own; a copy has a
  // fresh id and the original's own values (a copy of a default item is a new item).
  std::shared_ptr<Item> CreateItem(const ItemDefinition& definition);
  std::shared_ptr<Item> CopyItem(const Item& item);
  // Brings back a saved item. A living item with the same id, definition and own values is
  // the same item (two stacks saved from one shared item) and is returned as it is; an id
  // held by another item is replaced by a fresh one.
  std::shared_ptr<Item> RestoreItem(ItemId id, const ItemDefinition& definition,
                                    AttributeSet overrides);

  // Null when no living item has the id.
  std::shared_ptr<Item> FindItem(ItemId id) const;
  std::size_t LiveItemCount() const;

 private:
  std::shared_ptr<Item> Register(ItemId id, const ItemDefinition& definition,
                                 AttributeSet overrides);
  void PruneExpired();
  ItemId NewItemId();

  std::vector<std::unique_ptr<ItemCategory>> categories_;
  std::vector<std::unique_ptr<ItemDefinition>> definitions_;
  std::vector<std::unique_ptr<CraftingRecipe>> recipes_;
  std::map<std::string, ItemCategory*, std::less<>> categoriesByName_;
  std::map<std::string, ItemDefinition*, std::less<>> definitionsByName_;
  std::unordered_map<DefinitionId, ItemDefinition*> definitionsById_;
  std::unordered_map<RecipeId, CraftingRecipe*> recipesById_;
  std::map<std::string, AttributeDeclaration, std::less<>> attributes_;
  std::unordered_map<ItemId, std::weak_ptr<Item>> items_;
  ItemId nextItemId_ = 1;
  std::size_t pruneAt_ = 64;
};

}  // namespace engine::inventory
