/*
 * Keeps an ordered list of item stacks and adds, removes, counts and moves amounts in it. The
 * public calls funnel into AddTo and RemoveFrom, which work on whichever stack list they are
 * given: the live one for real changes, a copy for checks and all-or-nothing removal. RemoveFrom
 * only lowers amounts, so indexes hold until Compact drops the emptied stacks. A real change ends
 * in Changed, which raises the update event or, inside a CollectionBatch, leaves a mark that the
 * last batch to end turns into one event.
 */
#include "engine/inventory/item_collection.h"

#include <cstdint>
#include <limits>

#include <algorithm>

#include "engine/inventory/inventory_registry.h"

namespace engine::inventory {

ItemCollection::ItemCollection(std::string name, InventoryRegistry& registry,
                               CollectionLimits limits)
    : name_(std::move(name)), registry_(registry), limits_(limits) {}

ItemCollection::~ItemCollection() = default;

ItemInfo ItemCollection::GetItemInfoAt(int stackIndex) const {
  if (stackIndex < 0 || stackIndex >= StackCount()) return {};
  const auto& stack = stacks_[static_cast<std::size_t>(stackIndex)];
  if (stack.IsEmpty()) return {};
  return MakeInfo(stack.item, stack.amount, stackIndex);
}

// An attribute of 0 or less still gives a stack size of 1. AddTo relies on this: with a size of 0
// its loop for new stacks would never use up the amount.
int ItemCollection::MaxStackSize(const Item& item) const {
  const auto size = item.GetInt(kMaxStackSizeAttribute);
  return std::max(1, size ? *size : limits_.defaultMaxStackSize);
}

int ItemCollection::Room(const ItemStack& stack, const Item& item) const {
  if (stack.item == nullptr || !stack.item->IsSimilarTo(item)) return 0;
  // A restored stack can exceed the maximum, since ReplaceContent applies no limits. With 120 held
  // and a maximum of 99 the difference is -21, and the clamp makes that no room instead of a
  // negative amount.
  return std::max(0, MaxStackSize(item) - stack.amount);
}

std::shared_ptr<Item> ItemCollection::ItemForNewStack(const std::vector<ItemStack>& stacks,
                                                      const std::shared_ptr<Item>& item) const {
  if (item->IsDefaultItem()) return registry_.CreateItem(*item->Definition());
  // Compares pointers, not similarity: a similar but separate instance may be stored as it is,
  // while a second stack of the same instance needs a copy.
  const bool held =
      std::any_of(stacks.begin(), stacks.end(), [&](const ItemStack& s) { return s.item == item; });
  return held ? registry_.CopyItem(*item) : item;
}

ItemInfo ItemCollection::MakeInfo(std::shared_ptr<Item> item, int amount, int stackIndex) const {
  ItemInfo info(amount, std::move(item));
  // An information names its place; it does not give write access through a const view.
  info.collection =
      const_cast<ItemCollection*>(this);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  info.inventory = inventory_;
  info.stackIndex = stackIndex;
  return info;
}

// Call this after the stacks are in their final state, because outside a batch the listeners run
// at once and may read the collection.
void ItemCollection::Changed() {
  if (batchDepth_ > 0) {
    updatePending_ = true;
  } else {
    onUpdate_.Invoke();
  }
}

// With a maximum of 99 and one similar stack of 90, adding 120 puts 9 in that stack, then opens
// stacks of 99 and 12; firstStack is 0 and the result is 120. If maxStacks is 2, the last 12 do
// not fit and the result is 108. The caller learns of a partial add only from the returned amount.
int ItemCollection::AddTo(std::vector<ItemStack>& stacks, const std::shared_ptr<Item>& item,
                          int amount, int stackIndex, const NewStackItem& newItem,
                          int& firstStack) const {
  firstStack = -1;
  if (item == nullptr || !item->IsInitialized() || amount <= 0) return 0;
  const int max = MaxStackSize(*item);
  int left = amount;
  auto topUp = [&](std::size_t i) {
    const int n = std::min(Room(stacks[i], *item), left);
    if (n <= 0) return;
    stacks[i].amount += n;
    left -= n;
    if (firstStack < 0) firstStack = static_cast<int>(i);
  };
  // The named stack is merely tried first. If it holds a dissimilar item or is full, Room gives 0
  // and the amount goes to the other stacks; an index out of range is ignored.
  if (stackIndex >= 0 && stackIndex < static_cast<int>(stacks.size())) {
    topUp(static_cast<std::size_t>(stackIndex));
  }
  for (std::size_t i = 0; i < stacks.size() && left > 0; ++i) {
    if (static_cast<int>(i) != stackIndex) topUp(i);
  }
  while (left > 0 &&
         (limits_.maxStacks <= 0 || static_cast<int>(stacks.size()) < limits_.maxStacks)) {
    const int n = std::min(max, left);
    // newItem runs before the stack is appended, so it sees the stacks opened so far. For two
    // swords of stack size 1, the first stack can take the given instance and the second then
    // finds it held and gets a copy.
    stacks.push_back(ItemStack{newItem(item), n});
    left -= n;
    if (firstStack < 0) firstStack = static_cast<int>(stacks.size()) - 1;
  }
  return amount - left;
}

void ItemCollection::Compact(std::vector<ItemStack>& stacks) const {
  std::erase_if(stacks, [](const ItemStack& s) { return s.IsEmpty(); });
}

ItemInfo ItemCollection::Add(const std::shared_ptr<Item>& item, int amount, int stackIndex) {
  if (item == nullptr || !item->IsInitialized() || amount <= 0) return {};
  int first = -1;
  const int added = AddTo(
      stacks_, item, amount, stackIndex,
      [this](const std::shared_ptr<Item>& i) { return ItemForNewStack(stacks_, i); }, first);
  if (added <= 0) return {};
  Changed();
  // The item is read back from the stack because it may be a fresh item, a copy or a similar one
  // already there, not the instance passed in. The amount covers all stacks that took some, not
  // just the first.
  return MakeInfo(stacks_[static_cast<std::size_t>(first)].item, added, first);
}

ItemInfo ItemCollection::AddItem(const ItemInfo& info, int stackIndex) {
  if (info.IsEmpty()) return {};
  return Add(info.item, info.amount, stackIndex);
}

ItemInfo ItemCollection::AddItem(const std::shared_ptr<Item>& item, int amount) {
  return Add(item, amount, -1);
}

ItemInfo ItemCollection::AddItem(const ItemDefinition& definition, int amount) {
  return Add(definition.DefaultItem(), amount, -1);
}

// From similar stacks of 5, 3 and 4, removing 6 with stackIndex 0 takes 5 from the first and 1
// from the last, and reports amount 6 and firstStack 0. The passes may reach a stack twice, which
// is harmless because take works on what is left in it. Emptied stacks stay in the list for the
// caller to compact.
ItemCollection::Removed ItemCollection::RemoveFrom(std::vector<ItemStack>& stacks,
                                                   const StackMatch& match, const Item* exact,
                                                   int amount, int stackIndex) const {
  Removed removed;
  int left = amount;
  auto take = [&](std::size_t i) {
    auto& stack = stacks[i];
    if (left <= 0 || stack.IsEmpty()) return;
    const int n = std::min(stack.amount, left);
    stack.amount -= n;
    left -= n;
    if (removed.item == nullptr) {
      removed.item = stack.item;
      removed.firstStack = static_cast<int>(i);
    }
  };
  const int count = static_cast<int>(stacks.size());
  if (stackIndex >= 0 && stackIndex < count) {
    const auto i = static_cast<std::size_t>(stackIndex);
    if (stacks[i].item != nullptr && match(stacks[i])) take(i);
  }
  if (exact != nullptr) {
    for (int i = count - 1; i >= 0 && left > 0; --i) {
      if (stacks[static_cast<std::size_t>(i)].item.get() == exact)
        take(static_cast<std::size_t>(i));
    }
  }
  for (int i = count - 1; i >= 0 && left > 0; --i) {
    const auto& stack = stacks[static_cast<std::size_t>(i)];
    if (stack.item != nullptr && match(stack)) take(static_cast<std::size_t>(i));
  }
  removed.amount = amount - left;
  return removed;
}

ItemInfo ItemCollection::Remove(const StackMatch& match, const Item* exact, int amount,
                                int stackIndex) {
  if (amount <= 0) return {};
  Removed removed = RemoveFrom(stacks_, match, exact, amount, stackIndex);
  if (removed.amount <= 0) return {};
  // Compacting waits until matching is over, since the matcher may refer to an item that only
  // these stacks keep alive. The index returned below is the one from before compaction, so
  // another stack may be there now.
  Compact(stacks_);
  Changed();
  return MakeInfo(std::move(removed.item), removed.amount, removed.firstStack);
}

namespace {

// These matchers keep references to their argument, so they must not outlive it. They also read
// the stack's item unchecked: callers rule out stacks without an item first.
auto SimilarTo(const Item& item) {
  return [&item](const ItemStack& s) { return s.item->IsSimilarTo(item); };
}

auto OfDefinition(const ItemDefinition& definition, bool includeDerived) {
  return [&definition, includeDerived](const ItemStack& s) {
    const auto* d = s.item->Definition();
    if (d == nullptr) return false;
    return includeDerived ? d->InheritsFrom(definition) : d == &definition;
  };
}

auto OfCategory(const ItemCategory& category) {
  return [&category](const ItemStack& s) {
    const auto* c = s.item->Category();
    return c != nullptr && c->InheritsFrom(category);
  };
}

}  // namespace

ItemInfo ItemCollection::RemoveItem(const ItemInfo& info) {
  if (info.IsEmpty()) return {};
  // An index from another collection says nothing about the stacks here, so it is dropped and only
  // the item decides.
  const int stackIndex = info.collection == this ? info.stackIndex : -1;
  return Remove(SimilarTo(*info.item), info.item.get(), info.amount, stackIndex);
}

ItemInfo ItemCollection::RemoveItem(const Item& item, int amount) {
  return Remove(SimilarTo(item), &item, amount, -1);
}

ItemInfo ItemCollection::RemoveItem(const ItemDefinition& definition, int amount,
                                    bool includeDerived) {
  return Remove(OfDefinition(definition, includeDerived), nullptr, amount, -1);
}

std::vector<ItemInfo> ItemCollection::RemoveAll() {
  std::vector<ItemInfo> removed;
  for (std::size_t i = 0; i < stacks_.size(); ++i) {
    auto& stack = stacks_[i];
    if (stack.IsEmpty()) continue;
    removed.push_back(MakeInfo(stack.item, stack.amount, static_cast<int>(i)));
    // Only the amount is cleared; Compact is virtual and decides what becomes of the emptied
    // entries.
    stack.amount = 0;
  }
  Compact(stacks_);
  if (!removed.empty()) Changed();
  return removed;
}

// On failure the stacks are left partly reduced, so callers pass a copy. Each need is taken out
// before the next is checked, so one unit never serves two needs: with 5 apples of a food
// category, asking for 3 apples and 3 food fails, as only 2 remain for the second.
bool ItemCollection::RemoveAmountsFrom(std::vector<ItemStack>& stacks,
                                       std::span<const DefinitionAmount> definitions,
                                       std::span<const CategoryAmount> categories) const {
  for (const auto& need : definitions) {
    if (need.amount <= 0) continue;
    if (need.definition == nullptr) return false;
    if (RemoveFrom(stacks, OfDefinition(*need.definition, false), nullptr, need.amount, -1).amount <
        need.amount) {
      return false;
    }
  }
  for (const auto& need : categories) {
    if (need.amount <= 0) continue;
    if (need.category == nullptr) return false;
    if (RemoveFrom(stacks, OfCategory(*need.category), nullptr, need.amount, -1).amount <
        need.amount) {
      return false;
    }
  }
  Compact(stacks);
  return true;
}

bool ItemCollection::RemoveAmounts(std::span<const DefinitionAmount> definitions,
                                   std::span<const CategoryAmount> categories) {
  auto stacks = stacks_;
  if (!RemoveAmountsFrom(stacks, definitions, categories)) return false;
  const bool any =
      std::any_of(definitions.begin(), definitions.end(), [](auto& d) { return d.amount > 0; }) ||
      std::any_of(categories.begin(), categories.end(), [](auto& c) { return c.amount > 0; });
  // A request with no positive amount succeeds without replacing the stacks or raising an event.
  if (!any) return true;
  stacks_ = std::move(stacks);
  Changed();
  return true;
}

bool ItemCollection::HasAll(std::span<const DefinitionAmount> definitions,
                            std::span<const CategoryAmount> categories) const {
  auto stacks = stacks_;
  return RemoveAmountsFrom(stacks, definitions, categories);
}

// Two stacks of 2,000,000,000 sum to 4,000,000,000, which comes back as 2,147,483,647 rather than
// wrapping to a negative count.
int SaturatedAmount(std::int64_t total) {
  return static_cast<int>(std::clamp<std::int64_t>(total, 0, std::numeric_limits<int>::max()));
}

int ItemCollection::CountMatching(const StackMatch& match) const {
  // Stacks near the int limit sum past it: summed wide, the count saturates.
  std::int64_t total = 0;
  for (const auto& stack : stacks_) {
    if (!stack.IsEmpty() && match(stack)) total += stack.amount;
  }
  return SaturatedAmount(total);
}

int ItemCollection::GetItemAmount(const Item& item, bool similarCounts) const {
  if (similarCounts) return CountMatching(SimilarTo(item));
  return CountMatching([&item](const ItemStack& s) { return s.item.get() == &item; });
}

int ItemCollection::GetDefinitionAmount(const ItemDefinition& definition,
                                        bool includeDerived) const {
  return CountMatching(OfDefinition(definition, includeDerived));
}

bool ItemCollection::HasItem(int amount, const Item& item, bool similarCounts) const {
  // An amount of 0 or less is met even when none is held, because the count is never negative.
  return GetItemAmount(item, similarCounts) >= amount;
}

bool ItemCollection::HasDefinition(int amount, const ItemDefinition& definition,
                                   bool includeDerived) const {
  return GetDefinitionAmount(definition, includeDerived) >= amount;
}

ItemInfo ItemCollection::GetItemInfo(const Item& item, bool similarCounts) const {
  // The very instance is sought through the whole list before similar items are considered, so it
  // wins even when a similar stack comes earlier.
  for (std::size_t i = 0; i < stacks_.size(); ++i) {
    if (!stacks_[i].IsEmpty() && stacks_[i].item.get() == &item) {
      return MakeInfo(stacks_[i].item, stacks_[i].amount, static_cast<int>(i));
    }
  }
  if (!similarCounts) return {};
  for (std::size_t i = 0; i < stacks_.size(); ++i) {
    if (!stacks_[i].IsEmpty() && stacks_[i].item->IsSimilarTo(item)) {
      return MakeInfo(stacks_[i].item, stacks_[i].amount, static_cast<int>(i));
    }
  }
  return {};
}

ItemInfo ItemCollection::GetItemInfo(const ItemDefinition& definition, bool includeDerived) const {
  const auto match = OfDefinition(definition, includeDerived);
  for (std::size_t i = 0; i < stacks_.size(); ++i) {
    if (!stacks_[i].IsEmpty() && match(stacks_[i])) {
      return MakeInfo(stacks_[i].item, stacks_[i].amount, static_cast<int>(i));
    }
  }
  return {};
}

namespace {
// Planning on a copy: sharing the item between stacks is harmless there.
std::shared_ptr<Item> SameItem(const std::shared_ptr<Item>& item) {
  return item;
}
}  // namespace

// Runs the same AddTo as a real add, but on a copy and with SameItem, so neither the stacks change
// nor does the registry create or copy an item.
ItemInfo ItemCollection::CanAdd(const ItemInfo& info, int stackIndex) const {
  if (info.IsEmpty() || !info.item->IsInitialized()) return {};
  auto stacks = stacks_;
  int first = -1;
  const int fits = AddTo(stacks, info.item, info.amount, stackIndex, SameItem, first);
  if (fits <= 0) return {};
  return ItemInfo(fits, info);
}

bool ItemCollection::CanAddAll(std::span<const DefinitionAmount> additions,
                               std::span<const DefinitionAmount> removedFirst,
                               std::span<const CategoryAmount> removedCategoriesFirst) const {
  auto stacks = stacks_;
  if (!RemoveAmountsFrom(stacks, removedFirst, removedCategoriesFirst)) return false;
  // The additions share one working copy, so each uses up room the next would need. With space for
  // one more stack, two new definitions that cannot share a stack fail together even though either
  // would fit alone.
  for (const auto& add : additions) {
    if (add.amount <= 0) continue;
    if (add.definition == nullptr) return false;
    int first = -1;
    if (AddTo(stacks, add.definition->DefaultItem(), add.amount, -1, SameItem, first) <
        add.amount) {
      return false;
    }
  }
  return true;
}

GiveAllReport ItemCollection::GiveAll(ItemCollection& target) {
  GiveAllReport report;
  // Giving to itself moves nothing: the content is reported as rejected and no event is raised.
  if (&target != this) {
    const NewStackItem targetItem = [&target](const std::shared_ptr<Item>& i) {
      // The target's live stacks are read at each call, so instances placed earlier in this move
      // count as held.
      return target.ItemForNewStack(target.stacks_, i);
    };
    for (auto& stack : stacks_) {
      if (stack.IsEmpty()) continue;
      int first = -1;
      const int given =
          target.AddTo(target.stacks_, stack.item, stack.amount, -1, targetItem, first);
      if (given <= 0) continue;
      stack.amount -= given;
      report.given.push_back(
          target.MakeInfo(target.stacks_[static_cast<std::size_t>(first)].item, given, first));
    }
    Compact(stacks_);
  }
  // Rejected stacks are listed after compaction so that their indexes match the stacks as they now
  // stand.
  for (std::size_t i = 0; i < stacks_.size(); ++i) {
    if (!stacks_[i].IsEmpty()) {
      report.rejected.push_back(MakeInfo(stacks_[i].item, stacks_[i].amount, static_cast<int>(i)));
    }
  }
  // Both events wait until the whole move is done; a listener on either side then never sees an
  // amount in both collections or in neither.
  if (!report.given.empty()) {
    Changed();
    target.Changed();
  }
  return report;
}

// The saved indexes are ignored and the given order is kept. Empty stacks and items without a
// definition are dropped without being returned. Replacing nothing with nothing raises no event,
// which is why the old state is noted before the stacks are overwritten.
std::vector<ItemStack> ItemCollection::ReplaceContent(std::vector<IndexedStack> stacks) {
  const bool wasEmpty =
      std::all_of(stacks_.begin(), stacks_.end(), [](const ItemStack& s) { return s.IsEmpty(); });
  std::vector<ItemStack> next;
  next.reserve(stacks.size());
  for (auto& entry : stacks) {
    if (entry.stack.IsEmpty() || !entry.stack.item->IsInitialized()) continue;
    // One instance per stack here (a record may name one shared item twice).
    entry.stack.item = ItemForNewStack(next, entry.stack.item);
    next.push_back(std::move(entry.stack));
  }
  stacks_ = std::move(next);
  if (!wasEmpty || !stacks_.empty()) Changed();
  return {};
}

CollectionBatch::CollectionBatch(std::initializer_list<ItemCollection*> collections) {
  for (auto* c : collections) {
    if (c != nullptr) Join(*c);
  }
}

CollectionBatch::~CollectionBatch() {
  for (auto& entry : entries_) {
    ItemCollection& c = *entry.collection;
    // With nested batches only the last one to end brings the depth to 0 and raises the event. The
    // mark is cleared before listeners run, so a batch opened by a listener on the same collection
    // does not find it and raise the event again.
    if (--c.batchDepth_ == 0 && c.updatePending_) {
      c.updatePending_ = false;
      c.onUpdate_.Invoke();
    }
  }
}

void CollectionBatch::Join(ItemCollection& collection) {
  for (const auto& e : entries_) {
    // Joining twice keeps the first snapshot and raises the depth once, matching the single
    // decrement in the destructor.
    if (e.collection == &collection) return;
  }
  // The snapshot copies stacks, which share their items. Rollback therefore restores which items
  // are held and in what amounts, but not overrides written on those items meanwhile.
  entries_.push_back(Entry{&collection, collection.stacks_, collection.updatePending_});
  ++collection.batchDepth_;
}

void CollectionBatch::Rollback() {
  for (auto& e : entries_) {
    e.collection->stacks_ = e.stacks;
    // Restoring the earlier mark, rather than clearing it, keeps a change made in an outer batch
    // before this one joined. The collections stay joined, so changes made after a rollback still
    // wait for the batch to end.
    e.collection->updatePending_ = e.wasPending;
  }
}

}  // namespace engine::inventory
