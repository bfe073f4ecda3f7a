/*
 * Plays out picking items up from the ground in a small live scene. A player object carries both
 * the inventory and the Interactor, and interacting with a pickup moves as much of its item as
 * fits into that inventory. A pickup that still holds something stays, while an emptied one is
 * gone after the next engine tick.
 */
#include "engine/inventory/item_pickups.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/inventory/interaction.h"
#include "engine/inventory/inventory_component.h"
#include "inventory_fixture.h"

namespace engine::inventory {
namespace {

using testing::InventoryFixture;

class ItemPickupsTest : public InventoryFixture {
 protected:
  ItemPickupsTest() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "test", [](Scene&) {});
    scene = &engine.LoadScene(0);
    player = scene->CreateObject("Player");
    // A single stack limits the player to 10 wood, which the test with 14 relies on.
    bag = player->AddComponent<InventoryComponent>(registry, "Player",
                                                   CollectionLimits{.maxStacks = 1});
    hands = player->AddComponent<Interactor>();
  }

  // A pickup on the ground with its interactable.
  ItemPickup* Drop(const ItemDefinition& definition, int amount) {
    GameObject* object = scene->CreateObject("Pickup");
    object->AddComponent<Interactable>();
    auto* pickup = object->AddComponent<ItemPickup>();
    pickup->SetItemInfo(ItemInfo(amount, registry.CreateItem(definition)));
    return pickup;
  }

  // Members of this class are destroyed before the base fixture, so the scene's inventories go
  // before the registry they were given.
  Engine engine;
  Scene* scene = nullptr;
  GameObject* player = nullptr;
  InventoryComponent* bag = nullptr;
  Interactor* hands = nullptr;
};

TEST_F(ItemPickupsTest, InteractingMovesThePickupIntoTheInteractorsInventory) {
  ItemPickup* pickup = Drop(wood, 4);
  // Fetched before the interaction, because the pickup is empty afterwards.
  const auto item = pickup->GetItem();
  int picked = 0;
  auto sub = pickup->OnPickedUp().Subscribe([&](const ItemInfo& info) { picked += info.amount; });

  EXPECT_EQ(hands->GetInventory(), &bag->GetInventory()) << "found on the interactor's object";
  EXPECT_TRUE(hands->InteractWith(*pickup->Object().GetComponent<Interactable>()));

  EXPECT_EQ(picked, 4);
  EXPECT_EQ(bag->GetInventory().MainCollection().GetItemInfoAt(0).item, item) << "the same item";
  EXPECT_TRUE(pickup->IsEmpty());
  GameObject* object = &pickup->Object();
  // The handle is taken while the object still exists; after the tick the raw pointer must not be
  // used, but the handle can still be tested.
  auto handle = object->Handle();
  engine.Tick(1.0 / 60.0);
  EXPECT_FALSE(handle) << "an emptied pickup is destroyed";
}

TEST_F(ItemPickupsTest, WhatDoesNotFitStaysOnTheGround) {
  ItemPickup* pickup = Drop(wood, 14);
  auto handle = pickup->Object().Handle();
  const ItemInfo taken = pickup->PickUp(*hands);

  // Of 14 wood, 10 fill the only stack and 4 remain, so the pickup is not empty and must survive
  // the tick below.
  EXPECT_EQ(taken.amount, 10);
  EXPECT_EQ(pickup->Amount(), 4);
  EXPECT_TRUE(pickup->PickUp(*hands).IsEmpty()) << "the bag is full now";
  engine.Tick(1.0 / 60.0);
  EXPECT_TRUE(handle);
}

TEST_F(ItemPickupsTest, ADisabledInteractableDoesNothing) {
  ItemPickup* pickup = Drop(apple, 1);
  auto* interactable = pickup->Object().GetComponent<Interactable>();
  interactable->SetEnabled(false);
  // The refusal must show in the return value, and the apple must stay in the pickup.
  EXPECT_FALSE(hands->InteractWith(*interactable));
  EXPECT_EQ(pickup->Amount(), 1);
  EXPECT_EQ(bag->GetInventory().Object(), player);
}

}  // namespace
}  // namespace engine::inventory
