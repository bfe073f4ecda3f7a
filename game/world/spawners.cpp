/*
 * Brings pickups, loot boxes, breakable objects and enemies into the world and back again after a
 * delay, and scatters template copies over the island. Spawner holds the shared cycle: enabling
 * leads a frame later to Init(), which either calls Spawn() or waits for the stored time, and
 * StartRespawn() begins a new wait when the thing is used up. That time is an absolute clock
 * stamp, which is what SpawnerSaver stores, so a wait goes on across a save and load. Loot rolls
 * draw on the engine's random source, while the island placement uses its own seeded one.
 */
#include "game/world/spawners.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/character/island_ground.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/inventory/interaction.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_pickups.h"
#include "engine/physics/collider.h"
#include "engine/save/save_system.h"
#include "engine/visual/visual.h"
#include "game/framework/general_sounds.h"
#include "game/framework/models_holder.h"
#include "game/inventory/drop_item_action.h"
#include "game/inventory/my_inventory.h"
#include "game/inventory/world_pickup.h"
#include "game/progression/leveling.h"
#include "game/world/loot.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace {

// Depth first, an object's own spawners before its children's. SpawnerSaver pairs saved times with
// spawners by this order.
void CollectSpawners(engine::GameObject& object, std::vector<Spawner*>& out) {
  object.ForEachComponent([&out](engine::Component& c) {
    if (auto* s = dynamic_cast<Spawner*>(&c)) out.push_back(s);
  });
  for (engine::GameObject* child : object.Children()) CollectSpawners(*child, out);
}

void ShowObjects(const std::vector<engine::GameObject*>& objects, bool shown) {
  for (engine::GameObject* o : objects) {
    if (o) o->SetActive(shown);
  }
}

}  // namespace

inv::Inventory* SpawnersPlayerInventory() {
  return FindPlayerInventory();
}

// An empty name means no table and is passed over silently; a name that is not found is logged at
// each call. The result points into the LootTables service and is not the caller's to keep beyond
// it.
const RandomLootSettings* FindLootTable(engine::Engine& engine, const std::string& name) {
  if (name.empty()) return nullptr;
  const auto* tables = engine.GetServices().Find<const LootTables>();
  const RandomLootSettings* table = tables ? tables->Find(name) : nullptr;
  if (!table) engine.GetLog().Error("There is no loot table \"" + name + "\"");
  return table;
}

// Does nothing for 0, for a negative amount or while there is no leveling model, so callers need
// not check.
void GiveExperience(int amount) {
  if (amount <= 0) return;
  if (auto* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel)) {
    leveling->AddExperience(amount);
  }
}

// ---- Spawner ----

std::int64_t Spawner::NowTicks() const {
  return GetEngine().Clock().NowTicks();
}

void Spawner::OnEnabled() {
  StartRoutine(InitNextFrame());
}

// Only the running wait is dropped. respawnTimeTicks stays, so when the spawner is enabled again
// Init() goes on with what is left of it, or spawns at once if the time has passed meanwhile.
void Spawner::OnDisabled() {
  StopAllRoutines();
  respawnProcess_ = {};
}

// The frame in between leaves room for a restored respawn time, and for fields set just after the
// component was added, to be in place before Init() decides.
engine::Routine Spawner::InitNextFrame() {
  co_await engine::NextFrame{};
  Init();
}

void Spawner::Init() {
  // A stamp of 0 or in the past means nothing is pending. Subclasses that override Init() call
  // this one and adjust their looks around it.
  if (respawnTimeTicks > NowTicks()) {
    StartRespawnProcess();
  } else {
    Spawn();
  }
}

// Stamps the end of the wait from now, so a call during a wait pushes the respawn back to a full
// delay.
void Spawner::StartRespawn() {
  respawnTimeTicks = NowTicks() + static_cast<std::int64_t>(
                                      std::llround(double(respawnDelaySec) * kTicksPerSecond));
  StartRespawnProcess();
}

void Spawner::StartRespawnProcess() {
  // Without this, a second call would leave two waits running and Spawn() would come twice.
  StopRespawnProcess();
  const std::int64_t now = NowTicks();
  const double delay = std::max(0.0, double(respawnDelaySec));
  // For a delay of 600 seconds and a clock set back one hour right after the stamp, this gives
  // 4200 seconds; the check below cuts it to 600 and moves the stamp to match.
  double remaining = double(respawnTimeTicks - now) / kTicksPerSecond;
  // The clock was set back since the stamp was made: the wait starts again from now,
  // no longer than one delay, instead of lasting as long as the clock went back.
  if (remaining > delay) {
    respawnTimeTicks = now + static_cast<std::int64_t>(std::llround(delay * kTicksPerSecond));
    remaining = delay;
  }
  waiting_ = true;
  respawnProcess_ = StartRoutine(RespawnProcess(std::max(0.0, remaining)));
}

void Spawner::StopRespawnProcess() {
  if (respawnProcess_) StopRoutine(respawnProcess_);
  respawnProcess_ = {};
}

engine::Routine Spawner::RespawnProcess(double seconds) {
  co_await engine::WaitSeconds{seconds};
  // Forgotten before Spawn() runs, so that a new wait started from there does not try to stop this
  // routine while it is still executing.
  respawnProcess_ = {};
  waiting_ = false;
  Spawn();
}

// Never negative: the stamp can already have passed while the routine has yet to resume.
double Spawner::SecondsLeft() const {
  if (!waiting_) return 0;
  return std::max(0.0, double(respawnTimeTicks - NowTicks()) / kTicksPerSecond);
}

// ---- SpawnerSaver ----

void SpawnerSaver::Collect() {
  spawners.clear();
  CollectSpawners(Object(), spawners);
}

void SpawnerSaver::OnCreated() {
  if (!saveKey.empty()) SetKey(saveKey);
}

// Gives data_ one time per spawner found now, so it matches the scene even when no record is
// applied.
void SpawnerSaver::OnEnabled() {
  Collect();
  data_.spawnersRespawnTime.clear();
  for (const Spawner* s : spawners) data_.spawnersRespawnTime.push_back(s->RespawnTimeTicks());
}

// Takes the times from the spawners themselves, since data_ does not follow respawns started after
// it was filled.
std::string SpawnerSaver::RecordData() const {
  SpawnerSaverData record;
  record.spawnersRespawnTime.reserve(spawners.size());
  for (const Spawner* s : spawners) record.spawnersRespawnTime.push_back(s->RespawnTimeTicks());
  return engine::RecordText(record);
}

// A record can arrive before OnEnabled() has collected the spawners, so an empty list is collected
// here first.
void SpawnerSaver::ApplyData(std::string_view text) {
  SavedComponentOf::ApplyData(text);
  if (spawners.empty()) Collect();
  const auto& times = data_.spawnersRespawnTime;
  for (std::size_t i = 0; i < spawners.size(); ++i) {
    // A spawner beyond the end of the saved list gets 0, a time long past, and so spawns at its
    // Init(). MineableResourcesSaver differs here: it leaves such nodes alone.
    spawners[i]->SetRespawnTimeTicks(i < times.size() ? times[i] : 0);
  }
}

// ---- PickupSpawner ----

void PickupSpawner::Init() {
  // Hidden first, because Spawner::Init() shows the pickup only if it spawns; while a wait is
  // pending nothing else would hide what the scene shows.
  DeactivateItemPickup();
  Spawner::Init();
}

// Takes away the look, the body and the interaction together, but leaves the object active, since
// the spawner on it still has to run its wait.
void PickupSpawner::DeactivateItemPickup() {
  if (activeView) activeView->SetActive(false);
  if (auto* visual = Object().GetComponent<engine::Visual>()) visual->SetEnabled(false);
  if (auto* body = Object().GetComponent<engine::physics::Collider>()) body->SetEnabled(false);
  interact_.Reset();
  listening_ = false;
}

// Starts from the hidden state, so the former subscription is dropped before a new one is made and
// one interaction does not give the item twice.
void PickupSpawner::Spawn() {
  DeactivateItemPickup();
  if (activeView) activeView->SetActive(true);
  if (auto* visual = Object().GetComponent<engine::Visual>()) visual->SetEnabled(true);
  if (auto* body = Object().GetComponent<engine::physics::Collider>()) body->SetEnabled(true);
  if (auto* interactable = Object().GetComponent<inv::Interactable>()) {
    interact_ = interactable->OnInteract().Subscribe([this](inv::Interactor& interactor) {
      inv::Inventory* target = interactor.GetInventory();
      if (target) OnInteract(*target);
    });
  }
  listening_ = true;
}

// Returns true only when the items were handed over. listening_ also refuses direct calls made
// while the pickup is hidden.
bool PickupSpawner::OnInteract(inv::Inventory& inventory) {
  if (!listening_) return false;
  auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  const inv::ItemDefinition* definition =
      registry ? registry->FindDefinition(pickupItemDefinition) : nullptr;
  if (!definition || amount < 1) {
    GetEngine().GetLog().Error("PickupSpawner " + Object().Path() + ": no item \"" +
                               pickupItemDefinition + "\" to give");
    return false;
  }
  // Only the main collection is asked for room. With an amount of 3 and room for 2 nothing is
  // taken, no experience is given and the pickup stays out.
  inv::ItemCollection& main = inventory.MainCollection();
  const std::shared_ptr<inv::Item> item = registry->CreateItem(*definition);
  // All or nothing: what does not fit would be lost, so a full bag leaves it lying.
  if (main.CanAdd(inv::ItemInfo(amount, item)).amount < amount) return false;
  main.AddItem(item, amount);
  GiveExperience(pickupExperince);
  DeactivateItemPickup();
  StartRespawn();
  if (auto* sounds = ModelsHolder::Get(&ModelsHolder::generalSoundsModel)) {
    sounds->PlaySound(sounds->Clips().pickup);
  }
  return true;
}

// ---- LootBoxSpawner ----

void LootBoxSpawner::OnEnabled() {
  // The subscription is made on enabling and not in Spawn(), so interactions arrive during the
  // wait too; PreOpen() turns those away by isSpawned.
  Spawner::OnEnabled();
  if (auto* interactable = Object().GetComponent<inv::Interactable>()) {
    interact_ = interactable->OnInteract().Subscribe([this](inv::Interactor&) { PreOpen(); });
  }
}

void LootBoxSpawner::OnDisabled() {
  interact_.Reset();
  Spawner::OnDisabled();
}

void LootBoxSpawner::Init() {
  Spawner::Init();
  // Opened before the load and not back yet: it looks as it did before.
  if (IsWaiting()) {
    if (auto* visual = Object().GetComponent<engine::Visual>()) visual->kind = openedKind;
  }
}

// Restores only the look and the readiness. The loot is rolled at the next opening, so whatever
// the player left inside stays until then.
void LootBoxSpawner::Spawn() {
  isSpawned = true;
  if (auto* visual = Object().GetComponent<engine::Visual>()) visual->kind = fullKind;
}

void LootBoxSpawner::StartRespawn() {
  Spawner::StartRespawn();
  isSpawned = false;
}

// Fills the box at the moment it is opened and starts the wait from there. Opening it again during
// the wait changes nothing, so the player finds what was left and not a fresh roll.
void LootBoxSpawner::PreOpen() {
  if (!isSpawned) return;  // not back yet: whatever is left in it
  inv::Inventory* box = FindInventory(Object());
  const RandomLootSettings* table = FindLootTable(GetEngine(), lootSettings);
  // Checked before the box is emptied, so a missing table costs neither the contents nor the
  // respawn time.
  if (!box || !table) return;
  inv::ItemCollection& main = box->MainCollection();
  main.RemoveAll();
  for (const auto& [definition, count] : table->GetRandomLoot(GetEngine().GetRandom())) {
    main.AddItem(*definition, count);
  }
  StartRespawn();
  if (auto* visual = Object().GetComponent<engine::Visual>()) visual->kind = openedKind;
}

// ---- PickupBagSpawner ----

std::vector<engine::GameObject*> DropLootPickups(engine::GameObject& at, const std::string& table,
                                                 const std::string& pickupTemplate) {
  // Collects only pickups that were really made; the list is empty when the table or the item
  // registry is not found.
  std::vector<engine::GameObject*> made;
  engine::Engine& engine = at.GetEngine();
  const RandomLootSettings* loot = FindLootTable(engine, table);
  auto* registry = engine.GetServices().Find<inv::InventoryRegistry>();
  if (!loot || !registry) return made;
  const glm::vec3 position = at.GetTransform().Position();
  for (const auto& [definition, count] : loot->GetRandomLoot(engine.GetRandom())) {
    // Lays the stacks in a row along world X, at 0, 0.4 and 0.8 from the object. The step counts
    // pickups made so far, so a failed one leaves no gap.
    const glm::vec3 spot = position + glm::vec3(0.4F * float(made.size()), 0.3F, 0.0F);
    if (engine::GameObject* o = DropItemPickup(
            at.GetScene(), spot, registry->CreateItem(*definition), count, pickupTemplate)) {
      made.push_back(o);
    }
  }
  return made;
}

// Returns an empty subscription when the object cannot be destroyed, so the callback then never
// comes. The caller must keep the result for as long as it wants to listen.
engine::Subscription OnDestroyedOf(engine::GameObject& object, engine::Action<> then) {
  auto* destroyable = object.GetComponent<DestroyableItemsDroper>();
  return destroyable ? destroyable->OnDestroyed.Subscribe(std::move(then)) : engine::Subscription();
}

// The bag has no timer here: it drops its loot each time the breakable component on the same
// object reports its destruction.
void PickupBagSpawner::OnEnabled() {
  destroyed_ = OnDestroyedOf(Object(), [this] { Spawn(); });
}

// Forgets the pickups of the former drop without removing them from the world.
void PickupBagSpawner::Spawn() {
  spawned_.clear();
  for (engine::GameObject* o : DropLootPickups(Object(), randomLootSettings, itemPickupTemplate)) {
    spawned_.push_back(o->Handle());
  }
}

// Pickups can be taken or destroyed at any time, so handles are kept and those that are gone or
// about to go are left out.
std::vector<engine::GameObject*> PickupBagSpawner::Spawned() const {
  std::vector<engine::GameObject*> out;
  for (const auto& ref : spawned_) {
    if (engine::GameObject* o = ref.Get(); o && !o->IsPendingDestroy()) out.push_back(o);
  }
  return out;
}

// ---- DestroyableItemsDroper ----

void DestroyableItemsDroper::Init() {
  // Without a pending wait this calls Spawn(), which sets full health. The lines after it
  // therefore only need to deal with the object that is still broken.
  Spawner::Init();
  // Broken before the load and not back yet: broken still, not whole with the scene's health.
  if (IsWaiting()) health = 0;
  SetupVisibleObjects();
}

void DestroyableItemsDroper::Spawn() {
  health = fullHealth;
  SetupVisibleObjects();
}

// Health alone decides between the two looks. Without a hitbox named in content, the object's own
// collider is switched, so blows pass through what is broken.
void DestroyableItemsDroper::SetupVisibleObjects() {
  const bool intact = health > 0;
  engine::physics::Collider* hitbox =
      hitboxCollider ? hitboxCollider : Object().GetComponent<engine::physics::Collider>();
  if (hitbox) hitbox->SetEnabled(intact);
  ShowObjects(activeObjects, intact);
  ShowObjects(notActiveObjects, !intact);
  const std::string& kind = intact ? intactKind : brokenKind;
  if (auto* visual = Object().GetComponent<engine::Visual>(); visual && !kind.empty()) {
    visual->kind = kind;
  }
  if (!intact) onDeactivate_.Invoke(this);
}

void DestroyableItemsDroper::DoDamage(const DamageInfo& info) {
  if (!std::isfinite(info.damage)) return;
  const float before = health;
  // The clamp keeps an overkill at 0: damage of 50 on a health of 30 leaves 0, not -20. Negative
  // damage heals, up to fullHealth.
  health = std::clamp(before - info.damage, 0.0F, fullHealth);
  OnTakeDamage.Invoke();
  // True only for the blow that takes the last health, so a hit on the broken object raises
  // OnTakeDamage but neither drops loot again nor prolongs the wait.
  if (before != 0 && health == 0) {
    OnDestroyed.Invoke();
    SetupVisibleObjects();
    StartRespawn();
  }
}

// Also raised when an intact object is switched off, so an outline on it is taken off.
void DestroyableItemsDroper::OnDisabled() {
  Spawner::OnDisabled();
  onDeactivate_.Invoke(this);
}

// ---- EnemiesSpawner ----

void EnemiesSpawner::OnCreated() {
  // The place is read when an enemy comes out: a spawner placed on the island after it was
  // made (IslandPlacement) is where its transform says then.
  ReceiveSteps(engine::kFrameStep);
}

void EnemiesSpawner::OnEnabled() {
  Spawner::OnEnabled();
  // A random first check within one refresh period keeps spawners that were enabled together from
  // measuring their distance in the same frame.
  const double spread = double(GetEngine().GetRandom().Range(0.0F, std::max(0.0F, refreshRate)));
  refreshTimer_ = GetTime().unscaledTime + spread;
}

// Counts as the player having left: a living enemy goes back to the pool. isSpawnedByTimer_ is
// kept, so it can come out again without a respawn delay.
void EnemiesSpawner::OnDisabled() {
  Spawner::OnDisabled();
  if (isInDistance_) {
    isInDistance_ = false;
    UpdateSpawn();
  }
}

void EnemiesSpawner::OnFrame() {
  UpdateIsInDistance();
}

// Runs each frame but measures only once per refreshRate seconds of unscaled time, so game speed
// does not change the rhythm.
void EnemiesSpawner::UpdateIsInDistance() {
  const double now = GetTime().unscaledTime;
  if (now < refreshTimer_) return;
  // Moved on before the player is looked up, so a missing player is also retried only after the
  // next period.
  refreshTimer_ = now + refreshRate;
  const engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  if (!player) return;
  const glm::vec3 d = player->GetTransform().Position() - GetTransform().Position();
  // Compares squares to save the root: an activeDistance of 50 is tested against 2500. Exactly at
  // the limit counts as outside.
  SetIsInDistance(glm::dot(d, d) < activeDistance * activeDistance);
}

void EnemiesSpawner::SetIsInDistance(bool in) {
  if (in == isInDistance_) return;
  isInDistance_ = in;
  UpdateSpawn();
}

// The one place that weighs both conditions: the player is near and the respawn wait is over.
// Whoever changes either flag calls this, and it acts only if the enemy's presence differs from
// what is wanted.
void EnemiesSpawner::UpdateSpawn() {
  const bool want = isInDistance_ && isSpawnedByTimer_;
  if (want && !spawnedEnemy_) {
    SpawnEnemy();
  } else if (!want && spawnedEnemy_) {
    DespawnEnemy();
  }
}

// Here the end of the wait only grants permission; the enemy appears now if the player is near,
// otherwise when the player comes within distance.
void EnemiesSpawner::Spawn() {
  if (isSpawnedByTimer_) return;
  isSpawnedByTimer_ = true;
  UpdateSpawn();
}

void EnemiesSpawner::SpawnEnemy() {
  auto* pool = GetEngine().GetServices().Find<IEnemyPool>();
  if (!pool) return;  // no enemies in this game yet: tried again at the next change
  engine::GameObject* enemy =
      pool->Take(enemyTargetID, GetTransform().Position(), GetTransform().Rotation());
  if (!enemy) return;
  // Remembered before the callbacks are attached, since EnemyDisableHandler() tells a living enemy
  // from a dead body by comparing with this handle.
  spawnedEnemy_ = enemy->Handle();
  if (engine::Event<>* death = pool->DeathOf(*enemy)) {
    death_ = death->Subscribe([this] { OnEnemyDeath(); });
  }
  pool->SetPatrolRadius(*enemy, patrolRadius);
  disable_ =
      pool->OnDisable(*enemy, [this](engine::GameObject* body) { EnemyDisableHandler(body); });
}

// Serves two cases: the current enemy was switched off, which counts as a despawn, or the body of
// one already forgotten by OnEnemyDeath() was, which only goes back to the pool.
void EnemiesSpawner::EnemyDisableHandler(engine::GameObject* object) {
  if (!object) return;
  // Dropped before the body is returned, so that a further disabling by the pool does not lead
  // back in here.
  disable_.Reset();
  if (object == spawnedEnemy_.Get()) {
    DespawnEnemy();
    return;
  }
  // The body of an enemy that died: the spawner forgot it then, the pool takes it now.
  if (auto* pool = GetEngine().GetServices().Find<IEnemyPool>()) pool->Return(*object);
}

// The handle is cleared before UpdateSpawn(); otherwise DespawnEnemy() would pull the body out of
// the world at the moment of death. disable_ is left in place on purpose, as it is what later
// returns the body.
void EnemiesSpawner::OnEnemyDeath() {
  StartRespawn();
  death_.Reset();
  spawnedEnemy_ = {};  // the body stays in the world until its pool takes it back
  if (isSpawnedByTimer_) {
    // Has to be false for the wait to have an effect, because Spawn() returns at once while it is
    // set.
    isSpawnedByTimer_ = false;
    UpdateSpawn();
  }
}

// Lets go of both subscriptions and the handle before the pool gets the enemy, so its later use by
// another spawner does not call this one. No respawn wait is started: the enemy was not killed.
void EnemiesSpawner::DespawnEnemy() {
  death_.Reset();
  disable_.Reset();
  engine::GameObject* enemy = spawnedEnemy_.Get();
  spawnedEnemy_ = {};
  auto* pool = GetEngine().GetServices().Find<IEnemyPool>();
  if (enemy && pool) pool->Return(*enemy);
}

// ---- IslandPlacement ----

void IslandPlacement::OnCreated() {
  const engine::character::IslandGround* ground = nullptr;
  for (auto* g : Object().GetScene().FindComponents<engine::character::IslandGround>(true)) {
    ground = g;
  }
  auto* content = GetEngine().GetServices().Find<engine::ContentLibrary>();
  if (!ground || !content || templateName.empty() || count <= 0) return;
  // A generator of its own with a fixed seed makes the same places on each run with the same
  // ground and settings. Saved records depend on that, since copies are told apart by number; one
  // more draw in the loop would shift the copies that follow.
  engine::Random random;
  random.Seed(seed);
  auto* saves = GetEngine().GetServices().Find<engine::SaveSystem>();
  std::vector<glm::vec2> spots;
  // 40 tries per copy on average, so a crowded or unsuitable island ends the loop with fewer
  // copies instead of running forever.
  const int attempts = count * 40;
  for (int attempt = 0; attempt < attempts && placed_ < count; ++attempt) {
    const float angle = random.Range(0.0F, 6.2831853F);
    // The root spreads the points evenly over the disc. With a radius of 100 a draw of 0.25 gives
    // 50, so a quarter of the points fall in the inner half of the radius, which is a quarter of
    // the area.
    const float distance = radius * std::sqrt(random.Range(0.0F, 1.0F));
    // The disc is centred on the world origin, and the second component is world Z, as in the
    // ground query and the position set below.
    const glm::vec2 at(std::cos(angle) * distance, std::sin(angle) * distance);
    const auto height = ground->GroundHeight(at.x, at.y);
    if (!height || *height < minHeight || *height > maxHeight) continue;
    const glm::vec2 fromClear = at - glm::vec2(clearCenterX, clearCenterZ);
    // Keeps copies out of a circle around the clear centre; a radius of 0 or less switches this
    // off.
    if (clearRadius > 0 && glm::dot(fromClear, fromClear) < clearRadius * clearRadius) continue;
    bool crowded = false;
    for (const glm::vec2& other : spots) {
      crowded = crowded || glm::dot(other - at, other - at) < minSpacing * minSpacing;
    }
    if (crowded) continue;
    engine::GameObject* o = nullptr;
    try {
      o = content->Instantiate(templateName, Object().GetScene(), &Object());
    } catch (const std::exception& e) {
      // A template that fails once would fail again, so the placement ends here and the copies
      // already made stay.
      GetEngine().GetLog().Error("IslandPlacement " + Object().Path() + ": " + e.what());
      return;
    }
    spots.push_back(at);
    o->SetName(o->Name() + "-" + std::to_string(placed_));
    o->GetTransform().SetPosition({at.x, *height, at.y});
    o->GetTransform().SetRotation(
        glm::angleAxis(random.Range(0.0F, 6.2831853F), glm::vec3(0.0F, 1.0F, 0.0F)));
    for (engine::SavedComponent* saver : o->GetComponents<engine::SavedComponent>()) {
      // Copies of one template would otherwise share a key and overwrite each other's record. The
      // number is appended to the saver's own key, or to the one the save system uses for it:
      // "Box" becomes "Box-0", "Box-1". The key must be set before ApplyTo(), which is to find
      // this copy's record.
      const std::string base =
          !saver->Key().empty() ? saver->Key() : (saves ? saves->KeyOf(*saver) : "");
      saver->SetKey(base + "-" + std::to_string(placed_));
      // Made after the scene's records were handed out: this copy takes its own now.
      if (saves && !saver->AppliesAfterEnable()) saves->ApplyTo(*saver);
    }
    ++placed_;
  }
  if (placed_ < count) {
    GetEngine().GetLog().Warning("IslandPlacement " + Object().Path() + ": room for " +
                                 std::to_string(placed_) + " of " + std::to_string(count));
  }
}

// PreOpen and Spawn are registered as methods beside the fields; a call to PreOpen by that way
// meets the same isSpawned check as an interaction.
void RegisterSpawnerTypes(engine::TypeRegistry& types) {
  types.Register<IslandPlacement>("IslandPlacement")
      .Field("templateName", &IslandPlacement::templateName)
      .Field("count", &IslandPlacement::count)
      .Field("seed", &IslandPlacement::seed)
      .Field("radius", &IslandPlacement::radius)
      .Field("minHeight", &IslandPlacement::minHeight)
      .Field("maxHeight", &IslandPlacement::maxHeight)
      .Field("minSpacing", &IslandPlacement::minSpacing)
      .Field("clearCenterX", &IslandPlacement::clearCenterX)
      .Field("clearCenterZ", &IslandPlacement::clearCenterZ)
      .Field("clearRadius", &IslandPlacement::clearRadius)
      .Property("Placed", &IslandPlacement::Placed);
  types.RegisterShared<Spawner>("Spawner")
      .Field("respawnDelaySec", &Spawner::respawnDelaySec)
      .Field("respawnTimeTicks", &Spawner::respawnTimeTicks)
      .Property("RespawnTimeTicks", &Spawner::RespawnTimeTicks, &Spawner::SetRespawnTimeTicks)
      .Property("IsWaiting", &Spawner::IsWaiting);
  types.Register<SpawnerSaver>("SpawnerSaver").Field("saveKey", &SpawnerSaver::saveKey);
  types.Register<PickupSpawner>("PickupSpawner")
      .Field("pickupItemDefinition", &PickupSpawner::pickupItemDefinition)
      .Field("amount", &PickupSpawner::amount)
      .Field("pickupExperince", &PickupSpawner::pickupExperince)
      .Field("activeView", &PickupSpawner::activeView)
      .Property("IsOut", &PickupSpawner::IsOut);
  types.Register<LootBoxSpawner>("LootBoxSpawner")
      .Field("lootSettings", &LootBoxSpawner::lootSettings)
      .Field("fullKind", &LootBoxSpawner::fullKind)
      .Field("openedKind", &LootBoxSpawner::openedKind)
      .Method("PreOpen", &LootBoxSpawner::PreOpen);
  types.Register<PickupBagSpawner>("PickupBagSpawner")
      .Field("randomLootSettings", &PickupBagSpawner::randomLootSettings)
      .Field("itemPickupTemplate", &PickupBagSpawner::itemPickupTemplate)
      .Method("Spawn", &PickupBagSpawner::Spawn);
  types.Register<DestroyableItemsDroper>("DestroyableItemsDroper")
      .Field("fullHealth", &DestroyableItemsDroper::fullHealth)
      .Field("health", &DestroyableItemsDroper::health)
      .Field("activeObjects", &DestroyableItemsDroper::activeObjects)
      .Field("notActiveObjects", &DestroyableItemsDroper::notActiveObjects)
      .Field("hitboxCollider", &DestroyableItemsDroper::hitboxCollider)
      .Field("intactKind", &DestroyableItemsDroper::intactKind)
      .Field("brokenKind", &DestroyableItemsDroper::brokenKind)
      .Field("outlineColor", &DestroyableItemsDroper::outlineColor)
      .Property("Health", &DestroyableItemsDroper::Health);
  types.Register<EnemiesSpawner>("EnemiesSpawner")
      .Field("enemyTargetID", &EnemiesSpawner::enemyTargetID)
      .Field("patrolRadius", &EnemiesSpawner::patrolRadius)
      .Field("activeDistance", &EnemiesSpawner::activeDistance)
      .Field("refreshRate", &EnemiesSpawner::refreshRate);
}

}  // namespace Keldara
