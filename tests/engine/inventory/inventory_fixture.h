/*
 * Gives each test a registry of its own, so a change to an attribute in one test cannot reach
 * another. The member initialisers create the categories and definitions, then the constructor
 * body sets stack sizes, weight and parents. Test classes derive from the fixture and use the
 * references directly. The registry is declared above these references because they are
 * initialised from it.
 */
#pragma once
// A small item world shared by the inventory tests: resources that stack to 10, food that
// stacks to 5, swords that do not stack and wear, and armour for two slots.

#include <gtest/gtest.h>

#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"

namespace engine::inventory::testing {

class InventoryFixture : public ::testing::Test {
 protected:
  InventoryFixture()
      : resource(registry.AddCategory("Resource")),
        food(registry.AddCategory("Food")),
        weapon(registry.AddCategory("MeleeWeapon")),
        armour(registry.AddCategory("Armor")),
        helmetCategory(registry.AddCategory("Helmet")),
        bootsCategory(registry.AddCategory("Boots")),
        wood(registry.AddDefinition(2001, "Wood")),
        stone(registry.AddDefinition(2002, "Stone")),
        plank(registry.AddDefinition(2003, "Plank")),
        apple(registry.AddDefinition(1001, "Apple")),
        sword(registry.AddDefinition(3101, "Sword")),
        helmet(registry.AddDefinition(4001, "Helmet")),
        boots(registry.AddDefinition(4004, "Boots")) {
    resource.Attributes().Set("MaxStackSize", 10);
    resource.Attributes().Set("Weight", 1.0F);
    food.Attributes().Set("MaxStackSize", 5);
    weapon.Attributes().Set("MaxStackSize", 1);
    armour.Attributes().Set("MaxStackSize", 1);
    // Helmet and Boots set no stack size themselves, so their limit of 1 has to come from this
    // parent.
    helmetCategory.AddParent(armour);
    bootsCategory.AddParent(armour);
    for (auto* d : {&wood, &stone, &plank}) d->SetCategory(&resource);
    apple.SetCategory(&food);
    sword.SetCategory(&weapon);
    // Set on the definition, so a sword reads 100 until an override on the item itself replaces
    // it.
    sword.Attributes().Set("Durability", 100.0F);
    sword.Attributes().Set("DurabilityMax", 100.0F);
    helmet.SetCategory(&helmetCategory);
    boots.SetCategory(&bootsCategory);
  }

  // The amounts of every stack, in order (0 for an empty slot).
  static std::vector<int> Amounts(const ItemCollection& collection) {
    std::vector<int> amounts;
    // Keeping empty slots shows the position too: {1, 0} means that the first slot is filled and
    // the second is free.
    for (const auto& s : collection.Stacks()) amounts.push_back(s.IsEmpty() ? 0 : s.amount);
    return amounts;
  }

  InventoryRegistry registry;
  ItemCategory& resource;
  ItemCategory& food;
  ItemCategory& weapon;
  ItemCategory& armour;
  ItemCategory& helmetCategory;
  ItemCategory& bootsCategory;
  ItemDefinition& wood;
  ItemDefinition& stone;
  ItemDefinition& plank;
  ItemDefinition& apple;
  ItemDefinition& sword;
  ItemDefinition& helmet;
  ItemDefinition& boots;
};

}  // namespace engine::inventory::testing
