#pragma once
// An inventory: a main collection and further collections by name (a character's equipment
// slots, a quick-use bar). Chests and enemies' loot use only the main collection.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/inventory/item_collection.h"
#include "engine/inventory/item_slots.h"

namespace engine::inventory {

inline constexpr std::string_view kDefaultCollectionName = "Default";

class Inventory {
 public:
  explicit Inventory(InventoryRegistry& registry, std::string name = "Inventory",
                     CollectionLimits mainLimits = {});
  Inventory(const Inventory&) = delete;
  Inventory& operator=(const Inventory&) = delete;

  const std::string& Name() const { return name_; }
  InventoryRegistry& Registry() const { return registry_; }

  // The main collection, named "Default".
  ItemCollection& MainCollection() { return *collections_.front(); }
  const ItemCollection& MainCollection() const { return *collections_.front(); }
  // None when absent.
  ItemCollection* GetCollection(std::string_view name) const;
  // None when absent or not a slot collection.
  ItemSlotCollection* GetSlotCollection(std::string_view name) const;
  const std::vector<std::unique_ptr<ItemCollection>>& Collections() const { return collections_; }

  // Throw std::invalid_argument when the name is taken.
  ItemCollection& AddCollection(std::string name, CollectionLimits limits = {});
  ItemSlotCollection& AddSlotCollection(std::string name, std::vector<ItemSlot> slots,
                                        CollectionLimits limits = {});

  // The part of the information that the receiving collection (the main one when none is
  // given) would take; empty when nothing fits.
  ItemInfo CanAdd(const ItemInfo& info, const ItemCollection* receiving = nullptr) const;
  // Into the main collection.
  ItemInfo AddItem(const ItemInfo& info);
  // From the collection the information names when it is one of this inventory's, else from
  // the main collection.
  ItemInfo RemoveItem(const ItemInfo& info);

  // Totals over every collection.
  int GetItemAmount(const Item& item, bool similarCounts = true) const;
  int GetDefinitionAmount(const ItemDefinition& definition, bool includeDerived = false) const;
  // The first place of the item (or a similar one) in any collection, main first.
  ItemInfo GetItemInfo(const Item& item, bool similarCounts = true) const;
  ItemInfo GetItemInfo(const ItemDefinition& definition, bool includeDerived = false) const;

  bool Owns(const ItemCollection* collection) const;

  // The scene object the inventory belongs to (empty for one that lives outside a scene, or
  // once that object is gone).
  GameObject* Object() const { return object_.Get(); }
  void SetObject(Ref<GameObject> object) { object_ = std::move(object); }

 private:
  ItemCollection& Adopt(std::unique_ptr<ItemCollection> collection);

  InventoryRegistry& registry_;
  std::string name_;
  std::vector<std::unique_ptr<ItemCollection>> collections_;
  Ref<GameObject> object_;
};

}  // namespace engine::inventory
