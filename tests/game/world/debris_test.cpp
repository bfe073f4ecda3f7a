// Debris: placed where it is told, gone after its time or at once when its component is
// disabled; a destroyable's neighbours spawn their debris and loot when it breaks.

#include <gtest/gtest.h>

#include "engine/inventory/item_pickups.h"
#include "engine/visual/visual.h"
#include "game/world/debris.h"
#include "game/world/spawners.h"
#include "loot_fixture.h"

namespace Keldara::Testing {
namespace {

// Each test puts an object at (10, 2, -4), adds the components it needs, and steps simulated time
// with Seconds or Tick to see which spawned objects are left. The fixed position makes a part's
// expected world position simple arithmetic. Two kinds of debris owner are driven alone first,
// then one of them beside a loot spawner on an object that takes damage.
class Debris : public LootFixture {
 protected:
  engine::GameObject* Place(const char* name) {
    engine::GameObject* o = scene->CreateObject(name);
    o->GetTransform().SetPosition({10, 2, -4});
    return o;
  }
};

TEST_F(Debris, PartsGoAfterTheirDelayOrAtOnceWhenDisabled) {
  auto* parts = Place("Crate")->AddComponent<DestroyedObjectParts>();
  parts->disablePartsDelay = 2;
  // Each entry gives a template, an offset from the owner and a rotation in degrees. The first
  // part lands at x = 10 + 0.5 = 10.5, the second at y = 2 + 0.2 = 2.2.
  parts->partsSettings = {{"BarrelStaves", {0.5F, 0, 0}, {0, 30, 0}},
                          {"BarrelStaves", {-0.5F, 0.2F, 0}, {0, 0, 0}}};
  parts->PlaceParts();
  ASSERT_EQ(parts->Parts().size(), 2U);
  const engine::GameObject* first = parts->Parts()[0];
  EXPECT_EQ(first->Parent(), &parts->Object());
  EXPECT_FLOAT_EQ(first->GetTransform().Position().x, 10.5F);
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(first->GetTransform().LocalRotation())).y, 30, 0.01);
  EXPECT_FLOAT_EQ(parts->Parts()[1]->GetTransform().Position().y, 2.2F);
  // 1.5 s is short of the 2 s delay; the next second brings the total to 2.5 s and passes it.
  Seconds(1.5);
  EXPECT_EQ(parts->Parts().size(), 2U);
  Seconds(1);
  EXPECT_TRUE(parts->Parts().empty());

  parts->PlaceParts();
  parts->PlaceParts();  // placed again: the first ones go, not pile up
  EXPECT_EQ(parts->Parts().size(), 2U);
  // A zero-length tick advances no time, so the delay cannot be what leaves only two children
  // here.
  engine.Tick(0);
  EXPECT_EQ(parts->Object().Children().size(), 2U);
  parts->SetEnabled(false);
  EXPECT_TRUE(parts->Parts().empty());
}

TEST_F(Debris, ASpawnersPartsLiveTheirLifetimeOnTheObject) {
  auto* spawner = Place("Barrel")->AddComponent<PartsSpawner>();
  spawner->partsTemplate = "BarrelStaves";
  spawner->partsLifetime = 3;
  spawner->SpawnParts();
  ASSERT_NE(spawner->Parts(), nullptr);
  EXPECT_EQ(spawner->Parts()->Parent(), &spawner->Object());
  EXPECT_EQ(spawner->Parts()->GetTransform().Position(), spawner->GetTransform().Position());
  EXPECT_EQ(spawner->Parts()->GetComponent<engine::Visual>()->kind, "staves");
  // The checks bracket the 3 s lifetime: present at 2.9 s, gone at 3.1 s.
  Seconds(2.9);
  EXPECT_NE(spawner->Parts(), nullptr);
  Seconds(0.2);
  EXPECT_EQ(spawner->Parts(), nullptr);

  spawner->SpawnParts();
  // Switching off the whole object clears fresh parts too, well before their lifetime ends.
  spawner->Object().SetActive(false);
  EXPECT_EQ(spawner->Parts(), nullptr);

  spawner->partsTemplate = "NoSuchDebris";
  spawner->Object().SetActive(true);
  spawner->SpawnParts();
  EXPECT_EQ(spawner->Parts(), nullptr);
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Error, "NoSuchDebris"));
}

// The barrel's pieces: breaking it (once) throws its loot and its staves.
TEST_F(Debris, ABreakingDestroyableSpawnsItsNeighbours) {
  engine::GameObject* barrel = Place("Barrel");
  auto* destroyable = barrel->AddComponent<DestroyableItemsDroper>();
  auto* bag = barrel->AddComponent<PickupBagSpawner>();
  bag->randomLootSettings = "SupplyCrate";
  auto* staves = barrel->AddComponent<PartsSpawner>();
  staves->partsTemplate = "BarrelStaves";
  engine.Tick(0);
  // Half of full health must leave the object whole; the second hit exceeds what remains.
  destroyable->DoDamage(DamageInfo(destroyable->fullHealth / 2, {}));
  EXPECT_TRUE(bag->Spawned().empty());
  EXPECT_EQ(staves->Parts(), nullptr);
  destroyable->DoDamage(DamageInfo(destroyable->fullHealth, {}));
  // This is a copy, so its size still counts the first break's loot when compared after the extra
  // hit.
  const std::vector<engine::GameObject*> loot = bag->Spawned();
  ASSERT_FALSE(loot.empty());
  for (engine::GameObject* pickup : loot) {
    EXPECT_FALSE(pickup->GetComponent<engine::inventory::ItemPickup>()->IsEmpty());
  }
  EXPECT_NE(staves->Parts(), nullptr);
  destroyable->DoDamage(DamageInfo(5, {}));
  EXPECT_EQ(bag->Spawned().size(), loot.size()) << "broken once";
}

}  // namespace
}  // namespace Keldara::Testing
