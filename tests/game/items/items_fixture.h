/*
 * Builds a player in the scene and gives tests short calls to equip items, aim and strike. The
 * constructor registers the item definitions and models first, then creates the player that relies
 * on them, and last subscribes to reported uses. A test of a strike creates the held object with
 * Held, equips the item with Wear, ticks once so that the hands follow, places something with
 * Aimed and calls Impact. The outcome then shows in uses and in DurabilityOf.
 */
#pragma once
// The player of the item tests: the game's item content, the player's inventory with its
// hand and armour slots, its damage intake and event bus, the eye with held items below it,
// and the models the items and their wear reach.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../game_fixture.h"
#include "engine/animation/animator.h"
#include "engine/character/character_events.h"
#include "engine/character/first_person_camera.h"
#include "engine/character/held_items.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "engine/inventory/item_slots.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/combat/attack_damage.h"
#include "game/combat/player_damageable.h"
#include "game/framework/messages_model.h"
#include "game/inventory/character_inventory_bridge.h"
#include "game/inventory/item_names.h"
#include "game/inventory/my_inventory.h"
#include "game/items/equipment_damage.h"
#include "game/items/fp_items.h"
#include "game/items/held_item_selector.h"
#include "game/items/projectile.h"
#include "game/items/training_dummy.h"
#include "game/survival/death_model.h"
#include "game/survival/vital_stats.h"
#include "game/world/aiming.h"

namespace Keldara::Testing {

namespace inv = engine::inventory;
namespace phys = engine::physics;
namespace character = engine::character;

class ItemsPlayerFixture : public GameFixture {
 protected:
  explicit ItemsPlayerFixture(int armourSlots = 4) {
    inv::LoadItemContentDirectory(registry, KELDARA_SOURCE_DIR "/content/items");
    engine.GetServices().Add<inv::InventoryRegistry>(registry);
    holder->playerHealthModel = AddModel<Models::PlayerHealthModel>("PlayerHealthModel");
    holder->playerDeathModel = AddModel<Models::PlayerDeathModel>("PlayerDeathModel");
    holder->equipmentDamageModel = AddModel<Models::EquipmentDamageModel>("EquipmentDamageModel");
    holder->messageViewModel = AddModel<Models::MessageViewModel>("MessageViewModel");
    holder->raycastModel = AddModel<Models::RaycastModel>("RaycastModel");
    holder->playerAttackDamageModel =
        AddModel<Models::PlayerAttackDamageModel>("PlayerAttackDamageModel");
    // A plain calculation: base plus a bonus per attack type, never critical.
    calculation =
        holder->playerAttackDamageModel->InstallOnCalculateDamage([](float base, AttackType type) {
          // A different bonus for each kind lets the result show which attack type was asked for:
          // a sword's 14 becomes 15, a bow's 12 becomes 14 and a fireball rune's 20 becomes 24.
          const float bonus = type == AttackType::Melee   ? 1.0F
                              : type == AttackType::Range ? 2.0F
                                                          : 4.0F;
          return CalculateDamageResult{base + bonus, false};
        });
    std::vector<InventorySlotConfig> armour = {{"Helmet", {"Helmet"}},
                                               {"Chest", {"ChestArmor"}},
                                               {"Legs", {"LegArmor"}},
                                               {"Boots", {"Boots"}}};
    // The list is cut from the end, so slot numbers stay fixed: helmet 0, chest 1, legs 2, boots
    // 3. With 0 the armour collection still exists but has no slots.
    armour.resize(static_cast<std::size_t>(armourSlots));
    {
      engine::Scene::Construction hold(*scene);
      player = scene->CreateObject("Player");
      auto* inventory = player->AddComponent<MyInventory>();
      inventory->inventoryName = "Player";
      inventory->collections = {{"EquippedWeapon", 0, 99, {{"Hand", {"HandEquipment"}}}},
                                {"EquippedArmor", 0, 99, armour},
                                {"Equippable", 1, 99, {}}};
      player->AddComponent<CharacterInventoryBridge>();
      damageable = player->AddComponent<PlayerDamageable>();
      bus = player->AddComponent<character::CharacterEvents>();
      hands = player->AddComponent<character::ItemHolder>();
      player->AddComponent<HeldItemSelector>();
      eye = scene->CreateObject("Eye", player);
      eye->GetTransform().SetLocalPosition({0, 1.6F, 0});
      eye->AddComponent<character::FirstPersonCamera>();
      holder->playerGO = player;
      wearObject = scene->CreateObject("EquipmentDamageController");
      wear = wearObject->AddComponent<Controllers::EquipmentDamageController>();
    }
    holder->playerGO = player;
    // A use reported with a null definition is recorded as an empty name, so it still counts.
    used = holder->equipmentDamageModel->OnFPItemUsed.Subscribe(
        [this](const inv::ItemDefinition* d) { uses.push_back(d ? d->Name() : ""); });
    engine.Tick(0);
  }
  ~ItemsPlayerFixture() override {
    // The registry is a member and outlives this body, so objects that refer to its definitions go
    // first, and the service entry is removed while the registry still exists.
    for (engine::GameObject* root : scene->Roots()) scene->DestroyImmediate(root);
    engine.GetServices().Remove<inv::InventoryRegistry>();
  }

  inv::Inventory& Inventory() { return *FindPlayerInventory(); }
  // The name must be that of an existing collection with slots; a collection of another kind makes
  // the reference cast throw std::bad_cast.
  inv::ItemSlotCollection& Slots(std::string_view name) {
    return dynamic_cast<inv::ItemSlotCollection&>(*Inventory().GetCollection(name));
  }
  const inv::ItemDefinition& Definition(const std::string& name) {
    return *registry.FindDefinition(name);
  }
  // Puts one of the definition in the hand (or its armour slot) and returns that item.
  std::shared_ptr<inv::Item> Wear(const std::string& name, bool armourSlot = false) {
    inv::ItemCollection& into =
        armourSlot ? static_cast<inv::ItemCollection&>(Slots(ItemCollections::EquippedArmor))
                   : Slots(ItemCollections::EquippedWeapon);
    // The shared pointer keeps the item readable after it has worn out and left its slot.
    return into.AddItem(Definition(name), 1).item;
  }
  // A missing durability, or one of another type, reads as -1, which cannot be mistaken for a
  // worn-out 0.
  float DurabilityOf(const inv::Item& item) { return item.GetFloat("Durability").value_or(-1); }

  // A held item of the definition below the eye with its first-person component.
  template <typename T>
  T* Held(const std::string& definition) {
    engine::Scene::Construction hold(*scene);
    engine::GameObject* o = scene->CreateObject(definition, eye);
    // The object is inactive before its components are added, and becomes active once its
    // definition is equipped and a tick has run. The definition name therefore has to match the
    // one given to Wear.
    o->SetActive(false);
    auto* item = o->AddComponent<character::CharacterItem>();
    item->itemDefinition = definition;
    return o->AddComponent<T>();
  }
  // Raises the use event directly on the player's bus, so no animation has to play up to its
  // moment of impact.
  void Impact() { bus->Raise(character::kItemUseEvent); }

  // Something at `distance` the player aims at.
  engine::GameObject* Aimed(const std::string& name, float distance) {
    engine::GameObject* o = scene->CreateObject(name);
    o->GetTransform().SetPosition({0, 1.6F, -distance});
    auto* ball = o->AddComponent<phys::SphereCollider>();
    ball->SetRadius(0.3F);
    // The raycast model is filled by hand, without a cast, so range checks see exactly the given
    // distance. The hit point lies on the near side of the ball: at distance 1.5 the centre is at
    // z = -1.5 and the point at z = -1.2.
    holder->raycastModel->SetHitCollider(ball);
    holder->raycastModel->SetHitDistance(distance);
    holder->raycastModel->SetHitPoint({0, 1.6F, -distance + 0.3F});
    return o;
  }

  phys::PhysicsWorld world{engine};
  inv::InventoryRegistry registry;
  engine::Subscription calculation;
  // The scene owns these objects and their components; the pointers hold until the destructor
  // destroys the roots.
  engine::GameObject* player = nullptr;
  engine::GameObject* eye = nullptr;
  engine::GameObject* wearObject = nullptr;
  PlayerDamageable* damageable = nullptr;
  character::CharacterEvents* bus = nullptr;
  character::ItemHolder* hands = nullptr;
  Controllers::EquipmentDamageController* wear = nullptr;
  engine::Subscription used;
  std::vector<std::string> uses;
};

}  // namespace Keldara::Testing
