#pragma once
// The enemies the world's spawners take and give back: an enemy of a kind is built from its
// template at the spawner's place (standing on the navigation mesh) and goes away when its
// spawner no longer wants it. While switched on it is the engine's IEnemyPool.

#include "engine/core/object.h"
#include "game/world/spawners.h"

namespace Keldara {

class EnemyPool final : public engine::Component, public IEnemyPool {
 public:
  engine::GameObject* Take(const std::string& poolName, const glm::vec3& position,
                           const glm::quat& rotation) override;
  void Return(engine::GameObject& enemy) override;
  engine::Event<>* DeathOf(engine::GameObject& enemy) override;
  void SetPatrolRadius(engine::GameObject& enemy, float radius) override;

  int Taken() const { return taken_; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int taken_ = 0;
};

}  // namespace Keldara
