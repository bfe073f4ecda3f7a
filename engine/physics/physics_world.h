#pragma once
// The physics world of an engine: every enabled collider and rigid body of its scenes, on
// Bullet. Create one per engine after the engine (and destroy it before); it registers in
// the engine's services, where colliders find it when they are enabled.
//
// It steps once per fixed engine step from `Engine::OnAfterPhysicsStep`, so components'
// `OnPhysicsStep` run before the simulation of the same step (forces and kinematic moves
// set there act in it), and trigger and collision calls follow it:
//   1. transforms moved since the last step are pushed to the world;
//   2. the simulation advances by the fixed step;
//   3. dynamic bodies write their poses back to their objects;
//   4. contacts that began or ended are reported (`contact_listener.h`).
//
// Queries answer the world as of the last step (or `SyncTransforms`). Each takes a layer
// mask and whether trigger colliders count; by default they follow `QueriesHitTriggers`,
// which is on, as water volumes and zones are triggers that the game asks about.

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/layers.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace engine::physics {

class Collider;
class RigidBody;
struct WorldImpl;

enum class QueryTriggers : std::uint8_t {
  UseWorldDefault,  // `PhysicsWorld::QueriesHitTriggers`
  Ignore,
  Collide,
};

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* object = nullptr;    // the collider's object
  RigidBody* rigidBody = nullptr;  // the body the collider belongs to, if any
  glm::vec3 point{0.0F};
  glm::vec3 normal{0.0F};
  float distance = 0.0F;  // from the query's origin along its direction
};

// Rays and casts longer than this are cut to it.
inline constexpr float kMaxQueryDistance = 100000.0F;

// What a query may report, for the forms that fill a caller's buffer.
struct QueryParams {
  LayerMask mask = kDefaultRaycastLayers;
  QueryTriggers triggers = QueryTriggers::UseWorldDefault;
  // Colliders on this object or below it are left out (a character's own capsule).
  const GameObject* ignore = nullptr;
};

// A count of changes to the world: every collider added, rebuilt, moved or removed takes
// the next value. See `PhysicsWorld::ChangedSince`.
using ChangeStamp = std::uint64_t;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // The world registered for the engine, or null.
  static PhysicsWorld* Find(Engine& engine);
  Engine& GetEngine() const;

  // Settings from content, all optional:
  //   {"gravity": [0, -9.81, 0], "layers": {"Water": 4, "Player": 8},
  //    "ignoreLayerCollisions": [["Player", "Water"]], "queriesHitTriggers": true}
  // Throws std::invalid_argument naming the offending key.
  void Configure(const nlohmann::json& settings);

  glm::vec3 Gravity() const;
  void SetGravity(const glm::vec3& gravity);
  LayerTable& Layers();
  const LayerTable& Layers() const;
  // Whether colliders on these layers collide and set off triggers (all pairs do at first).
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  bool QueriesHitTriggers() const;
  void SetQueriesHitTriggers(bool hit);

  // One simulation step (the engine calls it; tests and tools may too).
  void Step(float seconds);
  // Pushes colliders whose transforms moved since the last step to the world now.
  void SyncTransforms();

  // Queries come in two forms: one that answers a new vector (for tools and tests), and one
  // that fills a buffer the caller keeps (cleared first), which allocates nothing once the
  // buffer has grown to its usual size. Game code steps with the second.

  // The nearest hit along the ray within `maxDistance`.
  std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance = kMaxQueryDistance,
                                    LayerMask mask = kDefaultRaycastLayers,
                                    QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  // Every collider on the ray, once each at its nearest hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = kMaxQueryDistance,
                                     LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
               RaycastHit& hit, const QueryParams& params) const;
  std::size_t RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                         std::vector<RaycastHit>& hits, const QueryParams& params) const;
  // The nearest hit on the segment from `start` to `end`.
  std::optional<RaycastHit> Linecast(const glm::vec3& start, const glm::vec3& end,
                                     LayerMask mask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  // The first collider a sphere meets when swept along the ray; `distance` is how far the
  // sphere's centre travelled and `point` is the contact. Colliders the sphere already
  // overlaps at the start are not reported, except height fields and meshes, which count at
  // distance 0 when the sphere moves into them.
  std::optional<RaycastHit> SphereCast(
      const glm::vec3& origin, float radius, const glm::vec3& direction,
      float maxDistance = kMaxQueryDistance, LayerMask mask = kDefaultRaycastLayers,
      QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  std::vector<RaycastHit> SphereCastAll(
      const glm::vec3& origin, float radius, const glm::vec3& direction,
      float maxDistance = kMaxQueryDistance, LayerMask mask = kDefaultRaycastLayers,
      QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                  float maxDistance, RaycastHit& hit, const QueryParams& params) const;
  std::size_t SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                            float maxDistance, std::vector<RaycastHit>& hits,
                            const QueryParams& params) const;

  // Colliders touching or inside the shape, each once, in no particular order.
  std::vector<Collider*> OverlapSphere(
      const glm::vec3& center, float radius, LayerMask mask = kAllLayers,
      QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  // The capsule around the segment from `point0` to `point1`.
  std::vector<Collider*> OverlapCapsule(
      const glm::vec3& point0, const glm::vec3& point1, float radius, LayerMask mask = kAllLayers,
      QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  std::vector<Collider*> OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F),
                                    LayerMask mask = kAllLayers,
                                    QueryTriggers triggers = QueryTriggers::UseWorldDefault) const;
  std::size_t OverlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& found,
                            const QueryParams& params) const;
  std::size_t OverlapCapsule(const glm::vec3& point0, const glm::vec3& point1, float radius,
                             std::vector<Collider*>& found, const QueryParams& params) const;
  std::size_t OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                         const glm::quat& rotation, std::vector<Collider*>& found,
                         const QueryParams& params) const;

  // The stamp of the latest change.
  ChangeStamp CurrentStamp() const;
  // Whether a collider whose bounds touch the box, on the mask and not on or below
  // `ignore`, was added, rebuilt or moved after `since`. A broadphase look-up only: it lets
  // something that stands still skip its queries while nothing around it changes. A
  // collider that left the box or the world is not seen here; callers keep a handle on
  // what they depend on.
  bool ChangedSince(ChangeStamp since, const glm::vec3& boxMin, const glm::vec3& boxMax,
                    LayerMask mask, const GameObject* ignore) const;
  // The stamp of the collider's latest change (0 for one outside the world).
  static ChangeStamp StampOf(const Collider& collider);

  std::size_t ColliderCount() const;
  std::size_t SimulatedBodyCount() const;

 private:
  friend class Collider;
  friend class RigidBody;

  std::unique_ptr<WorldImpl> impl_;
};

}  // namespace engine::physics
