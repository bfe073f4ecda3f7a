/*
 * Keeps one entry per enemy it built and moves it between out, returning and free. Take and Bring
 * reuse a free body of the kind or spawn a new one, whose tree event is then tied to Return.
 * Return only marks the entry; OnFrame does the switching off, and from then on the body can be
 * taken again.
 */
#include "game/enemies/enemy_pool.h"

#include <algorithm>

#include "engine/behavior/behavior_tree.h"
#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_spawning.h"

namespace Keldara {

EnemyPool::EnemyPool() {
  ReceiveSteps(engine::kFrameStep);
}

void EnemyPool::OnEnabled() {
  // Registered under both types, so users can ask for the interface or for the pool itself.
  GetEngine().GetServices().Add<IEnemyPool>(*this);
  GetEngine().GetServices().Add<EnemyPool>(*this);
}

void EnemyPool::OnDisabled() {
  auto& services = GetEngine().GetServices();
  // Removes only its own registration: if another pool has taken the service over, that one stays.
  if (services.Find<IEnemyPool>() == this) services.Remove<IEnemyPool>();
  if (services.Find<EnemyPool>() == this) services.Remove<EnemyPool>();
}

engine::GameObject* EnemyPool::Take(const std::string& poolName, const glm::vec3& position,
                                    const glm::quat& rotation) {
  std::string error;
  engine::GameObject* enemy = Bring(poolName, position, rotation, error, kSpawnerShift);
  if (!enemy) GetEngine().GetLog().Error("EnemyPool: " + error);
  return enemy;
}

engine::GameObject* EnemyPool::Bring(const std::string& kind, const glm::vec3& position,
                                     const glm::quat& rotation, std::string& error,
                                     float maxShift) {
  if (Entry* entry = Reusable(kind)) {
    glm::vec3 at;
    // Checked before the body is touched, so on failure it stays free and switched off. No new
    // enemy is built in its place.
    if (!GroundPoint(GetEngine(), position, at, error, maxShift)) return nullptr;
    engine::GameObject& enemy = *entry->object.Get();
    // Placed while still inactive, so whatever wakes with the body already finds it at its new
    // position; Activate follows once it is on.
    enemy.GetTransform().SetPosition(at);
    enemy.GetTransform().SetRotation(rotation);
    enemy.SetActive(true);
    if (auto* activator = enemy.GetComponent<EnemyActivator>()) activator->Activate();
    entry->out = true;
    ++taken_;
    return &enemy;
  }
  engine::GameObject* enemy = SpawnEnemy(GetEngine(), kind, position, error, maxShift);
  if (!enemy) return nullptr;
  enemy->GetTransform().SetRotation(rotation);
  entries_.push_back(Entry{enemy->Handle(), kind, {}, true, false});
  // Done once, when built: a reused body keeps the subscription held in its entry.
  ListenForDisable(entries_.back());
  ++built_;
  ++taken_;
  return enemy;
}

EnemyPool::Entry* EnemyPool::Reusable(const std::string& kind) {
  Entry* last = nullptr;  // the body given back last, whose memory is warmest
  for (Entry& e : entries_) {
    engine::GameObject* o = e.object.Get();
    // Bodies destroyed or about to be are passed over even though their entries remain. With
    // freedAt 3 and 7, the one with 7 is chosen.
    if (!e.out && e.kind == kind && o && !o->IsPendingDestroy() &&
        (!last || e.freedAt > last->freedAt)) {
      last = &e;
    }
  }
  return last;
}

EnemyPool::Entry* EnemyPool::EntryOf(const engine::GameObject& enemy) {
  for (Entry& e : entries_) {
    if (e.object.Get() == &enemy) return &e;
  }
  return nullptr;
}

// An empty subscription means no tree, or a tree without the event; callers test it with Active().
engine::Subscription EnemyPool::OnDisable(engine::GameObject& enemy,
                                          engine::Action<engine::GameObject*> handler) {
  auto* tree = enemy.GetComponent<engine::behavior::BehaviorTree>();
  engine::behavior::Tree* built = tree ? tree->FindTree() : nullptr;
  if (!built) return {};
  try {
    return built->OnEvent<engine::Ref<engine::GameObject>>(
        "Disable", [handler](const engine::Ref<engine::GameObject>& object) {
          if (engine::GameObject* o = object.Get()) handler(o);
        });
  } catch (const engine::behavior::VariableError&) {
    return {};  // a tree without the event
  }
}

void EnemyPool::ListenForDisable(Entry& entry) {
  engine::GameObject* enemy = entry.object.Get();
  if (!enemy) return;
  // Captures the pool and not the entry, because entries_ may move its elements as it grows or is
  // purged.
  entry.disable = OnDisable(*enemy, [this](engine::GameObject* body) { Return(*body); });
  if (!entry.disable.Active()) {
    GetEngine().GetLog().Warning("EnemyPool: " + enemy->Path() +
                                 " never goes back by itself: its tree sends no \"Disable\"");
  }
}

void EnemyPool::Return(engine::GameObject& enemy) {
  // Given back twice (or after its scene went) it is already on its way.
  if (enemy.IsDestroyed() || enemy.IsPendingDestroy()) return;
  Entry* entry = EntryOf(enemy);
  if (!entry) {
    enemy.GetScene().Destroy(&enemy);  // not one of ours
    return;
  }
  // A second request in the same frame changes nothing. Until OnFrame the entry still counts as
  // out, so Reusable cannot hand the body to someone else.
  if (!entry->out || entry->returning) return;
  entry->returning = true;
  anyReturning_ = true;
}

void EnemyPool::OnFrame() {
  if (!anyReturning_) return;
  // Cleared before the loop, so a Return made while bodies are being put away sets it again and is
  // not lost.
  anyReturning_ = false;
  for (Entry& e : entries_) {
    if (e.returning) PutAway(e);
  }
  // Entries whose bodies no longer exist are dropped here, after the loop, since erasing inside it
  // would invalidate the iteration.
  std::erase_if(entries_, [](const Entry& e) { return !e.object.Get(); });
}

void EnemyPool::PutAway(Entry& entry) {
  // The flags are settled even when the body is gone; OnFrame then erases the entry.
  entry.returning = false;
  entry.out = false;
  // Counts from 1, so a higher number always means put away later.
  entry.freedAt = ++returns_;
  engine::GameObject* enemy = entry.object.Get();
  if (!enemy) return;
  // Runs while the body is still active, the reverse of the order in Bring.
  if (auto* activator = enemy->GetComponent<EnemyActivator>()) activator->Deactivate();
  enemy->SetActive(false);
}

int EnemyPool::Free() const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.out; }));
}

// Null when the enemy has no EnemyHealth. The event lives inside that component, so the pointer
// must not outlast it.
engine::Event<>* EnemyPool::DeathOf(engine::GameObject& enemy) {
  auto* health = enemy.GetComponent<EnemyHealth>();
  return health ? &health->OnDeath() : nullptr;
}

void EnemyPool::SetPatrolRadius(engine::GameObject& enemy, float radius) {
  // The qualified name reaches the free function; unqualified, this method would call itself
  // without end.
  Keldara::SetPatrolRadius(enemy, radius);
}

}  // namespace Keldara
