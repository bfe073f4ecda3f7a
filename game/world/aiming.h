#pragma once
// Aiming: the player aims with the middle of the screen. Every frame the raycast manager on
// the first-person camera sends a ray along the view; when it meets no target first, a thin
// capsule along the same line looks for targets near it (aim assistance), preferring an
// enemy to anything else it finds. The raycast model publishes the result: the collider
// aimed at, the point aimed at on it and that point's distance from the camera. Tools and
// weapons act on it, and the interaction cursors show what it allows.

#include <glm/glm.hpp>

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace Models {

class RaycastModel : public engine::Component {
 public:
  float defaultWeaponRange = 2;  // metres: the reach with nothing held that has a "Range"

  bool HasHitObject() const { return HitCollider() != nullptr; }
  // What is aimed at; null for nothing (or for a collider that has gone).
  engine::physics::Collider* HitCollider() const { return hitCollider.Get(); }
  // Raises OnHitChanged when the collider aimed at changes (also when the one aimed at
  // went away).
  void SetHitCollider(engine::physics::Collider* collider);
  glm::vec3 HitPoint() const { return hitPoint; }
  void SetHitPoint(const glm::vec3& point) { hitPoint = point; }
  float HitDistance() const { return hitDistance; }
  void SetHitDistance(float distance) { hitDistance = distance; }

  float DefaultWeaponRange() const { return defaultWeaponRange; }
  // The camera point the aim starts from (the origin before one is set).
  glm::vec3 RaycastStartPoint() const;
  void SetRaycastManagerTransform(engine::GameObject* object);

  engine::Event<engine::physics::Collider*> OnHitChanged;

 private:
  engine::Ref<engine::physics::Collider> hitCollider;
  bool hadHit = false;
  glm::vec3 hitPoint{0.0F};
  float hitDistance = 0;
  engine::Ref<engine::GameObject> raycastManagerTransform;
};

}  // namespace Models

// What the aim found: the collider, the point on it and the point's distance.
struct AimResult {
  engine::physics::Collider* collider = nullptr;
  glm::vec3 point{0.0F};
  float distance = 0;
};

class RaycastManager : public engine::Component {
 public:
  static constexpr std::string_view kPlayerTag = "Player";  // the player's own body
  static constexpr std::string_view kEnemyTag = "Enemy";

  engine::physics::LayerMask rayCastMask = engine::physics::kDefaultRaycastLayers;
  engine::physics::LayerMask targetMask = engine::physics::kNoLayers;
  float distance = 10;        // metres, of the ray and the capsule
  float overlaRadius = 0.5F;  // metres, the capsule's radius
  bool hitTriggers = false;   // whether trigger volumes stop the ray and count as targets

  RaycastManager();

  // The aim from `origin` along the unit `direction` in `world`, as the frame step finds it.
  AimResult FindAim(const engine::physics::PhysicsWorld& world, const glm::vec3& origin,
                    const glm::vec3& direction) const;

 protected:
  void OnCreated() override;
  void OnFrame() override;

 private:
  static bool IsPlayers(const engine::physics::Collider& collider);
  std::optional<AimResult> RayAim(const engine::physics::PhysicsWorld& world,
                                  const glm::vec3& origin, const glm::vec3& direction) const;
  AimResult CapsuleAim(const engine::physics::PhysicsWorld& world, const glm::vec3& origin,
                       const glm::vec3& direction) const;

  // Query buffers, kept so that aiming allocates nothing frame after frame.
  mutable std::vector<engine::physics::RaycastHit> hits_;
  mutable std::vector<engine::physics::Collider*> found_;
};

void RegisterAimingTypes(engine::TypeRegistry& types);
// The holder field "raycastModel".
void RegisterAimingHolderFields(ModelsHolderFields& holder);

}  // namespace Keldara
