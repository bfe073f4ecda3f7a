#pragma once
// An ordered list of item stacks.
//
// Stacking: an added item first tops up the stacks that hold it or a similar item (same
// definition, same own values), in stack order, then opens new stacks at the end while the
// collection has room for stacks. A stack holds at most the item's "MaxStackSize" (int,
// looked up with both fallbacks) or, without that attribute, the collection's default.
// Within one collection every stack holds its own item instance: an item that needs a second
// stack (two swords of stack size 1) gets a copy, so each copy wears on its own. A
// definition's default item is never stored; a fresh item of the definition is.
//
// Removing takes from the named stack first, then from stacks of the very item (last stack
// first), then from stacks of similar items (last first). Every operation that adds or
// removes returns what it really added or removed and raises the update event once when the
// collection changed.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/inventory/item_definitions.h"
#include "engine/inventory/item_info.h"

namespace engine::inventory {

class InventoryRegistry;

inline constexpr std::string_view kMaxStackSizeAttribute = "MaxStackSize";

// An item count summed in 64 bits, saturated into what an int amount holds (0 to its max).
int SaturatedAmount(std::int64_t total);

struct CollectionLimits {
  // Largest number of stacks; 0 means no limit.
  int maxStacks = 0;
  // Stack size of items without a "MaxStackSize" attribute.
  int defaultMaxStackSize = 99;
};

// A stack and the index it had (a slot, when restoring a slot collection).
struct IndexedStack {
  int index = -1;
  ItemStack stack;
};

// What GiveAll moved, and what the receiver refused. Refused items stay where they were in
// the giving collection (stackIndex is their stack there after the move).
struct GiveAllReport {
  std::vector<ItemInfo> given;
  std::vector<ItemInfo> rejected;
};

class ItemCollection {
 public:
  ItemCollection(std::string name, InventoryRegistry& registry, CollectionLimits limits = {});
  virtual ~ItemCollection();
  ItemCollection(const ItemCollection&) = delete;
  ItemCollection& operator=(const ItemCollection&) = delete;

  const std::string& Name() const { return name_; }
  Inventory* GetInventory() const { return inventory_; }
  void SetInventory(Inventory* inventory) { inventory_ = inventory; }
  InventoryRegistry& Registry() const { return registry_; }
  const CollectionLimits& Limits() const { return limits_; }

  const std::vector<ItemStack>& Stacks() const { return stacks_; }
  int StackCount() const { return static_cast<int>(stacks_.size()); }
  // Empty information for an index out of range or an empty slot.
  ItemInfo GetItemInfoAt(int stackIndex) const;
  int MaxStackSize(const Item& item) const;

  // Adding. Each adds as much as fits and returns what was added: the item now held by the
  // first stack that took some, the amount, this collection and that stack. Empty when
  // nothing fitted (or nothing was asked).
  ItemInfo AddItem(const ItemInfo& info, int stackIndex = -1);
  ItemInfo AddItem(const std::shared_ptr<Item>& item, int amount);
  ItemInfo AddItem(const ItemDefinition& definition, int amount);

  // Removing. Each removes as much as there is (up to the amount) and returns what it
  // removed. Similar items count as the item.
  ItemInfo RemoveItem(const ItemInfo& info);
  ItemInfo RemoveItem(const Item& item, int amount);
  ItemInfo RemoveItem(const ItemDefinition& definition, int amount, bool includeDerived = false);
  // Empties the collection and returns what it held, stack by stack.
  std::vector<ItemInfo> RemoveAll();

  // All or nothing: takes every amount, or changes nothing and returns false.
  bool RemoveAmounts(std::span<const DefinitionAmount> definitions,
                     std::span<const CategoryAmount> categories = {});
  bool HasAll(std::span<const DefinitionAmount> definitions,
              std::span<const CategoryAmount> categories = {}) const;

  bool HasItem(int amount, const Item& item, bool similarCounts = true) const;
  bool HasDefinition(int amount, const ItemDefinition& definition,
                     bool includeDerived = false) const;
  int GetItemAmount(const Item& item, bool similarCounts = true) const;
  int GetDefinitionAmount(const ItemDefinition& definition, bool includeDerived = false) const;
  // The first stack of the item (or a similar one); empty when there is none.
  ItemInfo GetItemInfo(const Item& item, bool similarCounts = true) const;
  ItemInfo GetItemInfo(const ItemDefinition& definition, bool includeDerived = false) const;

  // The part of the information that AddItem would take now (empty when nothing fits).
  ItemInfo CanAdd(const ItemInfo& info, int stackIndex = -1) const;
  // Whether all additions fit at once after the given amounts were taken out first (crafting
  // in place frees its ingredients' stacks). Changes nothing.
  bool CanAddAll(std::span<const DefinitionAmount> additions,
                 std::span<const DefinitionAmount> removedFirst = {},
                 std::span<const CategoryAmount> removedCategoriesFirst = {}) const;

  // Moves every stack it can into `target`; what the target refuses stays here.
  GiveAllReport GiveAll(ItemCollection& target);

  // Replaces everything the collection holds (restoring a saved game), with one update
  // event. An ordinary collection takes the stacks in order as they are, even beyond its
  // limits, so nothing saved is lost; a slot collection puts each at its slot when the slot
  // exists, is free and accepts the item. Returns the stacks that found no place.
  virtual std::vector<ItemStack> ReplaceContent(std::vector<IndexedStack> stacks);

  // Raised once after every change of the collection's content.
  Event<>& OnUpdate() { return onUpdate_; }

 protected:
  // Makes the item a new stack holds.
  using NewStackItem = std::function<std::shared_ptr<Item>(const std::shared_ptr<Item>&)>;

  // Adds up to `amount` of `item` to `stacks` (the collection's own or a copy) and returns
  // how much went in; `firstStack` gets the first stack that took some.
  virtual int AddTo(std::vector<ItemStack>& stacks, const std::shared_ptr<Item>& item, int amount,
                    int stackIndex, const NewStackItem& newItem, int& firstStack) const;
  // Drops the stacks that became empty.
  virtual void Compact(std::vector<ItemStack>& stacks) const;

  int Room(const ItemStack& stack, const Item& item) const;
  std::vector<ItemStack>& MutableStacks() { return stacks_; }
  // The update event, or a note for the batch that holds the collection.
  void Changed();
  // A fresh item for a definition's default item, a copy for an item already held here.
  std::shared_ptr<Item> ItemForNewStack(const std::vector<ItemStack>& stacks,
                                        const std::shared_ptr<Item>& item) const;
  ItemInfo MakeInfo(std::shared_ptr<Item> item, int amount, int stackIndex) const;

 private:
  friend class CollectionBatch;

  using StackMatch = std::function<bool(const ItemStack&)>;
  struct Removed {
    int amount = 0;
    int firstStack = -1;
    std::shared_ptr<Item> item;
  };
  // Removes up to `amount` from matching stacks: `stackIndex` first, then stacks of
  // `exact` (last first), then the other matches (last first).
  Removed RemoveFrom(std::vector<ItemStack>& stacks, const StackMatch& match, const Item* exact,
                     int amount, int stackIndex) const;
  bool RemoveAmountsFrom(std::vector<ItemStack>& stacks,
                         std::span<const DefinitionAmount> definitions,
                         std::span<const CategoryAmount> categories) const;
  ItemInfo Add(const std::shared_ptr<Item>& item, int amount, int stackIndex);
  ItemInfo Remove(const StackMatch& match, const Item* exact, int amount, int stackIndex);
  int CountMatching(const StackMatch& match) const;

  std::string name_;
  InventoryRegistry& registry_;
  CollectionLimits limits_;
  Inventory* inventory_ = nullptr;
  std::vector<ItemStack> stacks_;
  Event<> onUpdate_;
  int batchDepth_ = 0;
  bool updatePending_ = false;
};

// Groups changes of one or more collections: while it lives their update events wait, and
// each collection that changed raises its event once when the batch ends. Rollback puts
// every joined collection back as it was when it joined, and then none raises an event.
// A batch is a scope object: it must not outlive the collections it holds.
class CollectionBatch {
 public:
  CollectionBatch() = default;
  CollectionBatch(std::initializer_list<ItemCollection*> collections);
  ~CollectionBatch();
  CollectionBatch(const CollectionBatch&) = delete;
  CollectionBatch& operator=(const CollectionBatch&) = delete;

  void Join(ItemCollection& collection);
  void Rollback();

 private:
  struct Entry {
    ItemCollection* collection;
    std::vector<ItemStack> stacks;
    bool wasPending;
  };
  std::vector<Entry> entries_;
};

}  // namespace engine::inventory
