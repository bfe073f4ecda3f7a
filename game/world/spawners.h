#pragma once
// Things that are used up and come back on wall-clock time: pickups on the ground, loot
// boxes, destroyable objects, enemies standing in a place, resource nodes. Each `Spawner`
// keeps the local wall-clock time of its next respawn (100-ns ticks since 1 January of the
// year 1), so time passes while the game is closed; a `SpawnerSaver` above a group saves
// those times. A spawner decides one frame after it is enabled, once the saved times have
// been applied.
//
// A clock set back (the player changed the device's time) would leave a respawn time far
// in the future: no wait is ever longer than the spawner's delay, so the thing comes back
// at most one delay from now rather than never; a clock set forward lets the wait end at
// once, as time passing while closed does.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/save/saved_component.h"
#include "game/combat/damage.h"
#include "game/framework/health.h"
#include "game/world/outline.h"

namespace engine {
class Visual;
}
namespace engine::inventory {
class Interactor;
class Inventory;
}  // namespace engine::inventory
namespace engine::physics {
class Collider;
}

namespace Keldara {

class RandomLootSettings;

inline constexpr std::int64_t kTicksPerSecond = 10'000'000;

class Spawner : public engine::Component {
 public:
  float respawnDelaySec = 60;
  std::int64_t respawnTimeTicks = 0;  // 0 lies in the past: out at once

  std::int64_t RespawnTimeTicks() const { return respawnTimeTicks; }
  void SetRespawnTimeTicks(std::int64_t ticks) { respawnTimeTicks = ticks; }
  // Waiting for its respawn (used up) rather than out.
  bool IsWaiting() const { return waiting_; }
  // Seconds of the wait left (0 while out).
  double SecondsLeft() const;
  // Its kind for counts ("PickupSpawner", ...).
  virtual const char* KindName() const = 0;

  virtual void Init();
  // Used up: the respawn time becomes now plus the delay.
  virtual void StartRespawn();
  void StartRespawnProcess();
  void StopRespawnProcess();
  virtual void Spawn() = 0;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  std::int64_t NowTicks() const;

 private:
  engine::Routine InitNextFrame();
  engine::Routine RespawnProcess(double seconds);

  engine::RoutineHandle respawnProcess_;
  bool waiting_ = false;
};

struct SpawnerSaverData {
  std::vector<std::int64_t> spawnersRespawnTime;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SpawnerSaverData, spawnersRespawnTime)
};

// Saves the respawn times of every spawner below it (inactive ones too), in hierarchy
// order. The list is rebuilt to exactly the spawner count at every save, so a list saved
// before the content gained or lost spawners neither breaks the load nor keeps stale times:
// spawners beyond a shorter list come out at once, entries beyond the spawners are dropped.
class SpawnerSaver : public engine::SavedComponentOf<SpawnerSaverData> {
 public:
  std::vector<Spawner*> spawners;
  std::string saveKey;  // the record's key (empty: the type name); one per group

  bool AppliesAfterEnable() const override { return true; }
  std::string RecordData() const override;
  void ApplyData(std::string_view text) override;
  void Collect();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
};

// A pickup lying in the world: taking it gives its items and experience, then it waits.
class PickupSpawner : public Spawner {
 public:
  std::string pickupItemDefinition;
  int amount = 1;
  int pickupExperince = 10;
  engine::GameObject* activeView = nullptr;  // shown while the pickup is there (null: none)

  const char* KindName() const override { return "PickupSpawner"; }
  void Init() override;
  void Spawn() override;
  // Taken only when the inventory takes every item; a full inventory leaves it lying.
  bool OnInteract(engine::inventory::Inventory& inventory);
  void DeactivateItemPickup();
  bool IsOut() const { return listening_; }

 private:
  engine::Subscription interact_;
  bool listening_ = false;
};

// A box whose content is rolled from a loot table when it is opened after respawning. An
// opened box keeps its opened look while it waits, also across a load.
class LootBoxSpawner : public Spawner {
 public:
  std::string lootSettings;                  // loot table name (content/loot)
  std::string fullKind = "loot_box";         // the object's Visual kind while it is due a fill
  std::string openedKind = "loot_box_open";  // and once opened, until it respawns
  bool isSpawned = false;

  const char* KindName() const override { return "LootBoxSpawner"; }
  void Init() override;
  void Spawn() override;
  void StartRespawn() override;
  // Before the box is opened: refills it when it has respawned.
  void PreOpen();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Subscription interact_;
};

// Drops pickups rolled from a loot table at its place (not saved: a bag is gone on load).
// On an object with a destroyable it spawns when that breaks.
class PickupBagSpawner : public engine::Component {
 public:
  std::string randomLootSettings;
  std::string itemPickupTemplate = "Pickup";

  void Spawn();
  // The pickups of the last spawn that still lie in the world.
  std::vector<engine::GameObject*> Spawned() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override { destroyed_.Reset(); }

 private:
  std::vector<engine::Ref<engine::GameObject>> spawned_;
  engine::Subscription destroyed_;
};

// A breakable thing with health: a hit takes health (no armour); at zero it breaks, shows
// its broken look and waits to come back whole. Its health is not saved: one whose respawn
// is still pending when it decides (after a load) is broken until it respawns, so it cannot
// be broken and looted again. What it drops and leaves behind are other components of its
// object that listen to OnDestroyed (a PickupBagSpawner, a PartsSpawner).
class DestroyableItemsDroper : public Spawner, public IDamageable, public IOutlineTarget {
 public:
  float fullHealth = 30;
  float health = 30;
  std::vector<engine::GameObject*> activeObjects;
  std::vector<engine::GameObject*> notActiveObjects;
  engine::physics::Collider* hitboxCollider = nullptr;  // null: the collider on this object
  std::string intactKind;  // the object's own Visual kind while intact (empty: unchanged)
  std::string brokenKind;  // and while broken
  int outlineColor = 0;
  std::vector<engine::Visual*> renderers;

  const char* KindName() const override { return "DestroyableItemsDroper"; }
  void Init() override;
  void Spawn() override;
  void DoDamage(const DamageInfo& info) override;
  void SetupVisibleObjects();
  bool IsIntact() const { return health > 0; }
  float Health() const { return health; }

  int GetColor() override { return outlineColor; }
  const std::vector<engine::Visual*>& GetRenderers() override { return renderers; }
  engine::Event<IOutlineTarget*>& OnDeactivate() override { return onDeactivate_; }

  engine::Event<> OnTakeDamage;
  engine::Event<> OnDestroyed;

 protected:
  void OnDisabled() override;

 private:
  engine::Event<IOutlineTarget*> onDeactivate_;
};

// What an enemy spawner needs of enemies: a pool of scene objects by name and word of each
// one's death. The enemies subsystem provides it (an engine service); until then no
// enemy spawner puts anything out.
class IEnemyPool {
 public:
  virtual ~IEnemyPool() = default;
  // A free object of the pool at the place, activated with full health; null when none.
  virtual engine::GameObject* Take(const std::string& poolName, const glm::vec3& position,
                                   const glm::quat& rotation) = 0;
  // Back into its pool (deactivated). Returning one that is already back does nothing.
  virtual void Return(engine::GameObject& enemy) = 0;
  // The death event of a taken enemy (null for an object of no pool).
  virtual engine::Event<>* DeathOf(engine::GameObject& enemy) = 0;
  // Listens for the enemy saying it is done with its body (after its death), with the body;
  // an empty subscription when the enemy never says so.
  [[nodiscard]] virtual engine::Subscription OnDisable(
      engine::GameObject& enemy, engine::Action<engine::GameObject*> handler) = 0;
  virtual void SetPatrolRadius(engine::GameObject& enemy, float radius) = 0;
};

// Keeps one enemy of a kind out while charged and while the player is near.
class EnemiesSpawner : public Spawner {
 public:
  std::string enemyTargetID;  // the pool's name
  float patrolRadius = 12;
  float activeDistance = 150;
  float refreshRate = 1;

  const char* KindName() const override { return "EnemiesSpawner"; }
  void Spawn() override;
  bool IsInDistance() const { return isInDistance_; }
  bool IsCharged() const { return isSpawnedByTimer_; }
  engine::GameObject* SpawnedEnemy() const { return spawnedEnemy_.Get(); }
  void SetIsInDistance(bool in);
  void UpdateIsInDistance();
  void UpdateSpawn();
  void OnEnemyDeath();

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

 private:
  void SpawnEnemy();
  void DespawnEnemy();
  // The enemy put out last says it is done with a body (after its death).
  void EnemyDisableHandler(engine::GameObject* object);

  engine::Ref<engine::GameObject> spawnedEnemy_;
  engine::Subscription death_;
  engine::Subscription disable_;
  double refreshTimer_ = 0;
  bool isInDistance_ = false;
  bool isSpawnedByTimer_ = false;
};

// Places `count` copies of a content template on the island's ground as children of this
// object, at spots drawn from its own seed (the same spots every run, so the spawner savers'
// lists keep matching). Each copy's saved components get keys of their own (base key, "-",
// the copy's index) and their records.
class IslandPlacement : public engine::Component {
 public:
  std::string templateName;
  int count = 0;
  std::uint32_t seed = 1;
  float radius = 320;      // metres from the island's middle
  float minHeight = 1.5F;  // above the sea
  float maxHeight = 60;
  float minSpacing = 3;  // metres between copies of this placement
  // A circle kept clear (e.g. round the player's start), in the island's x and z; 0: none.
  float clearCenterX = 0;
  float clearCenterZ = 0;
  float clearRadius = 0;

  int Placed() const { return placed_; }

 protected:
  void OnCreated() override;

 private:
  int placed_ = 0;
};

// Rolls the loot table into pickups lying at the object: world objects kept with the game
// (loot not yet taken is still there after a restart), else pickups of the template.
std::vector<engine::GameObject*> DropLootPickups(engine::GameObject& at, const std::string& table,
                                                 const std::string& pickupTemplate);

// Calls `then` each time the destroyable on `object` breaks; empty when it has none. What
// the scene binds to the destroyable's OnDestroyed, for the components beside it.
[[nodiscard]] engine::Subscription OnDestroyedOf(engine::GameObject& object, engine::Action<> then);

// The player's inventory, a loot table by name, experience for the player.
engine::inventory::Inventory* SpawnersPlayerInventory();
const RandomLootSettings* FindLootTable(engine::Engine& engine, const std::string& name);
void GiveExperience(int amount);

void RegisterSpawnerTypes(engine::TypeRegistry& types);

}  // namespace Keldara
