// Costs of the operations the game runs on every inventory change: adding and removing in a
// large collection, planning whether something fits, and attribute reads through the
// fallback chain.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_collection.h"

namespace engine::inventory {
namespace {

// Stocked fills this many stacks and allows one more, and RemoveByItemInfo uses half of it as a
// stack index, so both follow when it changes.
constexpr int kStacks = 200;

// 200 definitions, one stack each, every stack with room for one more.
struct Stocked {
  // The limit is 201 stacks for 200 filled ones. AddRemoveNewStack needs that spare place; at a
  // limit of 200 there would be no room for its extra stack.
  Stocked() : collection("Bag", registry, CollectionLimits{.maxStacks = kStacks + 1}) {
    auto& category = registry.AddCategory("Resource");
    // Each stack gets 5 of at most 10, so adding 1 makes 6 and stays in the same stack.
    category.Attributes().Set("MaxStackSize", 10);
    for (int i = 0; i < kStacks; ++i) {
      auto& d =
          registry.AddDefinition(static_cast<DefinitionId>(i + 1), "Item" + std::to_string(i));
      d.SetCategory(&category);
      definitions.push_back(&d);
      collection.AddItem(d, 5);
    }
  }
  // Declared before the collection because members are built in this order and the collection's
  // constructor takes the registry.
  InventoryRegistry registry;
  ItemCollection collection;
  std::vector<const ItemDefinition*> definitions;
};

// Each add is undone by the remove, so every iteration starts with 5 in the stack. The definition
// is the last one stocked, so a scan from the front would pass the other 199 first.
void AddRemoveTopUpLastStack(benchmark::State& state) {
  Stocked s;
  const auto& last = *s.definitions.back();
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.collection.AddItem(last, 1));
    benchmark::DoNotOptimize(s.collection.RemoveItem(last, 1));
  }
  state.counters["stacks"] = s.collection.StackCount();
}
BENCHMARK(AddRemoveTopUpLastStack);

void AddRemoveNewStack(benchmark::State& state) {
  Stocked s;
  // Stocked hands out ids 1 to 200, so 9999 cannot clash with them.
  auto& fresh = s.registry.AddDefinition(9999, "Fresh");
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.collection.AddItem(fresh, 1));
    benchmark::DoNotOptimize(s.collection.RemoveItem(fresh, 1));
  }
}
BENCHMARK(AddRemoveNewStack);

void RemoveByItemInfo(benchmark::State& state) {
  Stocked s;
  for (auto _ : state) {
    // Reads stack 100, takes one item from it and puts one back at the same index. The amount goes
    // 5, 4, 5, so the stack never empties and the index stays good for the next iteration.
    const ItemInfo info = s.collection.GetItemInfoAt(kStacks / 2);
    benchmark::DoNotOptimize(s.collection.RemoveItem(ItemInfo(1, info)));
    benchmark::DoNotOptimize(s.collection.AddItem(ItemInfo(1, info), kStacks / 2));
  }
}
BENCHMARK(RemoveByItemInfo);

void CanAdd(benchmark::State& state) {
  Stocked s;
  auto item = s.registry.CreateItem(*s.definitions.back());
  // Asks about 3 more beside the 5 already held, 8 of 10. Nothing is added, so there is nothing to
  // undo between iterations.
  for (auto _ : state) benchmark::DoNotOptimize(s.collection.CanAdd(ItemInfo(3, item)));
}
BENCHMARK(CanAdd);

void DefinitionAmount(benchmark::State& state) {
  Stocked s;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.collection.GetDefinitionAmount(*s.definitions.back()));
  }
}
BENCHMARK(DefinitionAmount);

// Item -> definition -> parent definition -> category -> parent category, each level with
// a handful of attributes of its own, as real content has.
struct Chain {
  Chain() {
    auto& parentCategory = registry.AddCategory("Equipment");
    auto& category = registry.AddCategory("MeleeWeapon");
    category.AddParent(parentCategory);
    auto& base = registry.AddDefinition(1, "Blade");
    auto& sword = registry.AddDefinition(2, "Sword");
    base.SetCategory(&category);
    sword.SetParent(&base);
    // The prefixes keep the names of the four levels apart: this loop sets "ParentWeight" but no
    // plain "Weight".
    for (const char* n : {"Attack", "Range", "Icon", "LocName", "Description", "Weight"}) {
      sword.Attributes().Set(std::string("Sword") + n, 1.0F);
      base.Attributes().Set(std::string("Blade") + n, 1.0F);
      category.Attributes().Set(std::string("Category") + n, 1.0F);
      parentCategory.Attributes().Set(std::string("Parent") + n, 1.0F);
    }
    // Plain "Weight" exists at this level alone, so looking it up from the item has to pass every
    // level below.
    parentCategory.Attributes().Set("Weight", 2.5F);
    item = registry.CreateItem(sword);
    item->SetFloatOverride("Durability", 50.0F);
  }
  InventoryRegistry registry;
  std::shared_ptr<Item> item;
};

void LookupOnItem(benchmark::State& state) {
  Chain c;
  for (auto _ : state) benchmark::DoNotOptimize(c.item->GetFloat("Durability"));
}
BENCHMARK(LookupOnItem);

void LookupThroughWholeChain(benchmark::State& state) {
  Chain c;
  for (auto _ : state) benchmark::DoNotOptimize(c.item->GetFloat("Weight"));
}
BENCHMARK(LookupThroughWholeChain);

void LookupMissing(benchmark::State& state) {
  Chain c;
  // No level sets this name, so the search cannot end early on a hit.
  for (auto _ : state) benchmark::DoNotOptimize(c.item->GetFloat("MineRate"));
}
BENCHMARK(LookupMissing);

}  // namespace
}  // namespace engine::inventory
