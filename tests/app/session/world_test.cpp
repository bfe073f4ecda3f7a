// The persistent world in the shipped scene: resource nodes, spawners and world objects
// across saves, restarts and wall-clock changes.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/console/console.h"
#include "app/session/game_session.h"
#include "engine/behavior/behavior_tree.h"
#include "engine/character/character_locomotion.h"
#include "engine/core/scene.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/navigation/navigation_service.h"
#include "engine/physics/collider.h"
#include "engine/save/save_system.h"
#include "engine/visual/visual.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_bodies.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_pool.h"
#include "game/enemies/status_effects.h"
#include "game/framework/models_holder.h"
#include "game/framework/world_objects.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/my_inventory_saver.h"
#include "game/progression/leveling.h"
#include "game/survival/vital_stats.h"
#include "game/world/debris.h"
#include "game/world/hit_particles.h"
#include "game/world/mining.h"
#include "game/world/spawners.h"
#include "game/world/world_objects_controller.h"

namespace Keldara {
namespace {

namespace fs = std::filesystem;
namespace inv = engine::inventory;

constexpr std::int64_t kStart = 638700000000000000;  // a fixed day

class World : public ::testing::Test {
 protected:
  World() {
    dir = fs::temp_directory_path() /
          ("keldara-world-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    SessionOptions o;
    o.contentDir = KELDARA_SOURCE_DIR "/content";
    o.saveDir = dir;
    o.newGame = true;
    o.echoLog = false;
    o.seed = 7;
    game = std::make_unique<GameSession>(o);
    std::string error;
    EXPECT_TRUE(game->Boot(error)) << error;
    game->UseManualClock().Set(kStart);
    game->Frames(2);
    console = std::make_unique<Console>(*game);
  }
  ~World() override {
    console.reset();
    game.reset();
    fs::remove_all(dir);
  }

  void Restart() {
    console.reset();
    std::string error;
    ASSERT_TRUE(game->Restart(error)) << error;
    game->Frames(2);  // spawners decide one frame after they are enabled
    console = std::make_unique<Console>(*game);
  }
  void Save() {
    std::string error;
    ASSERT_TRUE(game->Saves().Save(error)) << error;
  }
  void Run(const std::string& line) {
    const ConsoleReply r = console->Execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.error;
  }
  void SetClock(std::int64_t ticks) { game->UseManualClock().Set(ticks); }

  template <typename T>
  T* Find(const std::string& path) {
    engine::GameObject* o = game->GetEngine().ActiveScene()->Find(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  int Held(const char* definition) {
    inv::Inventory* inventory = FindPlayerInventory();
    auto* registry = game->GetEngine().GetServices().Find<inv::InventoryRegistry>();
    return inventory->MainCollection().GetDefinitionAmount(*registry->FindDefinition(definition));
  }
  Models::WorldObjectsModel& Objects() {
    return *ModelsHolder::Get(&ModelsHolder::worldObjectsModel);
  }
  const inv::ItemDefinition& Def(const char* definition) {
    return *game->GetEngine().GetServices().Find<inv::InventoryRegistry>()->FindDefinition(
        definition);
  }
  // Fills every free place of the player's bag with something else than what is mined.
  void FillTheBag() {
    inv::ItemCollection& main = FindPlayerInventory()->MainCollection();
    while (main.AddItem(Def("Apple"), 99).amount > 0) {
    }
  }
  WorldObject* Dropped() {
    auto& bags = Objects().ActiveWorldObjects()[WorldObjectID::PickupBag];
    return bags.empty() ? nullptr : bags.back();
  }
  const engine::Log& Log() { return game->GetEngine().GetLog(); }

  fs::path dir;
  std::unique_ptr<GameSession> game;
  std::unique_ptr<Console> console;
};

TEST_F(World, TheShippedIslandIsPopulated) {
  int nodes = 0;
  int spawners = 0;
  std::map<std::string, int> looks;
  for (const Spawner* s : game->GetEngine().ActiveScene()->FindComponents<Spawner>(true)) {
    ++spawners;
    if (const auto* node = dynamic_cast<const MineableResources*>(s)) {
      ++nodes;
      ++looks[node->fullKind + "/" + engine::EnumName(node->toolType)];
    }
  }
  EXPECT_GE(spawners, 1500);
  EXPECT_GE(nodes, 1000);
  for (const char* kind :
       {"tree/Hatchet", "pine/Hatchet", "rock/Pickaxe", "ore_iron/Pickaxe", "bush/Hatchet"}) {
    EXPECT_GT(looks[kind], 0) << kind;
  }
}

// Hits and yields of one node, with the experience of each hit.
TEST_F(World, MiningGivesWholeUnitsAndExperiencePerHit) {
  struct Case {
    const char* name;
    int start, minLeft;
    float amount, rate;
    std::vector<int> units;       // units given by each hit
    std::vector<int> experience;  // experience of each hit
    bool depleted;
  };
  const Case cases[] = {
      {"rate 3 of 10", 10, 0, 10, 3, {3, 3, 3, 1}, {15, 15, 15, 0}, true},
      {"rate 0.5 gives a unit every second hit",
       10,
       0,
       10,
       0.5F,
       {1, 0, 1, 0},
       {5, 0, 5, 0},
       false},
      {"the minimum depletes early", 10, 2, 4.5F, 2, {4}, {0}, true},
      {"a depleting hit without a whole unit adds no stack", 10, 0, 0.5F, 1, {0}, {0}, true},
  };
  auto* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel);
  int gained = 0;
  auto counting = leveling->OnAddExperience.Subscribe([&gained](int exp) { gained += exp; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = Find<MineableResources>("tree-3");
    ASSERT_NE(node, nullptr);
    node->startAmaunt = c.start;
    node->minLeftAmaunt = c.minLeft;
    node->bonusLootSettings.clear();
    node->SetAmaunt(c.amount);
    const std::size_t stacks = FindPlayerInventory()->MainCollection().Stacks().size();
    for (std::size_t hit = 0; hit < c.units.size(); ++hit) {
      const int before = Held("Wood");
      gained = 0;
      node->ToolUse(c.rate, {});
      EXPECT_EQ(Held("Wood") - before, c.units[hit]) << "hit " << hit;
      EXPECT_EQ(gained, c.experience[hit]) << "hit " << hit;
    }
    EXPECT_EQ(!node->HasResources(), c.depleted);
    EXPECT_TRUE(node->IsWaiting());  // every hit moves the refill
    if (c.units.back() == 0 && c.depleted) {
      EXPECT_EQ(FindPlayerInventory()->MainCollection().Stacks().size(), stacks);
    }
    node->Spawn();
  }
}

TEST_F(World, ADroppedPickupAndAUsedUpNodeComeBackAfterSaveAndRestart) {
  Run("give Apple 3");
  Run("act Apple Drop");
  Run("picker 2");
  Run("click QuantityPickerPopup Panel/OkButton");
  game->Frames(2);
  ASSERT_EQ(Objects().ActiveCount(), 1);
  auto* node = Find<MineableResources>("rock-5");
  ASSERT_NE(node, nullptr);
  node->ToolUse(1000, {});
  ASSERT_FALSE(node->HasResources());
  Save();
  for (int restart = 0; restart < 2; ++restart) {  // a second load makes no second pickup
    SCOPED_TRACE(restart);
    Restart();
    EXPECT_EQ(Objects().ActiveCount(), 1);
    EXPECT_EQ(Objects().WorldObjectSaveDatas().size(), 1U);
    WorldObject* dropped = Objects().ActiveWorldObjects()[WorldObjectID::PickupBag].front();
    const auto* item = dropped->Object().GetComponent<inv::ItemObject>();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Amount(), 2);
    EXPECT_EQ(item->GetItem()->Definition()->Name(), "Apple");
    EXPECT_EQ(Held("Apple"), 1);
    node = Find<MineableResources>("rock-5");
    EXPECT_FALSE(node->HasResources());
    EXPECT_TRUE(node->IsWaiting());
    // A pickup lying about is no obstacle: the island's mesh comes from its cache.
    const auto* navigation = engine::navigation::NavigationService::Find(game->GetEngine());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->LastSource(), engine::navigation::NavMeshSource::Cache)
        << navigation->LastCacheProblem();
  }
  // Taken up: it is gone from the model and its records from the slot.
  WorldObject* dropped = Objects().ActiveWorldObjects()[WorldObjectID::PickupBag].front();
  const std::string key = dropped->Savers().front()->Key();
  dropped->Object().GetComponent<inv::ItemPickup>()->PickUp(*FindPlayerInventory());
  game->Frames(1);
  Save();
  EXPECT_FALSE(game->Saves().Store().Get(key).has_value());
  // Past the node's delay it is full again, with the game closed all the while.
  SetClock(kStart + std::int64_t(node->respawnDelaySec + 1) * kTicksPerSecond);
  Restart();
  EXPECT_EQ(Objects().ActiveCount(), 0);
  EXPECT_EQ(Held("Apple"), 3);
  node = Find<MineableResources>("rock-5");
  EXPECT_TRUE(node->HasResources());
  EXPECT_FALSE(node->IsWaiting());
}

// The player is where the game was saved, facing the same way, and takes no fall for the
// height between the scene's start and the saved place.
TEST_F(World, ThePlayerComesBackWhereTheGameWasSaved) {
  Run("teleport -40 8.5 -40");
  Run("look 90 -10");
  game->Advance(3);
  auto* character = ModelsHolder::Get(&ModelsHolder::playerGO)
                        ->GetComponent<engine::character::CharacterLocomotion>();
  const glm::vec3 stood = character->GetTransform().Position();
  Save();
  Restart();
  character = ModelsHolder::Get(&ModelsHolder::playerGO)
                  ->GetComponent<engine::character::CharacterLocomotion>();
  EXPECT_LT(glm::distance(character->GetTransform().Position(), stood), 0.01F);
  EXPECT_NEAR(character->Yaw(), 90, 0.1);
  EXPECT_EQ(character->FallHeight(), 0);
  game->Advance(2);
  EXPECT_LT(glm::distance(character->GetTransform().Position(), stood), 0.05F);
  EXPECT_EQ(ModelsHolder::Get(&ModelsHolder::playerHealthModel)->Health(), 100);
}

// Respawn times are wall-clock times: moving the clock with the game closed moves them; a
// clock set back waits one delay at most, and never comes back before its delay.
TEST_F(World, RespawnFollowsTheWallClockForwardAndBack) {
  const std::string path = "Spawners/StonePickups/StoneSpawner-0";
  auto* pickup = Find<PickupSpawner>(path);
  ASSERT_NE(pickup, nullptr);
  ASSERT_TRUE(pickup->IsOut());
  ASSERT_TRUE(pickup->OnInteract(*FindPlayerInventory()));
  const double delay = pickup->respawnDelaySec;
  struct Case {
    const char* name;
    double clockSeconds;  // since the pickup was taken
    bool out;
    double leftAtMost;
  };
  const Case cases[] = {
      {"a little later", 30, false, delay - 30},
      {"past the delay", delay + 5, true, 0},
      {"a day back", -86400, false, delay},
  };
  Save();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClock(kStart + std::int64_t(c.clockSeconds * kTicksPerSecond));
    Restart();
    pickup = Find<PickupSpawner>(path);
    EXPECT_EQ(pickup->IsOut(), c.out);
    EXPECT_LE(pickup->SecondsLeft(), c.leftAtMost + 0.01);
    if (!c.out) {
      EXPECT_GT(pickup->SecondsLeft(), c.leftAtMost - 1);
    }
  }
  // From the set-back clock, it comes back after one delay of play, not a day of it.
  game->Advance(delay + 1);
  EXPECT_TRUE(Find<PickupSpawner>(path)->IsOut());
}

TEST_F(World, AFullInventoryLeavesAPickupLying) {
  inv::Inventory* inventory = FindPlayerInventory();
  Run("give Stone 1");
  auto* registry = game->GetEngine().GetServices().Find<inv::InventoryRegistry>();
  // Fill every stack with something else.
  while (inventory->MainCollection().AddItem(*registry->FindDefinition("Wood"), 99).amount > 0) {
  }
  while (inventory->MainCollection().AddItem(*registry->FindDefinition("Stone"), 99).amount > 0) {
  }
  auto* pickup = Find<PickupSpawner>("Spawners/StonePickups/StoneSpawner-1");
  ASSERT_NE(pickup, nullptr);
  EXPECT_FALSE(pickup->OnInteract(*inventory));
  EXPECT_TRUE(pickup->IsOut());
  EXPECT_FALSE(pickup->IsWaiting());
}

// Saved lists of another length (the content gained or lost spawners) load without harm
// and are saved at exactly the count again.
TEST_F(World, SavedListsOfAnotherLengthLoadAndAreRebuilt) {
  auto* saver = Find<SpawnerSaver>("Spawners/LootBoxes");
  ASSERT_NE(saver, nullptr);
  const std::size_t count = saver->spawners.size();
  const std::int64_t later = kStart + 100 * kTicksPerSecond;
  saver->spawners[5]->SetRespawnTimeTicks(later);
  saver->ApplyData("{\"spawnersRespawnTime\":[" + std::to_string(later) + ",1,2]}");
  EXPECT_EQ(saver->spawners[0]->RespawnTimeTicks(), later);
  EXPECT_EQ(saver->spawners[5]->RespawnTimeTicks(), 0);  // beyond the list: out at once
  EXPECT_EQ(nlohmann::json::parse(saver->RecordData())["spawnersRespawnTime"].size(), count);
  std::string longer = "{\"spawnersRespawnTime\":[";
  for (std::size_t i = 0; i < count + 40; ++i) longer += (i ? ",7" : "7");
  saver->ApplyData(longer + "]}");
  EXPECT_EQ(saver->spawners[count - 1]->RespawnTimeTicks(), 7);
  EXPECT_EQ(nlohmann::json::parse(saver->RecordData())["spawnersRespawnTime"].size(), count);

  auto* nodes = Find<IslandResources>("IslandResources");
  ASSERT_NE(nodes, nullptr);
  const std::size_t nodeCount = nodes->mineableResources.size();
  const float second = nodes->mineableResources[1]->Amaunt();
  nodes->ApplyData(R"({"mineableResourcesSaveDatas":[{"respawnTimeTicks":5,"amaunt":2.5}]})");
  EXPECT_EQ(nodes->mineableResources[0]->Amaunt(), 2.5F);
  EXPECT_EQ(nodes->mineableResources[1]->Amaunt(), second);  // beyond: as the scene has it
  EXPECT_EQ(nlohmann::json::parse(nodes->RecordData())["mineableResourcesSaveDatas"].size(),
            nodeCount);
}

// A listed object whose item did not come back is not restored as an empty pickup, and a
// record applied twice in one run makes each object once.
TEST_F(World, RestoringSkipsEmptyItemObjectsAndMakesEachObjectOnce) {
  Run("give Apple 2");
  Run("act Apple Drop");
  Run("picker 1");
  Run("click QuantityPickerPopup Panel/OkButton");
  game->Frames(1);
  const std::string record = Objects().RecordData();
  Objects().ApplyData(record);
  EXPECT_EQ(Objects().ActiveCount(), 1);
  // Postfix 40 has no saved item: skipped and dropped from the list.
  Objects().ApplyData(
      R"({"saveKeyPostfix":40,"worldObjectSaveDatas":[{"id":0,"saveKeyPostfix":1},{"id":0,"saveKeyPostfix":40}]})");
  game->Frames(1);
  EXPECT_EQ(Objects().ActiveCount(), 1);
  ASSERT_EQ(Objects().WorldObjectSaveDatas().size(), 1U);
  EXPECT_EQ(Objects().WorldObjectSaveDatas()[0].saveKeyPostfix, 1);
  EXPECT_EQ(Objects().SaveKeyPostfix(), 40);  // never handed out again
}

TEST_F(World, ADestroyableBreaksOnceAndComesBackWhole) {
  auto* barrel = Find<DestroyableItemsDroper>("Spawners/Barrels/Barrel-0");
  ASSERT_NE(barrel, nullptr);
  // A short delay: running the shipped 20 minutes frame by frame only costs time.
  barrel->respawnDelaySec = 3;
  int destroyed = 0;
  auto counting = barrel->OnDestroyed.Subscribe([&destroyed] { ++destroyed; });
  barrel->DoDamage(DamageInfo(barrel->fullHealth + 5, {}));
  barrel->DoDamage(DamageInfo(5, {}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(barrel->IsIntact());
  EXPECT_TRUE(barrel->IsWaiting());
  game->Advance(barrel->respawnDelaySec + 1);
  EXPECT_TRUE(barrel->IsIntact());
}

// A barrel broken before a save is broken still after the restart until its respawn time:
// it cannot be broken and looted again. Breaking it throws its loot as pickups and its
// staves, which go after a while.
TEST_F(World, ABrokenBarrelStaysBrokenAcrossARestartUntilItsRespawn) {
  const std::string path = "Spawners/Barrels/Barrel-0";
  auto* barrel = Find<DestroyableItemsDroper>(path);
  ASSERT_NE(barrel, nullptr);
  auto* bag = barrel->Object().GetComponent<PickupBagSpawner>();
  auto* staves = barrel->Object().GetComponent<PartsSpawner>();
  ASSERT_TRUE(bag && staves);
  barrel->DoDamage(DamageInfo(barrel->fullHealth, {}));
  EXPECT_FALSE(bag->Spawned().empty()) << "its loot lies at it";
  for (engine::GameObject* pickup : bag->Spawned()) {
    EXPECT_LT(glm::distance(pickup->GetTransform().Position(), barrel->GetTransform().Position()),
              2.0F);
    EXPECT_FALSE(pickup->GetComponent<inv::ItemPickup>()->IsEmpty());
  }
  ASSERT_NE(staves->Parts(), nullptr);
  EXPECT_EQ(staves->Parts()->GetComponent<engine::Visual>()->kind, "staves");
  EXPECT_EQ(staves->Parts()->Parent(), &barrel->Object());
  game->Advance(staves->partsLifetime + 0.5);
  EXPECT_EQ(staves->Parts(), nullptr) << "the staves go after their lifetime";
  Save();

  struct Case {
    const char* name;
    double secondsLater;
    bool intact;
  };
  for (const Case& c : {Case{"before its respawn", 60, false},
                        Case{"past its respawn", barrel->respawnDelaySec + 60, true}}) {
    SCOPED_TRACE(c.name);
    SetClock(kStart + std::int64_t(c.secondsLater * kTicksPerSecond));
    Restart();
    barrel = Find<DestroyableItemsDroper>(path);
    EXPECT_EQ(barrel->IsIntact(), c.intact);
    EXPECT_EQ(barrel->IsWaiting(), !c.intact);
    EXPECT_EQ(barrel->Object().GetComponent<engine::Visual>()->kind,
              c.intact ? "barrel" : "barrel_broken");
    EXPECT_EQ(barrel->Object().GetComponent<engine::physics::Collider>()->IsEnabled(), c.intact);
    if (!c.intact) {
      int destroyed = 0;
      auto counting = barrel->OnDestroyed.Subscribe([&destroyed] { ++destroyed; });
      barrel->DoDamage(DamageInfo(barrel->fullHealth, {}));
      EXPECT_EQ(destroyed, 0) << "broken twice";
      EXPECT_TRUE(barrel->Object().GetComponent<PickupBagSpawner>()->Spawned().empty());
    }
  }
}

TEST_F(World, AnOpenedLootBoxLooksOpenedAfterARestartUntilItRefills) {
  const std::string path = "Spawners/LootBoxes/LootBox-3";
  auto* box = Find<LootBoxSpawner>(path);
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(box->Object().GetComponent<engine::Visual>()->kind, "loot_box");
  box->PreOpen();
  EXPECT_EQ(box->Object().GetComponent<engine::Visual>()->kind, "loot_box_open");
  Save();
  Restart();
  box = Find<LootBoxSpawner>(path);
  EXPECT_TRUE(box->IsWaiting());
  EXPECT_EQ(box->Object().GetComponent<engine::Visual>()->kind, "loot_box_open");
  SetClock(kStart + std::int64_t(box->respawnDelaySec + 5) * kTicksPerSecond);
  Restart();
  EXPECT_EQ(Find<LootBoxSpawner>(path)->Object().GetComponent<engine::Visual>()->kind, "loot_box");
}

// What the bag has no room for lies on the ground as a saved pickup, the next blow's adds to
// it, and the player takes it up once there is room; experience is what it always was.
TEST_F(World, MiningWithAFullBagLaysTheYieldDown) {
  auto* node = Find<MineableResources>("tree-3");
  ASSERT_NE(node, nullptr);
  node->bonusLootSettings.clear();
  FillTheBag();
  auto* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel);
  int gained = 0;
  auto counting = leveling->OnAddExperience.Subscribe([&gained](int exp) { gained += exp; });
  node->SetAmaunt(10);
  ASSERT_TRUE(node->ToolUse(3, {}));
  EXPECT_EQ(gained, 3 * node->mineExperice);
  EXPECT_EQ(Held("Wood"), 0);
  ASSERT_EQ(Objects().ActiveCount(), 1);
  const auto* lying = Dropped()->Object().GetComponent<inv::ItemPickup>();
  EXPECT_EQ(lying->GetItem()->Definition()->Name(), "Wood");
  EXPECT_EQ(lying->Amount(), 3);
  const glm::vec3 player = ModelsHolder::Get(&ModelsHolder::playerGO)->GetTransform().Position();
  EXPECT_LT(glm::distance(Dropped()->GetTransform().Position(), player), 2.0F);
  ASSERT_TRUE(node->ToolUse(3, {}));
  EXPECT_EQ(Objects().ActiveCount(), 1) << "the second blow's wood joins the first";
  EXPECT_EQ(lying->Amount(), 6);
  Save();
  Restart();
  ASSERT_EQ(Objects().ActiveCount(), 1);
  auto* pickup = Dropped()->Object().GetComponent<inv::ItemPickup>();
  EXPECT_EQ(pickup->Amount(), 6);
  FindPlayerInventory()->MainCollection().RemoveItem(Def("Apple"), 99 * 3);
  pickup->PickUp(*FindPlayerInventory());
  game->Frames(1);
  EXPECT_EQ(Held("Wood"), 6);
  EXPECT_EQ(Objects().ActiveCount(), 0);
}

TEST_F(World, ABlowThatMinesNothingChangesNothing) {
  auto* node = Find<MineableResources>("rock-5");
  ASSERT_NE(node, nullptr);
  const float amount = node->Amaunt();
  EXPECT_FALSE(node->ToolUse(0, {})) << "a tool without a mine rate";
  EXPECT_EQ(node->Amaunt(), amount);
  EXPECT_FALSE(node->IsWaiting());
  node->SetAmaunt(0);
  EXPECT_FALSE(node->ToolUse(2, {})) << "a node with nothing left";
}

// A node that names no known item says so once, when it decides, and not at every blow.
TEST_F(World, ANodeOfAnUnknownResourceSaysSoOnceAtItsStart) {
  auto* node = Find<MineableResources>("tree-3");
  ASSERT_NE(node, nullptr);
  node->resourcesItemDefinition = "Driftwood";
  node->SetEnabled(false);
  node->SetEnabled(true);
  game->Frames(2);
  const std::string said = "MineableResources " + node->Object().Path() +
                           ": there is no item definition \"Driftwood\" (resourcesItemDefinition)";
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Error, said));
  const std::size_t errors = Log().Count(engine::LogLevel::Error);
  node->ToolUse(3, {});
  node->ToolUse(3, {});
  node->SetEnabled(false);
  node->SetEnabled(true);
  game->Frames(2);
  EXPECT_EQ(Log().Count(engine::LogLevel::Error), errors);
}

TEST_F(World, ABlowThrowsChipsThatSettle) {
  auto* node = Find<MineableResources>("rock-5");
  ASSERT_NE(node, nullptr);
  ASSERT_NE(node->hitParticles, nullptr);
  EXPECT_EQ(node->hitParticles->kind, "chip_stone");
  const glm::vec3 at = node->GetTransform().Position() + glm::vec3(0, 0.5F, 0);
  node->ToolUse(1, at);
  EXPECT_TRUE(node->hitParticles->IsPlaying());
  EXPECT_EQ(node->hitParticles->FlyingChips(), node->hitParticles->count);
  EXPECT_EQ(node->hitParticles->GetTransform().Position(), at);
  game->Advance(1);
  EXPECT_FALSE(node->hitParticles->IsPlaying());
  EXPECT_EQ(node->hitParticles->FlyingChips(), 0);
}

// A dropped object's lifetime is real time: it ends while the game's time stands still, and
// the object is deleted as a world object, so no load brings it back.
TEST_F(World, AnExpiredDropIsGoneForGood) {
  Run("give Apple 1");
  Run("act Apple Drop");
  game->Frames(2);
  ASSERT_EQ(Objects().ActiveCount(), 1);
  WorldObject* dropped = Dropped();
  const std::string key = dropped->Savers().front()->Key();
  dropped->Object().AddComponent<ItemObjectDestroyer>()->lifeTimeSec = 5;
  Save();
  ASSERT_TRUE(game->Saves().Store().Get(key).has_value());
  Run("timescale 0");
  game->Advance(4);
  EXPECT_EQ(Objects().ActiveCount(), 1);
  game->Advance(2);
  EXPECT_EQ(Objects().ActiveCount(), 0);
  EXPECT_TRUE(Objects().WorldObjectSaveDatas().empty());
  Save();
  EXPECT_FALSE(game->Saves().Store().Get(key).has_value());
  Restart();
  EXPECT_EQ(Objects().ActiveCount(), 0);
  EXPECT_EQ(Held("Apple"), 0);
}

// A deleted world object leaves nothing in the slot, its inventories' records included.
TEST_F(World, ADeletedObjectLeavesNoInventoryRecordBehind) {
  engine::Scene& scene = *game->GetEngine().ActiveScene();
  engine::GameObject* chest = scene.CreateObject("BuiltChest");
  chest->AddComponent<MyInventory>();
  auto* saver = chest->AddComponent<MyInventorySaver>();
  saver->SetSaveKey("BuiltChest");
  saver->SetEnabled(false);
  auto* worldObject = chest->AddComponent<WorldObject>();
  worldObject->worldObjectID = WorldObjectID::Chest;
  worldObject->inventorySavers = {saver};
  Objects().RegisterCreatedWorldObject(worldObject);
  const std::string key = "BuiltChest" + std::to_string(worldObject->SaveKeyPostfix());
  FindInventory(*chest)->MainCollection().AddItem(Def("Stone"), 4);
  Save();
  ASSERT_TRUE(game->Saves().Store().Get(key).has_value());
  worldObject->DelelteWorldObject(true);
  game->Frames(1);
  Save();
  EXPECT_FALSE(game->Saves().Store().Get(key).has_value());
}

// Given back twice, an enemy goes into its pool once: the next two takers get two bodies.
TEST_F(World, AnEnemyReturnedTwiceIsFreeOnce) {
  auto* pool = game->GetEngine().GetServices().Find<EnemyPool>();
  ASSERT_NE(pool, nullptr);
  engine::GameObject* wolf = pool->Take("Wolf", {50, 17, -31}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(wolf, nullptr);
  const int free = pool->Free();
  pool->Return(*wolf);
  pool->Return(*wolf);
  game->Frames(1);
  pool->Return(*wolf);
  game->Frames(1);
  EXPECT_EQ(pool->Free(), free + 1);
  engine::GameObject* first = pool->Take("Wolf", {50, 17, -31}, glm::quat(1, 0, 0, 0));
  engine::GameObject* second = pool->Take("Wolf", {52, 17, -31}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(first && second);
  EXPECT_NE(first, second);
}

// A dead enemy's body lies a while, goes back to the pool, and the next taker of its kind
// gets that body again: alive, whole, with no loot, no memory of its target and no frost.
TEST_F(World, ABodyGoesBackToThePoolAndComesOutAgainWhole) {
  auto* pool = game->GetEngine().GetServices().Find<EnemyPool>();
  ASSERT_NE(pool, nullptr);
  engine::GameObject* wolf = pool->Take("Wolf", {50, 17, -31}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(wolf, nullptr);
  auto* tree = wolf->GetComponent<engine::behavior::BehaviorTree>()->FindTree();
  ASSERT_NE(tree, nullptr);
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  tree->Variables().SetValue("TargetObject", player->Handle());
  wolf->AddComponent<FrostSlowDown>()->StartSlowDown(0.5F, 1000);
  auto* speed = wolf->GetComponent<EnemyRunSpeedModificator>();
  EXPECT_EQ(speed->MultiplierCount(), 1);

  Run("kill " + wolf->Path());
  auto* registry = game->GetEngine().GetServices().Find<inv::InventoryRegistry>();
  FindInventory(*wolf)->MainCollection().AddItem(*registry->FindDefinition("RawMeat"), 2);
  game->Advance(60);
  EXPECT_TRUE(wolf->ActiveSelf()) << "the body lies for a while";
  game->Advance(31);
  EXPECT_FALSE(wolf->ActiveSelf()) << "then it is back in the pool";

  const int built = pool->Built();
  const int free = pool->Free();
  ASSERT_GE(free, 1);
  EXPECT_EQ(pool->Take("Wolf", {52, 17, -31}, glm::quat(1, 0, 0, 0)), wolf);
  EXPECT_EQ(pool->Built(), built);
  EXPECT_EQ(pool->Free(), free - 1);
  EXPECT_TRUE(wolf->GetComponent<EnemyHealth>()->IsFull());
  EXPECT_FALSE(wolf->GetComponent<EnemyBody>()->Dead());
  EXPECT_EQ(FindInventory(*wolf)->MainCollection().StackCount(), 0U);
  EXPECT_FALSE(tree->Variables().Value<engine::Ref<engine::GameObject>>("TargetObject"));
  EXPECT_EQ(speed->MultiplierCount(), 0);
  EXPECT_NEAR(wolf->GetTransform().Position().x, 52, 1.0F);
  game->Frames(2);
  EXPECT_NE(wolf->GetComponent<engine::behavior::BehaviorTree>()->RunningTaskName(), "BodyLies");
}

// A kill not yet looted lies where it fell with the same loot after a save and a restart,
// once however often its record is applied, and not at all once it has been emptied.
TEST_F(World, ABodyWithLootLiesWhereItFellAfterSaveAndRestart) {
  auto* pool = game->GetEngine().GetServices().Find<EnemyPool>();
  ASSERT_NE(pool, nullptr);
  engine::GameObject* wolf = pool->Take("Wolf", {50, 17, -31}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(wolf, nullptr);
  Run("kill " + wolf->Path());
  auto* registry = game->GetEngine().GetServices().Find<inv::InventoryRegistry>();
  inv::ItemCollection& loot = FindInventory(*wolf)->MainCollection();
  loot.RemoveAll();
  loot.AddItem(*registry->FindDefinition("RawMeat"), 2);
  const glm::vec3 fell = wolf->GetTransform().Position();
  game->Advance(5);
  Save();
  Restart();

  const auto deadBodies = [this] {
    std::vector<engine::GameObject*> dead;
    game->GetEngine().GetServices().Find<EnemyPool>()->ForEachOut(
        [&](engine::GameObject& body, const std::string& kind) {
          if (body.GetComponent<EnemyBody>()->Dead()) {
            EXPECT_EQ(kind, "Wolf");
            dead.push_back(&body);
          }
        });
    return dead;
  };
  auto bodies = deadBodies();
  ASSERT_EQ(bodies.size(), 1U);
  EXPECT_LT(glm::distance(bodies[0]->GetTransform().Position(), fell), 0.01F);
  const auto rawMeat = [&](engine::GameObject& body) {
    return FindInventory(body)->MainCollection().GetDefinitionAmount(
        *game->GetEngine().GetServices().Find<inv::InventoryRegistry>()->FindDefinition("RawMeat"));
  };
  EXPECT_EQ(rawMeat(*bodies[0]), 2);
  engine::GameObject* lootBox = bodies[0]->Find("Body");
  ASSERT_NE(lootBox, nullptr);
  EXPECT_TRUE(lootBox->GetComponent<engine::physics::Collider>()->IsEnabled())
      << "the body is a loot target again";

  auto* saver = game->GetEngine().ActiveScene()->FindComponents<EnemyBodiesSaver>(true).at(0);
  saver->ApplyData(saver->RecordData());
  game->Frames(2);
  EXPECT_EQ(deadBodies().size(), 1U) << "a second apply lays nothing more out";

  FindInventory(*deadBodies()[0])->MainCollection().RemoveAll();
  Save();
  Restart();
  EXPECT_TRUE(deadBodies().empty()) << "an emptied body is not kept";
}

// A wolf struck from afar calls its pack: the friend beside it, which saw nothing, takes the
// attacker as its target too, and both run at the player.
TEST_F(World, AWolfStruckFromAfarBringsItsFriendAlong) {
  auto* pool = game->GetEngine().GetServices().Find<EnemyPool>();
  ASSERT_NE(pool, nullptr);
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  const glm::vec3 home = player->GetTransform().Position();
  engine::GameObject* struck = pool->Take("Wolf", home + glm::vec3(0, 0, -25), {1, 0, 0, 0});
  engine::GameObject* friendly = pool->Take("Wolf", home + glm::vec3(3, 0, -27), {1, 0, 0, 0});
  ASSERT_TRUE(struck && friendly);
  const auto targetOf = [](engine::GameObject* wolf) {
    auto* tree = wolf->GetComponent<engine::behavior::BehaviorTree>()->FindTree();
    return tree->Variables().Value<engine::Ref<engine::GameObject>>("TargetObject").Get();
  };
  const auto distance = [player](engine::GameObject* wolf) {
    return glm::distance(wolf->GetTransform().Position(), player->GetTransform().Position());
  };
  game->Frames(2);
  ASSERT_EQ(targetOf(friendly), nullptr) << "the player is beyond what a wolf sees";

  struck->GetComponent<EnemyDamageable>()->DoDamage(DamageInfo(5, TargetRef(FindTarget(*player))));
  const float before = distance(friendly);
  game->Advance(2);
  for (engine::GameObject* wolf : {struck, friendly}) {
    SCOPED_TRACE(wolf->Name());
    EXPECT_EQ(targetOf(wolf), player);
    EXPECT_LT(distance(wolf), before - 4) << "it runs at the player";
  }
}

}  // namespace
}  // namespace Keldara
