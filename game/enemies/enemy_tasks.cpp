/*
 * Supplies the conditionals and actions that enemy behaviour trees are made of, and the mover that
 * carries movement tasks to the navigation agent. RegisterEnemyTasks binds the classes to the
 * names content uses. A task reads its parameters in Configure, takes what it needs from its
 * object when the tree or the task starts, and then answers with a Status on its updates. Tasks
 * hand results on through shared variables: EnemiesWithinDistance, for one, writes the found
 * target for other tasks to read. Navigation questions go through the helpers at the top, which
 * turn a missing object, service or mesh into null.
 */
#include "game/enemies/enemy_tasks.h"

#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/behavior/task_reader.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_service.h"
#include "engine/physics/physics_world.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/targets.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace bt = engine::behavior;
namespace nav = engine::navigation;
using bt::Shared;
using bt::Status;
using ObjectRef = engine::Ref<engine::GameObject>;
using TargetRefValue = engine::Ref<Target>;

// ---- AgentMover ----

nav::NavMeshAgent* AgentMover::Agent() const {
  // Looked up on each call, so no pointer is held that could outlive the agent.
  return Object().GetComponent<nav::NavMeshAgent>();
}
bool AgentMover::SetDestination(const glm::vec3& destination) {
  auto* agent = Agent();
  if (!agent || !agent->IsActiveAndEnabled()) return false;
  // An agent left stopped would take the new destination without walking, so the flag is cleared
  // first.
  agent->SetStopped(false);
  return agent->SetDestination(destination);
}
float AgentMover::RemainingDistance() const {
  auto* agent = Agent();
  // Infinity rather than 0: without an agent, a distance of 0 would read as having arrived.
  return agent ? agent->RemainingDistance() : std::numeric_limits<float>::infinity();
}
bool AgentMover::HasPath() const {
  auto* agent = Agent();
  return agent && agent->HasPath();
}
bool AgentMover::PathPending() const {
  auto* agent = Agent();
  return agent && agent->PathPending();
}
void AgentMover::Stop() {
  // Drops the path but does not set the stopped flag, so a later SetDestination moves the agent
  // again.
  if (auto* agent = Agent()) agent->ResetPath();
}
float AgentMover::Speed() const {
  auto* agent = Agent();
  return agent ? agent->speed : 0;
}
void AgentMover::SetSpeed(float metresPerSecond) {
  if (auto* agent = Agent()) agent->speed = metresPerSecond;
}
glm::vec3 AgentMover::Position() const {
  return Object().GetTransform().Position();
}

bool PathReaches(const nav::NavPath& path, const glm::vec3& goal, float reachDistance) {
  switch (path.status) {
    case nav::NavPathStatus::Complete:
      return true;
    // With a reach of 1, a path ending 0.8 m from the goal counts and one ending 1.5 m away does
    // not. The distance includes height.
    case nav::NavPathStatus::Partial:
      // A partial path with no corners reaches nowhere.
      return !path.corners.empty() && glm::distance(path.corners.back(), goal) <= reachDistance;
    case nav::NavPathStatus::Invalid:
      break;
  }
  return false;
}

namespace EnemyTasks {

nav::NavMesh* MeshOf(const engine::GameObject* self) {
  if (!self) return nullptr;
  auto* service = nav::NavigationService::Find(self->GetScene().GetEngine());
  return service ? service->Mesh() : nullptr;
}

nav::NavMeshAgent* AgentOf(const engine::GameObject* self) {
  return self ? self->GetComponent<nav::NavMeshAgent>() : nullptr;
}

GroupID OwnGroup(engine::GameObject* self) {
  // An object without a Target belongs to GroupID::None, which is also the result for a null
  // object.
  const Target* own = self ? FindTarget(*self) : nullptr;
  return own ? own->GetGroupID() : GroupID::None;
}

Relation RelationOf(const Models::AITargetGroupsModel* groups, GroupID own, GroupID other) {
  // Without the groups model, the same group is friendly and a different one aggressive; Neutral
  // can't come up. Two objects of group None are friendly to each other here.
  if (!groups) return own == other ? Relation::Friendly : Relation::Aggressive;
  return groups->GetRelation(own, other);
}

Relation RelationOf(GroupID own, GroupID other) {
  return RelationOf(ModelsHolder::Get(&ModelsHolder::aiTargetGroupsModel), own, other);
}

// A point of the mesh near `candidate` with a complete path from `from`, or none.
bool ReachablePoint(const nav::NavMesh& mesh, const glm::vec3& from, const glm::vec3& candidate,
                    float radius, glm::vec3& out) {
  const auto point = mesh.NearestPoint(candidate, radius);
  // `out` is written only on success, so a caller can try several candidates with the same
  // variable.
  if (!point) return false;
  // A partial path is refused as well: its end lies short of the point, and the enemy would walk
  // up to an obstacle and never arrive.
  if (mesh.Reach(from, *point) != nav::NavPathStatus::Complete) return false;
  out = *point;
  return true;
}

// ---- conditionals ----

class EnemiesWithinDistance final : public bt::Conditional {
 public:
  void Configure(bt::TaskReader& reader) override {
    reader.Read("magnitude", magnitude_);
    reader.Read("lineOfSight", lineOfSight_);
    reader.Read("offset", offset_);
    reader.Read("targetOffset", targetOffset_);
    reader.Read("currentTargetObject", currentTargetObject_);
    reader.Read("currentTarget", currentTarget_);
    if (const auto* mask = reader.Raw("sightObstaclesLayerMask")) {
      // A negative number, a fraction or a text is reported as a content error before the
      // conversion below could turn it into some other mask.
      if (!mask->is_number_unsigned())
        reader.Fail("sightObstaclesLayerMask", "a layer mask (a number)");
      mask_ = mask->get<engine::physics::LayerMask>();
    }
  }
  // The own group is read once when the tree starts, while the group of each target is read afresh
  // in OnUpdate.
  void OnTreeStart() override { groupID_ = OwnGroup(Self()); }

 protected:
  void OnStart() override {
    // Squared once per start to spare a square root per target: 5 m is compared as 25. A magnitude
    // changed while the task runs counts from its next start.
    const float m = magnitude_.Get();
    sqrMagnitude_ = m * m;
  }
  Status OnUpdate() override {
    engine::GameObject* self = Self();
    const auto* targets = ModelsHolder::Get(&ModelsHolder::targetsModel);
    if (!self || !targets) return Status::Failure;
    const engine::Transform& me = self->GetTransform();
    const glm::vec3 eye = me.Position() + offset_.Get();
    const auto* world = engine::physics::PhysicsWorld::Find(self->GetScene().GetEngine());
    const auto* groups = ModelsHolder::Get(&ModelsHolder::aiTargetGroupsModel);
    // Every enemy asks this of every target each frame: the distance, cheapest, goes first.
    for (Target* target : targets->ActiveTargets()) {
      if (!target) continue;
      engine::Transform& t = target->Object().GetTransform();
      const glm::vec3 d = t.Position() - eye;
      // Written as a negated "less than" so that a NaN distance is skipped too. A target exactly
      // at the limit is out of range.
      if (!(glm::dot(d, d) < sqrMagnitude_)) continue;
      const GroupID group = target->GetGroupID();
      // The own group is skipped before the model is asked, so members of one group don't hunt
      // each other whatever the model says.
      if (group == groupID_ || RelationOf(groups, groupID_, group) != Relation::Aggressive) {
        continue;
      }
      // Without a physics world the sight test is left out, and range and relation decide alone.
      if (lineOfSight_.Get() && world) {
        // The ends of the line turn with their bodies, so an offset to the front stays at the
        // front whichever way the body faces.
        const glm::vec3 from = me.Position() + me.Rotation() * offset_.Get();
        const glm::vec3 to = t.Position() + t.Rotation() * targetOffset_.Get();
        if (world->Linecast(from, to, mask_, engine::physics::QueryTriggers::Ignore)) continue;
      }
      // Both references are set together, so the object and its Target describe the same prey.
      currentTargetObject_.Set(target->Object().Handle());
      currentTarget_.Set(target->Handle<Target>());
      return Status::Success;
    }
    // A miss leaves the two shared variables as they were, so they may still name an earlier
    // target; the status tells whether this search found one.
    return Status::Failure;
  }

 private:
  Shared<float> magnitude_{5.0F};
  Shared<bool> lineOfSight_{true};
  Shared<glm::vec3> offset_;
  Shared<glm::vec3> targetOffset_;
  Shared<ObjectRef> currentTargetObject_;
  Shared<TargetRefValue> currentTarget_;
  engine::physics::LayerMask mask_ =
      engine::physics::LayerBit(engine::physics::kIgnoreRaycastLayer);
  GroupID groupID_ = GroupID::None;
  float sqrMagnitude_ = 25;
};

class CompareRelation final : public bt::Conditional {
 public:
  void Configure(bt::TaskReader& reader) override {
    reader.Read("target", target_);
    // The starting value is the default that stands when content leaves "compareTo" out.
    std::string name = "Aggressive";
    reader.Choice("compareTo", name, {"Friendly", "Neutral", "Aggressive"});
    compareTo_ = name == "Friendly"
                     ? Relation::Friendly
                     : (name == "Neutral" ? Relation::Neutral : Relation::Aggressive);
  }
  void OnTreeStart() override { groupID_ = OwnGroup(Self()); }

 protected:
  Status OnUpdate() override {
    const Target* target = target_.Get().Get();
    // No target fails whatever the relation compared to, Neutral included.
    if (!target) return Status::Failure;
    return RelationOf(groupID_, target->GetGroupID()) == compareTo_ ? Status::Success
                                                                    : Status::Failure;
  }

 private:
  Shared<TargetRefValue> target_;
  Relation compareTo_ = Relation::Aggressive;
  GroupID groupID_ = GroupID::None;
};

class CanReachTarget final : public bt::Conditional {
 public:
  void Configure(bt::TaskReader& reader) override {
    reader.Read("targetObject", targetObject_);
    reader.Read("reachDistance", reachDistance_);
  }

 protected:
  Status OnUpdate() override {
    engine::GameObject* target = targetObject_.Get().Get();
    nav::NavMeshAgent* agent = AgentOf(Self());
    nav::NavMesh* mesh = MeshOf(Self());
    if (!agent || !target || !mesh) return Status::Failure;
    const glm::vec3 goal = target->GetTransform().Position();
    // The path is computed anew on each update, since both ends may have moved. It goes into a
    // member, and the status it carries decides the result.
    mesh->FindPath(Self()->GetTransform().Position(), goal, path_);
    return PathReaches(path_, goal, reachDistance_.Get()) ? Status::Success : Status::Failure;
  }

 private:
  Shared<ObjectRef> targetObject_;
  Shared<float> reachDistance_{1.0F};
  nav::NavPath path_;
};

class TargetAlive final : public bt::Conditional {
 public:
  void Configure(bt::TaskReader& reader) override { reader.Read("Target", target_); }

 protected:
  Status OnUpdate() override {
    const Target* target = target_.Get().Get();
    const IHealth* health = target ? target->Health() : nullptr;
    // A target that has no health at all counts as not alive.
    return health && !health->IsEmpty() ? Status::Success : Status::Failure;
  }

 private:
  Shared<TargetRefValue> target_;
};

class TargetNotNull final : public bt::Conditional {
 public:
  void Configure(bt::TaskReader& reader) override {
    reader.Read("targetGO", targetGO_);
    reader.Read("target", target_);
  }

 protected:
  Status OnUpdate() override {
    // Both references must still resolve; one that has gone is enough to fail.
    return targetGO_.Get().Get() && target_.Get().Get() ? Status::Success : Status::Failure;
  }

 private:
  Shared<ObjectRef> targetGO_;
  Shared<TargetRefValue> target_;
};

// Success while the tree's "Stuned" is set (every enemy tree declares it: stun sets it).
class IsStunned final : public bt::Conditional {
 public:
  // Keeps a pointer to the tree's variable rather than its value, so a stun set while the tree
  // runs shows on the next update.
  void Configure(bt::TaskReader& reader) override { stuned_ = &reader.Needs<bool>("Stuned"); }

 protected:
  Status OnUpdate() override { return stuned_->Value() ? Status::Success : Status::Failure; }

 private:
  bt::VariableOf<bool>* stuned_ = nullptr;
};

// Whether the tree's own body has died (its tree then lays it to rest).
class IsDead final : public bt::Conditional {
 public:
  // Without an EnemyHealth on the object the task fails on each update, so the body never counts
  // as dead.
  void OnTreeStart() override { health_ = Self() ? Self()->GetComponent<EnemyHealth>() : nullptr; }

 protected:
  Status OnUpdate() override {
    return health_ && health_->IsEmpty() ? Status::Success : Status::Failure;
  }

 private:
  const EnemyHealth* health_ = nullptr;  // on the tree's own object, which outlives the tree
};

// ---- actions ----

class FindRunAwayPoint final : public bt::Action {
 public:
  static constexpr float kSearchRadius = 4;

  void Configure(bt::TaskReader& reader) override {
    reader.Read("targetObject", targetObject_);
    reader.Read("runAwayPoint", runAwayPoint_);
    reader.Read("runAwayDistance", runAwayDistance_);
  }
  void OnTreeStart() override {
    // Where the enemy stood when the tree started is the point it falls back to when no flight
    // works out.
    if (Self()) startPosition_ = Self()->GetTransform().Position();
  }

 protected:
  Status OnUpdate() override {
    runAwayPoint_.Set(Choose());
    // Succeeds even when only the start position was left to choose, so a sequence goes on to the
    // move either way.
    return Status::Success;
  }

 private:
  glm::vec3 Choose() {
    engine::GameObject* self = Self();
    engine::GameObject* target = targetObject_.Get().Get();
    nav::NavMesh* mesh = MeshOf(self);
    if (!self || !target || !mesh) return startPosition_;
    const glm::vec3 me = self->GetTransform().Position();
    glm::vec3 d = target->GetTransform().Position() - me;
    d.y = 0;
    const float len = glm::length(d);
    // Standing right above or below the target leaves no flat direction, and dividing by that
    // length would give NaN; +Z stands in for it.
    d = len > 1e-4F ? d / len : glm::vec3(0, 0, 1);
    // Away from the target, then turned a quarter each way about the enemy, then toward it.
    const glm::vec3 away = -d * runAwayDistance_.Get();
    // With the target towards +X and a distance of 10, the offsets tried are (-10, 0, 0), (0, 0,
    // -10), (0, 0, 10) and (10, 0, 0). The first one with a complete path wins, so fleeing towards
    // the target is the last resort.
    const glm::vec3 flights[] = {away, {-away.z, 0, away.x}, {away.z, 0, -away.x}, -away};
    for (const glm::vec3& flight : flights) {
      glm::vec3 point;
      if (ReachablePoint(*mesh, me, me + flight, kSearchRadius, point)) return point;
    }
    return startPosition_;
  }

  Shared<ObjectRef> targetObject_;
  Shared<glm::vec3> runAwayPoint_;
  Shared<float> runAwayDistance_{10.0F};
  glm::vec3 startPosition_{0.0F};
};

// The waypoint choice patrolling tasks share.
glm::vec3 ChooseWaypoint(engine::GameObject& self, engine::Random& random, const glm::vec3& centre,
                         float radius, bool flat) {
  nav::NavMesh* mesh = MeshOf(&self);
  glm::vec3 unit;
  // Draws again until the point lies in the unit ball, or in the disc when flat, so no direction
  // is favoured as the corners of a cube would be. (0.9, 0, 0.9) has a squared length of 1.62 and
  // is thrown away.
  do {
    unit = {random.Range(-1, 1), flat ? 0.0F : random.Range(-1, 1), random.Range(-1, 1)};
  } while (glm::dot(unit, unit) > 1);
  // `unit` is at most 1 long, so the candidate stays within `radius` of the centre. A negative
  // radius is taken as 0 and gives the centre itself.
  const glm::vec3 candidate = centre + unit * random.Range(0, std::max(radius, 0.0F));
  glm::vec3 point;
  // The snap to the mesh reaches a little past the area: 12 m for a radius of 10, and 0.6 m for a
  // radius of 0, where a search of no size could find nothing. The waypoint may therefore lie
  // slightly outside the radius.
  if (mesh && ReachablePoint(*mesh, self.GetTransform().Position(), candidate,
                             std::max(radius, 0.5F) * 1.2F, point)) {
    return point;
  }
  // The centre is returned untested: it may be off the mesh or out of reach.
  return centre;
}

// Walks from one random waypoint of the area to the next, pausing at each. The area lies around
// the `areaCenter` object, or around where the enemy stood at tree start when there is none.
class PatrolArea final : public bt::MovementTask {
 public:
  void Configure(bt::TaskReader& reader) override {
    MovementTask::Configure(reader);
    reader.Read("waypointPauseDuration", waypointPauseDuration_);
    reader.Read("patrolForever", patrolForever_);
    reader.Read("patrolWaypointsCount", patrolWaypointsCount_);
    reader.Read("areaCenter", areaCenter_);
    reader.Read("areaRadius", areaRadius_);
  }
  void OnTreeStart() override {
    if (Self()) startPoint_ = Self()->GetTransform().Position();
  }
  int WaypointsReached() const { return waypointsReached_; }

 protected:
  void StartMovement(bt::IMover& /*mover*/) override {
    // A patrol that starts again counts its waypoints from zero.
    waypointsReached_ = 0;
    hasWaypoint_ = false;
    reached_ = false;
    waypointReachedTime_ = -1;
  }
  Status UpdateMovement(bt::IMover& /*mover*/) override {
    // The first waypoint is chosen in the first update after a start; before that HasArrived would
    // have no destination of this patrol to judge by.
    if (!hasWaypoint_) NextWaypoint();
    // Arrived once is arrived for the pause: an agent that ran on past the waypoint while
    // braking stands off it, and would otherwise wait there for ever.
    if (!reached_ && !HasArrived()) return Status::Running;
    reached_ = true;
    if (!patrolForever_.Get()) {
      // Succeeds on reaching the count, so a count of 0 (or less) patrols on.
      if (waypointsReached_ < std::numeric_limits<int>::max()) ++waypointsReached_;
      if (waypointsReached_ == patrolWaypointsCount_.Get()) return Status::Success;
    }
    // A negative time means that the pause has not begun. Arriving at 12.0 with a pause of 2 moves
    // on at the first update from 14.0; a pause of 0 moves on in this same update.
    if (waypointReachedTime_ < 0) waypointReachedTime_ = TreeTime();
    if (TreeTime() >= waypointReachedTime_ + waypointPauseDuration_.Get()) {
      NextWaypoint();
      waypointReachedTime_ = -1;
    }
    return Status::Running;
  }

 private:
  void NextWaypoint() {
    engine::GameObject* centreObject = areaCenter_.Get().Get();
    // Read for each waypoint, so the area follows a centre object that moves.
    const glm::vec3 centre = centreObject ? centreObject->GetTransform().Position() : startPoint_;
    waypoint_ = ChooseWaypoint(*Self(), GetRandom(), centre, areaRadius_.Get(), false);
    hasWaypoint_ = true;
    // Cleared with each new waypoint, or the arrival at the last one would count for this one as
    // well.
    reached_ = false;
    SetDestination(waypoint_);
  }

  Shared<float> waypointPauseDuration_{0.0F};
  Shared<bool> patrolForever_{false};
  Shared<int> patrolWaypointsCount_{0};
  Shared<ObjectRef> areaCenter_;
  Shared<float> areaRadius_{10.0F};
  glm::vec3 waypoint_{0.0F};
  bool hasWaypoint_ = false;
  bool reached_ = false;  // the current waypoint
  double waypointReachedTime_ = -1;
  int waypointsReached_ = 0;
  glm::vec3 startPoint_{0.0F};
};

class MoveToPointInArea final : public bt::MovementTask {
 public:
  void Configure(bt::TaskReader& reader) override {
    MovementTask::Configure(reader);
    reader.Read("runSpeed", runSpeed_);
    reader.Read("areaCenter", areaCenter_);
    reader.Read("areaRadius", areaRadius_);
    reader.Read("timeForReachPoint", timeForReachPoint_);
  }
  void OnTreeStart() override {
    if (Self()) startPoint_ = Self()->GetTransform().Position();
  }

 protected:
  void StartMovement(bt::IMover& mover) override {
    engine::GameObject* centreObject = areaCenter_.Get().Get();
    const glm::vec3 centre = centreObject ? centreObject->GetTransform().Position() : startPoint_;
    // The flat choice keeps the candidate at the height of the centre before it is snapped to the
    // mesh.
    waypoint_ = ChooseWaypoint(*Self(), GetRandom(), centre, areaRadius_.Get(), true);
    timer_ = 0;
    const bool inside = glm::distance(mover.Position(), startPoint_) < areaRadius_.Get();
    DriveSpeed(inside ? speed_ : runSpeed_);
    SetDestination(waypoint_);
  }
  Status UpdateMovement(bt::IMover& /*mover*/) override {
    // Arrival is tested before the time limit, so reaching the point on the last update still
    // succeeds.
    if (HasArrived()) return Status::Success;
    if (timer_ > timeForReachPoint_.Get()) return Status::Failure;
    // Sums the frame times since the start. The limit is compared before this frame is added, and
    // only a sum above it fails.
    timer_ += DeltaTime();
    return Status::Running;
  }

 private:
  Shared<float> runSpeed_{6.0F};
  Shared<ObjectRef> areaCenter_;
  Shared<float> areaRadius_{10.0F};
  Shared<float> timeForReachPoint_{10.0F};
  glm::vec3 waypoint_{0.0F};
  glm::vec3 startPoint_{0.0F};
  float timer_ = 0;
};

// Chases the target at the tree's run speed until within attack range (fails when the
// target is gone or no path can be asked for).
class ChaseTarget final : public bt::MovementTask {
 public:
  void Configure(bt::TaskReader& reader) override {
    MovementTask::Configure(reader);
    reader.Read("target", target_);
    // Kept as pointers to the tree's variables, so a change of speed or range during the chase
    // takes effect on the next update.
    runSpeed_ = &reader.Needs<float>("RunSpeed");
    range_ = &reader.Needs<float>("AttackRange");
  }

 protected:
  void StartMovement(bt::IMover& mover) override {
    mover.SetSpeed(runSpeed_->Value());
    // Zero makes the first update ask for a path at once.
    repathTimer_ = 0;
  }
  Status UpdateMovement(bt::IMover& mover) override {
    engine::GameObject* target = target_.Get().Get();
    if (!target) return Status::Failure;
    // Set again on each update, as RunSpeed may change while the chase runs.
    mover.SetSpeed(runSpeed_->Value());
    const glm::vec3 goal = target->GetTransform().Position();
    // Brakes early enough to come to a stop within reach rather than on top of the target.
    const nav::NavMeshAgent* agent = AgentOf(Self());
    const float v = agent ? glm::length(agent->Velocity()) : 0.0F;
    // The distance needed to stop from speed v at a steady deceleration a is v * v / (2 * a). An
    // acceleration of 0 would divide by zero, so it counts as no braking distance.
    const float braking =
        agent && agent->acceleration > 0 ? v * v / (2 * agent->acceleration) : 0.0F;
    // The 0.8 leaves a margin inside the attack range. At range 2, speed 6 and acceleration 12 the
    // chase ends at 1.6 + 1.5 = 3.1 m, and the braking covers the rest.
    if (glm::distance(mover.Position(), goal) <= range_->Value() * 0.8F + braking) {
      mover.Stop();
      return Status::Success;
    }
    repathTimer_ -= DeltaTime();
    // The target moves, so the path is renewed, but only every quarter of a second to spare a path
    // search per frame. A refused destination ends the chase.
    if (repathTimer_ <= 0) {
      repathTimer_ = 0.25F;
      if (!SetDestination(goal)) return Status::Failure;
    }
    return Status::Running;
  }

 private:
  Shared<ObjectRef> target_;
  bt::VariableOf<float>* runSpeed_ = nullptr;
  bt::VariableOf<float>* range_ = nullptr;
  float repathTimer_ = 0;
};

class PlaySound final : public bt::Action {
 public:
  void Configure(bt::TaskReader& reader) override {
    std::string name = "Idle";
    reader.Choice("enemySoundID", name,
                  {"Idle", "Threat", "Attack", "Death", "TakeHit", "BowRelease"});
    // A name without a matching enum value falls back to Idle.
    id_ = engine::EnumFromName<EnemySoundID>(name).value_or(EnemySoundID::Idle);
  }

 protected:
  // Searched for at each start, as the component may sit on a child of the enemy rather than on
  // the enemy itself.
  void OnStart() override { sound_ = Self() ? FindBelow<EnemySound>(*Self()) : nullptr; }
  Status OnUpdate() override {
    if (!sound_) {
      // A body without sounds gets a warning and the task still succeeds, so a missing sound can't
      // break off the sequence it belongs to.
      GetLog().Warning("EnemySound is not found");
    } else {
      sound_->PlaySound(id_);
    }
    return Status::Success;
  }

 private:
  EnemySoundID id_ = EnemySoundID::Idle;
  EnemySound* sound_ = nullptr;
};

// One strike: turns to the target, starts the attack clip (whose "OnEnemyAttack" lands the
// blow), or without an animator lands it after `impactTime`; runs for `duration`.
class AttackTargetTask final : public bt::Action {
 public:
  void Configure(bt::TaskReader& reader) override {
    reader.Read("duration", duration_);
    reader.Read("impactTime", impactTime_);
    target_ = &reader.Needs<ObjectRef>("TargetObject");
    // The value isn't used here; the call states that the tree must declare "AttackRange". The
    // strike itself doesn't measure the distance.
    reader.Needs<float>("AttackRange");
  }

 protected:
  void OnStart() override {
    startedAt_ = TreeTime();
    struck_ = false;
    engine::GameObject* self = Self();
    attack_ = self ? self->GetComponent<EnemyAttackBase>() : nullptr;
    animator_ = self ? FindBelow<engine::animation::Animator>(*self) : nullptr;
    // Drops the path left from the chase, so the agent doesn't carry the body along during the
    // strike.
    if (auto* agent = AgentOf(self)) agent->ResetPath();
    Face();
    if (animator_) animator_->SetTrigger("Attack");
  }
  Status OnUpdate() override {
    if (!attack_) return Status::Failure;
    // Turned again on each update, so the enemy keeps facing a target that moves during the
    // strike.
    Face();
    const double t = TreeTime() - startedAt_;
    // Only a body without an animator strikes from here, since the clip's event does it otherwise,
    // and both together would hit twice. With the defaults the blow lands on the first update from
    // 0.4 s, once thanks to `struck_`, and the task ends from 1 s.
    if (!animator_ && !struck_ && t >= impactTime_.Get()) {
      struck_ = true;
      attack_->AttackTarget();
    }
    return t >= duration_.Get() ? Status::Success : Status::Running;
  }

 private:
  void Face() {
    engine::GameObject* self = Self();
    engine::GameObject* target = target_->Value().Get();
    if (!self || !target) return;
    glm::vec3 d = target->GetTransform().Position() - self->GetTransform().Position();
    // Height is dropped so that the body turns about the vertical axis only and doesn't tilt
    // towards a target on a slope.
    d.y = 0;
    // Less than a millimetre apart on the flat there is no direction to face, so the rotation
    // stays as it is.
    if (glm::dot(d, d) < 1e-6F) return;
    // Forward is -Z, hence the two minus signs: a target towards -Z gives a yaw of 0, and one
    // towards +X gives -90 degrees, which turns -Z onto +X.
    const float yaw = std::atan2(-d.x, -d.z);
    self->GetTransform().SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  }

  Shared<float> duration_{1.0F};
  Shared<float> impactTime_{0.4F};
  bt::VariableOf<ObjectRef>* target_ = nullptr;
  EnemyAttackBase* attack_ = nullptr;
  engine::animation::Animator* animator_ = nullptr;
  double startedAt_ = 0;
  bool struck_ = false;
};

}  // namespace EnemyTasks

void RegisterEnemyTasks(bt::TaskRegistry& registry) {
  // The first function reads a value from content, the second writes one out.
  registry.Variables().Add<TargetRefValue>(
      "Target",
      [](const bt::Json& j) -> TargetRefValue {
        // A reference to a live object can't be written in content, so anything but null is
        // refused with a text that says what is expected.
        if (!j.is_null()) throw std::runtime_error("null (a target is set at run time)");
        return {};
      },
      [](const TargetRefValue& v) -> bt::Json {
        const Target* t = v.Get();
        // The path of the object shows who the target is. It goes one way: the reader above
        // doesn't accept a path.
        return t ? bt::Json(t->Object().Path()) : bt::Json();
      });
  using namespace EnemyTasks;
  // The strings are what content refers to, so a class can be renamed freely but its string can't
  // without changing the trees. AttackTargetTask, for one, is known to content as "AttackTarget".
  registry.Add<EnemiesWithinDistance>("EnemiesWithinDistance");
  registry.Add<CompareRelation>("CompareRelation");
  registry.Add<CanReachTarget>("CanReachTarget");
  registry.Add<TargetAlive>("TargetAlive");
  registry.Add<TargetNotNull>("TargetNotNull");
  registry.Add<IsStunned>("IsStunned");
  registry.Add<IsDead>("IsDead");
  registry.Add<FindRunAwayPoint>("FindRunAwayPoint");
  registry.Add<PatrolArea>("PatrolArea");
  registry.Add<MoveToPointInArea>("MoveToPointInArea");
  registry.Add<ChaseTarget>("ChaseTarget");
  registry.Add<PlaySound>("PlaySound");
  registry.Add<AttackTargetTask>("AttackTarget");
}

}  // namespace Keldara
