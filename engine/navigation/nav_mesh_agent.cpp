/*
 * Ties an object to one agent of the service's DetourCrowd. In a crowd step the service calls
 * BeforeCrowdStep, which hands over changed fields and re-enters an object that something else
 * moved, then updates the crowd, then calls AfterCrowdStep, which copies position and velocity
 * back, turns the object and measures the remaining path. Without a place in the crowd crowdIndex_
 * is -1; the destination outlives a lost place, so that Enter can ask for it again. Standing still
 * is a requested velocity of zero, marked by braking_.
 */
#include "engine/navigation/nav_mesh_agent.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/navigation/navigation_service.h"

namespace engine::navigation {

namespace {

constexpr float kArriveTolerance = 0.05F;  // metres; the crowd only ever nears its goal
constexpr float kMovedTolerance = 1e-3F;   // metres the object may drift before it counts as moved
constexpr float kTurnMinSpeed = 0.05F;     // slower than this the agent keeps its heading
constexpr float kStalledSpeed = 0.1F;      // slower than this near its goal the agent is there
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265F;

// NaN and both infinities give `low` too: with a floor of 0.05, a radius of -1 or NaN becomes
// 0.05.
float Sane(float value, float low) {
  return std::isfinite(value) ? std::max(value, low) : low;
}

std::string Where(const glm::vec3& p) {
  return "(" + Format00(p.x) + ", " + Format00(p.y) + ", " + Format00(p.z) + ")";
}

bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Yaw 0 looks along -z and grows towards -x: forward (0, 0, -1) gives 0, (-1, 0, 0) a quarter turn
// about +y.
float YawOf(const glm::vec3& forward) {
  return std::atan2(-forward.x, -forward.z);
}

}  // namespace

void NavMeshAgent::OnEnabled() {
  NavigationService* service = NavigationService::Find(GetEngine());
  if (!service) {
    GetEngine().GetLog().Error("NavMeshAgent " + Object().Path() +
                               ": the engine has no navigation service");
    return;
  }
  service->Register(*this);
  // Without a mesh yet it waits for the next crowd step, which makes one once the whole
  // scene (every collider of it) is up.
  if (service->LiveMesh()) Enter();
}

void NavMeshAgent::OnDisabled() {
  // Leaves the crowd as well. isStopped_ is not reset below, so a stopped agent is still stopped
  // when switched on again.
  if (service_) service_->Unregister(*this);
  hasDestination_ = false;
  hasPath_ = false;
  pathPending_ = false;
  partial_ = false;
  braking_ = false;
  remaining_ = 0;
  velocity_ = glm::vec3(0.0F);
}

void NavMeshAgent::SwitchOff(const std::string& why) {
  GetEngine().GetLog().Warning("NavMeshAgent " + Object().Path() + ": " + why +
                               "; the agent is switched off");
  SetEnabled(false);
}

bool NavMeshAgent::Enter() {
  if (crowdIndex_ >= 0) return true;
  NavMesh* mesh = service_ ? service_->CurrentMesh() : nullptr;
  dtCrowd* crowd = service_ ? service_->Crowd() : nullptr;
  if (!mesh || !crowd) return false;  // waits for a mesh
  const glm::vec3 at = GetTransform().Position();
  const auto snapped = mesh->NearestPoint(at, Sane(snapRadius, 0));
  if (!snapped) {
    SwitchOff("no navigation mesh within " + Format00(snapRadius) + " m of " + Where(at));
    return false;
  }
  dtCrowdAgentParams params{};
  params.radius = Sane(radius, 0.05F);
  params.height = Sane(height, 0.1F);
  params.maxSpeed = Sane(speed, 0);
  params.maxAcceleration = Sane(acceleration, 0);
  const int index = crowd->addAgent(&snapped->x, &params);
  if (index < 0) {
    SwitchOff("the crowd is full (" + std::to_string(crowd->getAgentCount()) + " agents)");
    return false;
  }
  crowdIndex_ = index;
  // Forced, because the applied values may still match the fields from an earlier place while this
  // new crowd agent has no ranges or flags yet.
  SyncParams(true);
  position_ = *snapped;
  velocity_ = glm::vec3(0.0F);
  if (updatePosition) {
    GetTransform().SetPosition(position_);
    // Read back instead of copied from position_, so that rounding inside the transform is not
    // taken for a move by BeforeCrowdStep.
    lastWritten_ = GetTransform().Position();
  }
  if (hasDestination_) {
    RequestTarget();
  } else {
    braking_ = false;
  }
  return true;
}

// Keeps the destination and service_ for a later Enter. The service calls it before freeing a
// crowd, as the index belongs to that crowd.
void NavMeshAgent::Leave() {
  if (crowdIndex_ >= 0 && service_ && service_->Crowd())
    service_->Crowd()->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  velocity_ = glm::vec3(0.0F);
}

void NavMeshAgent::RequestTarget() {
  dtCrowd* crowd = service_ ? service_->Crowd() : nullptr;
  if (crowdIndex_ < 0 || !crowd) return;
  if (isStopped_) {
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(crowdIndex_, zero);
    braking_ = true;
    return;
  }
  crowd->requestMoveTarget(crowdIndex_, targetRef_, &destination_.x);
  braking_ = false;
  // Set here and not at the next step, so that a caller asking right after SetDestination sees a
  // pending path and no arrival.
  pathPending_ = true;
  hasPath_ = false;
  remaining_ = kInfinity;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  NavMesh* mesh = service_ ? service_->CurrentMesh() : nullptr;
  // One test covers three coordinates: a NaN or an infinity carries into the sum, and opposite
  // infinities add up to NaN.
  if (crowdIndex_ < 0 || !mesh || !std::isfinite(target.x + target.y + target.z)) return false;
  const dtQueryFilter filter;
  dtPolyRef ref = 0;
  glm::vec3 nearest(0.0F);
  // Looks within queryExtents, not snapRadius. The reference stays 0 when no polygon is found, and
  // members are written only after that test, so a refusal leaves the old destination standing.
  mesh->Query().findNearestPoly(&target.x, &mesh->queryExtents.x, &filter, &ref, &nearest.x);
  if (!ref) return false;
  destination_ = nearest;
  targetRef_ = ref;
  hasDestination_ = true;
  partial_ = false;
  RequestTarget();
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  hasPath_ = false;
  pathPending_ = false;
  partial_ = false;
  remaining_ = 0;
  dtCrowd* crowd = service_ ? service_->Crowd() : nullptr;
  if (crowdIndex_ >= 0 && crowd) {
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(crowdIndex_, zero);
    braking_ = true;
  }
}

bool NavMeshAgent::HasArrived() const {
  if (!hasDestination_ || !hasPath_ || pathPending_) return false;
  if (remaining_ <= std::max(stoppingDistance, kArriveTolerance)) return true;
  // An end on the mesh's rim (a partial path, a goal by a wall) is neared only to the agent's
  // radius, as the crowd keeps agents that far from the rim; standing there is arriving.
  return remaining_ <= radius + kArriveTolerance && glm::length(velocity_) < kStalledSpeed;
}

void NavMeshAgent::SetStopped(bool stopped) {
  isStopped_ = stopped;
  dtCrowd* crowd = service_ ? service_->Crowd() : nullptr;
  if (crowdIndex_ < 0 || !crowd) return;
  if (stopped) {
    const float zero[3] = {0, 0, 0};
    crowd->requestMoveVelocity(crowdIndex_, zero);
    braking_ = true;
  } else if (hasDestination_ && !HasArrived()) {
    RequestTarget();
  }
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
  NavMesh* mesh = service_ ? service_->CurrentMesh() : nullptr;
  dtCrowd* crowd = service_ ? service_->Crowd() : nullptr;
  if (crowdIndex_ < 0 || !mesh || !crowd) return false;
  const auto snapped = mesh->NearestPoint(position, Sane(snapRadius, 0));
  if (!snapped) return false;
  hasDestination_ = false;
  hasPath_ = false;
  pathPending_ = false;
  partial_ = false;
  remaining_ = 0;
  // The crowd agent is removed and added anew at the new place. The transform has to be written
  // before Enter, which takes its starting point from there.
  crowd->removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  GetTransform().SetPosition(*snapped);
  return Enter();
}

void NavMeshAgent::SyncParams(bool force) {
  dtCrowd& crowd = *service_->Crowd();
  const int avoidance = std::clamp(avoidanceQuality, 0, 3);
  if (!force && speed == appliedSpeed_ && acceleration == appliedAcceleration_ &&
      radius == appliedRadius_ && height == appliedHeight_ && avoidance == appliedAvoidance_) {
    return;
  }
  dtCrowdAgentParams params = crowd.getAgent(crowdIndex_)->params;
  params.radius = Sane(radius, 0.05F);
  params.height = Sane(height, 0.1F);
  params.maxSpeed = Sane(speed, 0);
  params.maxAcceleration = Sane(acceleration, 0);
  // Grows with the radius: 0.5 m gives 6 m for neighbours and 15 m for shortening the path.
  params.collisionQueryRange = params.radius * 12;
  params.pathOptimizationRange = params.radius * 30;
  params.separationWeight = 2;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_SEPARATION;
  if (avoidance > 0) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
  params.obstacleAvoidanceType = static_cast<unsigned char>(avoidance);
  crowd.updateAgentParameters(crowdIndex_, &params);
  appliedSpeed_ = speed;
  appliedAcceleration_ = acceleration;
  appliedRadius_ = radius;
  appliedHeight_ = height;
  appliedAvoidance_ = avoidance;
}

void NavMeshAgent::BeforeCrowdStep() {
  dtCrowd& crowd = *service_->Crowd();
  SyncParams(false);
  if (!updatePosition) return;
  const glm::vec3 now = GetTransform().Position();
  // Compares with what was last written, not with the crowd. A shift of 0.5 mm is ignored and
  // overwritten by AfterCrowdStep; one of 2 mm takes the agent out and in again.
  if (glm::distance(now, lastWritten_) <= kMovedTolerance) return;
  // Moved by something else: back onto the mesh nearest where it was put, path kept.
  const auto snapped = service_->CurrentMesh()->NearestPoint(now, Sane(snapRadius, 0));
  if (!snapped) {
    SwitchOff("moved to " + Where(now) + ", more than " + Format00(snapRadius) +
              " m off the navigation mesh");
    return;
  }
  // The destination flags stay, and Enter requests the goal anew from here; an agent pushed away
  // after arriving thus walks back, unless it is stopped.
  crowd.removeAgent(crowdIndex_);
  crowdIndex_ = -1;
  GetTransform().SetPosition(*snapped);
  Enter();
}

void NavMeshAgent::AfterCrowdStep(float seconds) {
  if (crowdIndex_ < 0) return;
  const dtCrowdAgent* agent = service_->Crowd()->getAgent(crowdIndex_);
  position_ = glm::vec3(agent->npos[0], agent->npos[1], agent->npos[2]);
  velocity_ = glm::vec3(agent->vel[0], agent->vel[1], agent->vel[2]);
  if (updatePosition) {
    GetTransform().SetPosition(position_);
    lastWritten_ = GetTransform().Position();
  }
  if (updateRotation) Turn(seconds);
  UpdateRemaining();
  // braking_ keeps this to one request per arrival; hasDestination_ stays set, so that HasArrived
  // can go on answering yes.
  if (hasDestination_ && !braking_ && HasArrived()) {
    const float zero[3] = {0, 0, 0};
    service_->Crowd()->requestMoveVelocity(crowdIndex_, zero);
    braking_ = true;
  }
}

void NavMeshAgent::UpdateRemaining() {
  if (!hasDestination_) {
    remaining_ = 0;
    return;
  }
  const dtCrowdAgent* agent = service_->Crowd()->getAgent(crowdIndex_);
  // Has to come before the look at targetState: a requested velocity changes that state, which
  // would then read as no path and turn an arrival back into an infinite distance.
  if (braking_) {
    // Standing (arrived or stopped): what is left is measured from where it stands.
    if (hasPath_) {
      const float* end = agent->corridor.getTarget();
      const glm::vec3 goal = partial_ ? glm::vec3(end[0], end[1], end[2]) : destination_;
      remaining_ = glm::distance(position_, goal);
    }
    return;
  }
  if (Pending(agent->targetState)) {
    pathPending_ = true;
    hasPath_ = false;
    remaining_ = kInfinity;
    return;
  }
  pathPending_ = false;
  if (agent->targetState != DT_CROWDAGENT_TARGET_VALID) {
    hasPath_ = false;
    remaining_ = kInfinity;
    return;
  }
  hasPath_ = true;
  partial_ = agent->partial;
  // The crowd holds just the next few corners. They are summed from the agent on, and unless the
  // last is the path's end, a straight line to the corridor's target is added: legs of 3 m and 4
  // m, then 5 m straight, make 12 m, too little if the rest bends.
  float length = 0;
  glm::vec3 from = position_;
  for (int i = 0; i < agent->ncorners; ++i) {
    const float* c = &agent->cornerVerts[static_cast<std::size_t>(i) * 3];
    const glm::vec3 corner(c[0], c[1], c[2]);
    length += glm::distance(from, corner);
    from = corner;
  }
  const bool ends =
      agent->ncorners > 0 && (agent->cornerFlags[agent->ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
  if (!ends) {
    const float* end = agent->corridor.getTarget();
    length += glm::distance(from, glm::vec3(end[0], end[1], end[2]));
  }
  remaining_ = length;
}

void NavMeshAgent::Turn(float seconds) {
  const glm::vec2 flat(velocity_.x, velocity_.z);
  if (glm::length(flat) < kTurnMinSpeed) return;
  Transform& t = GetTransform();
  const float current = YawOf(t.Forward());
  const float wanted = std::atan2(-flat.x, -flat.y);
  // The short way round: from 170 to -170 degrees the difference is -340, which becomes 20.
  float turn = std::remainder(wanted - current, 2 * kPi);
  // At 360 degrees per second and a step of 1/60 s this is 6 degrees, so those 20 take four steps.
  const float most = Sane(angularSpeed, 0) * kPi / 180 * seconds;
  turn = std::clamp(turn, -most, most);
  t.SetRotation(glm::angleAxis(current + turn, glm::vec3(0, 1, 0)));
}

}  // namespace engine::navigation
