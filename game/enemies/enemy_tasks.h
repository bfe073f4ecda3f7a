#pragma once
// The game's behaviour-tree tasks (finding prey, relations, reaching, fleeing, patrolling,
// sounds, striking) and the `Target` variable kind, registered by name for content.

#include "engine/behavior/movement_task.h"
#include "engine/core/object.h"

namespace engine::behavior {
class TaskRegistry;
}
namespace engine::navigation {
class NavMeshAgent;
struct NavPath;
}  // namespace engine::navigation

namespace Keldara {

// Moves its object through the navigation agent on it (what movement tasks drive).
class AgentMover : public engine::Component, public engine::behavior::IMover {
 public:
  bool SetDestination(const glm::vec3& destination) override;
  float RemainingDistance() const override;
  bool HasPath() const override;
  bool PathPending() const override;
  void Stop() override;
  float Speed() const override;
  void SetSpeed(float metresPerSecond) override;
  glm::vec3 Position() const override;
  engine::navigation::NavMeshAgent* Agent() const;
};

// Whether `path` brings its walker within `reachDistance` of `goal`: a complete path does,
// a partial one when its last corner is that close (never one without corners), an invalid
// one never.
bool PathReaches(const engine::navigation::NavPath& path, const glm::vec3& goal,
                 float reachDistance);

// The `Target` variable kind and every game task.
void RegisterEnemyTasks(engine::behavior::TaskRegistry& registry);

}  // namespace Keldara
