#pragma once
// Enemies placed at start from a content list (spawners that respawn them come with the
// world's objects), and the one way code and the console bring an enemy into the scene.

#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Engine;
}

namespace Keldara {

struct EnemyPlacement {
  std::string kind;  // the enemy's template, content/templates/<kind>.json
  glm::vec3 position{0.0F};
  float patrolRadius = 0;  // 0 keeps the tree's own
};

// The root the enemies of the scene hang below (made when missing).
engine::GameObject* EnemiesRoot(engine::Engine& engine);

// Metres sideways an enemy asked for at a point may stand from it.
inline constexpr float kSpawnShift = 4;

// The nearest walkable point within `maxShift` metres sideways of `position` into `at` (the
// point itself while there is no navigation mesh); false with `error` when there is none.
bool GroundPoint(engine::Engine& engine, const glm::vec3& position, glm::vec3& at,
                 std::string& error, float maxShift = kSpawnShift);

// Builds the enemy template `kind` at `position` below the enemies' root, named
// "<kind>-<n>"; null with `error` set when the kind is not an enemy or does not build.
engine::GameObject* SpawnEnemy(engine::Engine& engine, const std::string& kind,
                               const glm::vec3& position, std::string& error,
                               float maxShift = kSpawnShift);

// An enemy of the kind from the pool when there is one (a body given back is used again),
// else newly built; null with `error` set as for SpawnEnemy.
engine::GameObject* BringEnemy(engine::Engine& engine, const std::string& kind,
                               const glm::vec3& position, std::string& error);

// Sets the tree's "PatrolRadius" when it has one.
void SetPatrolRadius(engine::GameObject& enemy, float radius);

class EnemyPlacements : public engine::Component {
 public:
  std::vector<EnemyPlacement> enemies;
  int Placed() const { return placed; }

 protected:
  void OnStarted() override;

 private:
  int placed = 0;
};

}  // namespace Keldara
