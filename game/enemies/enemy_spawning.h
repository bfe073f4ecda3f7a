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

// Builds the enemy template `kind` at `position` below the enemies' root, named
// "<kind>-<n>"; null with `error` set when the kind is not an enemy or does not build.
engine::GameObject* SpawnEnemy(engine::Engine& engine, const std::string& kind,
                               const glm::vec3& position, std::string& error);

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
