#pragma once
// An agent that walks its object over the navigation mesh, one of the engine's crowd.
//
// Switched on, it takes its place at the nearest point of the mesh within `snapRadius`; with
// none there it warns and switches itself off, so an agent never walks off into the void. An
// object moved by anything else while the agent follows it (a push, a teleport) is put back on
// the mesh the same way at the next crowd step.
//
// With `updatePosition` off the agent still moves in the crowd (`NextPosition`) but leaves
// the object where it is, for bodies that follow it their own way.

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace engine::navigation {

class NavigationService;

class NavMeshAgent final : public Component {
 public:
  float speed = 3.5F;          // metres per second, the most it walks
  float acceleration = 8;      // metres per second squared
  float angularSpeed = 360;    // degrees per second it turns towards where it walks
  float stoppingDistance = 0;  // arrived this near the destination
  float radius = 0.5F;         // kept from other agents
  float height = 2;
  bool updatePosition = true;
  bool updateRotation = true;
  float snapRadius = 3;      // how far off the mesh it is put back on
  int avoidanceQuality = 1;  // 0: none (separation only), 1 to 3: ever finer steering

  glm::vec3 Destination() const { return destination_; }
  // Walks to the point of the mesh nearest `target`; false (nothing changes) when there is
  // none near it or the agent is not on the mesh.
  bool SetDestination(const glm::vec3& target);
  void SetDestinationProperty(const glm::vec3& target) { SetDestination(target); }
  // Forgets the destination; the agent slows to a stop.
  void ResetPath();
  // Along the path to the destination (straight on from the path's known corners); 0 without
  // a destination, infinite while the path is being found or when none was found.
  float RemainingDistance() const { return remaining_; }
  bool HasPath() const { return hasPath_; }
  bool PathPending() const { return pathPending_; }
  // Whether the path reaches the destination (false while pending or without a path).
  bool PathComplete() const { return hasPath_ && !partial_; }
  // A path is known and the agent stands within the stopping distance of its end.
  bool HasArrived() const;

  bool IsStopped() const { return isStopped_; }
  // Stopped, it brakes and keeps its destination; resumed, it walks on to it.
  void SetStopped(bool stopped);

  // Moves to the point of the mesh nearest `position` within `snapRadius` and forgets the
  // destination; false (nothing changes) when there is none.
  bool Warp(const glm::vec3& position);

  glm::vec3 Velocity() const { return velocity_; }
  glm::vec3 NextPosition() const { return position_; }
  bool IsOnNavMesh() const { return crowdIndex_ >= 0; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class NavigationService;

  // Takes a place in the crowd; false (and switched off with a warning) when none is found.
  bool Enter();
  void Leave();
  void SyncParams(bool force);
  void BeforeCrowdStep();
  void AfterCrowdStep(float seconds);
  void RequestTarget();
  void SwitchOff(const std::string& why);
  void UpdateRemaining();
  void Turn(float seconds);

  NavigationService* service_ = nullptr;
  std::size_t serviceSlot_ = 0;
  int crowdIndex_ = -1;
  glm::vec3 position_{0.0F};
  glm::vec3 lastWritten_{0.0F};
  glm::vec3 velocity_{0.0F};
  glm::vec3 destination_{0.0F};
  std::uint32_t targetRef_ = 0;
  bool hasDestination_ = false;
  bool hasPath_ = false;
  bool pathPending_ = false;
  bool partial_ = false;
  bool isStopped_ = false;
  bool braking_ = false;  // arrived or stopped: the crowd is asked to stand still
  float remaining_ = 0;
  // The parameters last handed to the crowd, to notice changes of the fields.
  float appliedSpeed_ = -1;
  float appliedAcceleration_ = -1;
  float appliedRadius_ = -1;
  float appliedHeight_ = -1;
  int appliedAvoidance_ = -1;
};

}  // namespace engine::navigation
