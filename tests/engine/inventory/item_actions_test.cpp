/*
 * Checks which actions an item offers and when they run. The fixture assigns one set of actions to
 * food, one to armour and a default for everything else; InvokableActions finds the set through
 * the item's category and leaves out the actions whose CanInvoke refuses. Most actions are stubs
 * with a fixed answer, while the eating action really changes the collection and counts its runs.
 */
#include "engine/inventory/item_actions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inventory_fixture.h"

namespace engine::inventory {
namespace {

using testing::InventoryFixture;

// Takes one of the item out of its collection when it has any.
class EatAction : public ItemAction {
 public:
  EatAction() : ItemAction("Eat") {}
  bool CanInvoke(const ItemInfo& info, ItemUser* /*user*/) override {
    // An info may have no collection, so that is tested before anything is dereferenced. An info
    // with a collection must also have an item.
    return info.collection != nullptr && info.collection->HasItem(1, *info.item);
  }
  void Invoke(const ItemInfo& info, ItemUser* /*user*/) override {
    // Relies on CanInvoke having passed, since the collection is used here without a test for
    // null.
    info.collection->RemoveItem(*info.item, 1);
    ++eaten;
  }
  int eaten = 0;
};

// Stands in for a real action: the answer is fixed when it is built, so a set can hold allowed and
// refused actions without any item logic.
class NamedAction : public ItemAction {
 public:
  NamedAction(std::string name, bool allowed) : ItemAction(std::move(name)), allowed_(allowed) {}
  bool CanInvoke(const ItemInfo&, ItemUser*) override { return allowed_; }
  void Invoke(const ItemInfo&, ItemUser*) override {}

 private:
  bool allowed_;
};

std::vector<std::string> Names(const std::vector<ItemAction*>& actions) {
  std::vector<std::string> names;
  names.reserve(actions.size());
  for (const auto* a : actions) names.push_back(a->Name());
  return names;
}

class ItemActionsTest : public InventoryFixture {
 protected:
  ItemActionsTest() {
    // The set and the fixture share this one object, so a test can invoke it directly and read its
    // counter.
    eat = std::make_shared<EatAction>();
    auto foodSet = std::make_shared<ItemActionSet>("Food");
    foodSet->Add(eat);
    foodSet->Add(std::make_shared<NamedAction>("Drop", true));
    foodSet->Add(std::make_shared<NamedAction>("Move", false));
    auto armourSet = std::make_shared<ItemActionSet>("Armour");
    armourSet->Add(std::make_shared<NamedAction>("Equip", true));
    auto anything = std::make_shared<ItemActionSet>("Default");
    anything->Add(std::make_shared<NamedAction>("Drop", true));
    sets.Assign(food, foodSet);
    sets.Assign(armour, armourSet);
    sets.SetDefault(anything);
  }

  Inventory bag{registry};
  ItemActionSets sets;
  std::shared_ptr<EatAction> eat;
};

TEST_F(ItemActionsTest, ActionsComeFromTheNearestCategorySetInOrder) {
  const ItemInfo apples = bag.MainCollection().AddItem(apple, 2);
  const ItemInfo hat = bag.MainCollection().AddItem(helmet, 1);
  const ItemInfo logs = bag.MainCollection().AddItem(wood, 1);

  EXPECT_EQ(Names(sets.InvokableActions(apples, nullptr)),
            (std::vector<std::string>{"Eat", "Drop"}))
      << "Move cannot be invoked";
  EXPECT_EQ(Names(sets.InvokableActions(hat, nullptr)), (std::vector<std::string>{"Equip"}))
      << "Helmet takes the set of its parent Armor";
  // Wood's category has neither a set nor a parent, so the default set answers.
  EXPECT_EQ(Names(sets.InvokableActions(logs, nullptr)), (std::vector<std::string>{"Drop"}));
  // Without an item not even the default set applies.
  EXPECT_TRUE(sets.InvokableActions(ItemInfo::None(), nullptr).empty());
  EXPECT_TRUE(eat->IsInitialized()) << "initialised before first use";
}

TEST_F(ItemActionsTest, TryInvokeRunsOnlyWhenTheActionAllowsIt) {
  const ItemInfo apples = bag.MainCollection().AddItem(apple, 1);
  EXPECT_TRUE(eat->TryInvoke(apples, nullptr));
  // The first call ate the only apple, so CanInvoke refuses and the counter stays at 1.
  EXPECT_FALSE(eat->TryInvoke(apples, nullptr)) << "none left";
  EXPECT_EQ(eat->eaten, 1);
}

TEST_F(ItemActionsTest, RenamingRaisesTheNameEventOnlyForANewName) {
  int renamed = 0;
  auto sub = eat->OnNameChanged().Subscribe([&] { ++renamed; });
  eat->SetName("Essen");
  eat->SetName("Essen");
  EXPECT_EQ(renamed, 1);
  EXPECT_EQ(eat->Name(), "Essen");
}

}  // namespace
}  // namespace engine::inventory
