/*
 * Groups owned item collections into one inventory and answers questions across them. Each
 * collection enters through Adopt, which refuses a name already in use and links the collection
 * back to the inventory. The constructor adopts the main collection first, so it stays at the
 * front and is searched first. Adding and removing act on a single collection, while amounts are
 * summed over all of them.
 */
#include "engine/inventory/inventory.h"

#include <cstdint>

#include <stdexcept>

namespace engine::inventory {

Inventory::Inventory(InventoryRegistry& registry, std::string name, CollectionLimits mainLimits)
    : registry_(registry), name_(std::move(name)) {
  Adopt(
      std::make_unique<ItemCollection>(std::string(kDefaultCollectionName), registry, mainLimits));
}

ItemCollection& Inventory::Adopt(std::unique_ptr<ItemCollection> collection) {
  // Testing the name before linking or storing means a throw leaves the inventory as it was.
  if (GetCollection(collection->Name()) != nullptr) {
    throw std::invalid_argument("inventory \"" + name_ + "\" already has a collection named \"" +
                                collection->Name() + "\"");
  }
  collection->SetInventory(this);
  collections_.push_back(std::move(collection));
  // Collections are held by pointer, so this reference stays valid when the vector grows.
  return *collections_.back();
}

ItemCollection& Inventory::AddCollection(std::string name, CollectionLimits limits) {
  return Adopt(std::make_unique<ItemCollection>(std::move(name), registry_, limits));
}

ItemSlotCollection& Inventory::AddSlotCollection(std::string name, std::vector<ItemSlot> slots,
                                                 CollectionLimits limits) {
  auto collection =
      std::make_unique<ItemSlotCollection>(std::move(name), registry_, std::move(slots), limits);
  // Taken before the move because Adopt returns the base type. Only the pointer moves, so the
  // reference still names the same object.
  auto& slotsRef = *collection;
  Adopt(std::move(collection));
  return slotsRef;
}

ItemCollection* Inventory::GetCollection(std::string_view name) const {
  for (const auto& c : collections_) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

ItemSlotCollection* Inventory::GetSlotCollection(std::string_view name) const {
  // A dynamic_cast of null yields null, so a missing name needs no test of its own.
  return dynamic_cast<ItemSlotCollection*>(GetCollection(name));
}

// Compares addresses without dereferencing the argument, so null simply gives false.
bool Inventory::Owns(const ItemCollection* collection) const {
  for (const auto& c : collections_) {
    if (c.get() == collection) return true;
  }
  return false;
}

ItemInfo Inventory::CanAdd(const ItemInfo& info, const ItemCollection* receiving) const {
  const ItemCollection& target = receiving != nullptr ? *receiving : MainCollection();
  return target.CanAdd(info);
}

ItemInfo Inventory::AddItem(const ItemInfo& info) {
  return MainCollection().AddItem(info);
}

ItemInfo Inventory::RemoveItem(const ItemInfo& info) {
  ItemCollection& from = Owns(info.collection) ? *info.collection : MainCollection();
  return from.RemoveItem(info);
}

int Inventory::GetItemAmount(const Item& item, bool similarCounts) const {
  // Summing in 64 bits keeps large amounts from overflowing: two collections of 2000000000 make
  // 4000000000, more than an int holds, before SaturatedAmount returns an int.
  std::int64_t total = 0;
  for (const auto& c : collections_) total += c->GetItemAmount(item, similarCounts);
  return SaturatedAmount(total);
}

int Inventory::GetDefinitionAmount(const ItemDefinition& definition, bool includeDerived) const {
  std::int64_t total = 0;
  for (const auto& c : collections_) total += c->GetDefinitionAmount(definition, includeDerived);
  return SaturatedAmount(total);
}

ItemInfo Inventory::GetItemInfo(const Item& item, bool similarCounts) const {
  for (const auto& c : collections_) {
    // The exact pass covers all collections before similar items are considered, so an exact match
    // in a later collection wins over a similar one in the main collection.
    if (auto info = c->GetItemInfo(item, false)) return info;
  }
  if (!similarCounts) return {};
  for (const auto& c : collections_) {
    if (auto info = c->GetItemInfo(item, true)) return info;
  }
  return {};
}

ItemInfo Inventory::GetItemInfo(const ItemDefinition& definition, bool includeDerived) const {
  for (const auto& c : collections_) {
    if (auto info = c->GetItemInfo(definition, includeDerived)) return info;
  }
  return {};
}

}  // namespace engine::inventory
