/*
 * Answers spawners by building a new enemy for each Take and destroying it on Return; no instance
 * is kept for reuse, so the taken count is of enemies built, not of those alive.
 */
#include "game/enemies/enemy_pool.h"

#include "engine/behavior/behavior_tree.h"
#include "engine/core/engine.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_spawning.h"

namespace Keldara {

void EnemyPool::OnEnabled() {
  GetEngine().GetServices().Add<IEnemyPool>(*this);
}

void EnemyPool::OnDisabled() {
  auto& services = GetEngine().GetServices();
  // Another pool may have registered since, and its entry must stay.
  if (services.Find<IEnemyPool>() == this) services.Remove<IEnemyPool>();
}

engine::GameObject* EnemyPool::Take(const std::string& poolName, const glm::vec3& position,
                                    const glm::quat& rotation) {
  std::string error;
  engine::GameObject* enemy = SpawnEnemy(GetEngine(), poolName, position, error);
  if (!enemy) {
    GetEngine().GetLog().Error("EnemyPool: " + error);
    return nullptr;
  }
  enemy->GetTransform().SetRotation(rotation);
  ++taken_;
  return enemy;
}

void EnemyPool::Return(engine::GameObject& enemy) {
  // Given back twice (or after its scene went) it is already on its way out.
  if (enemy.IsDestroyed() || enemy.IsPendingDestroy()) return;
  enemy.GetScene().Destroy(&enemy);
}

// The event lives inside the enemy's health component, so the pointer is good only while the enemy
// exists.
engine::Event<>* EnemyPool::DeathOf(engine::GameObject& enemy) {
  auto* health = enemy.GetComponent<EnemyHealth>();
  return health ? &health->OnDeath() : nullptr;
}

void EnemyPool::SetPatrolRadius(engine::GameObject& enemy, float radius) {
  auto* tree = enemy.GetComponent<engine::behavior::BehaviorTree>();
  engine::behavior::Tree* built = tree ? tree->FindTree() : nullptr;
  // An enemy without a built tree, or whose tree lacks the variable, is left as it is.
  if (auto* variable = built ? built->Variables().Find<float>("PatrolRadius") : nullptr) {
    variable->SetValue(radius);
  }
}

}  // namespace Keldara
