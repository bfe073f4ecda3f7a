#pragma once
// Projectiles the player's items fire (arrows, magic bolts): a pooled object that flies on
// a ballistic arc and hands its damage to the first damageable thing its path meets. Each
// physics step sweeps the projectile's sphere from where it was to where it is going, so a
// fast arrow cannot pass through a thin target between two steps. Its own archer is never
// hit. The damage is fixed at launch: bonuses and critical rolls do not change in flight.
//
// On launch the projectile raises its `initializedEvent` on the originator's event bus,
// with itself as the argument; the item that fired it gives it its damage there.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"
#include "game/combat/damage.h"

namespace engine::physics {
class Collider;
}

namespace Keldara {

inline constexpr std::string_view kArrowProjectileInitialized = "ArrowProjectileInitialized";
inline constexpr std::string_view kMagicProjectileInitialized = "MagicProjectileInitialized";

class Projectile : public engine::Component {
 public:
  float gravity = 9.81F;  // metres per second squared, downwards; 0 flies straight
  float radius = 0.05F;   // of the swept sphere, metres
  float lifetime = 6;     // seconds of flight before it is put away unspent
  engine::physics::LayerMask hitMask = engine::physics::kDefaultRaycastLayers;
  std::string initializedEvent{kArrowProjectileInitialized};
  // Clip played where the projectile strikes anything (also when nothing damageable is hit,
  // and when it carries no damage); empty for none. It plays at that point through the
  // audio system, which lets it play out after the projectile is put away.
  std::string hitSound;

  Projectile();

  // Starts a flight at the object's position with `velocity` (metres per second). Raises
  // the initialised event on the originator's bus.
  void Launch(engine::GameObject* originator, const glm::vec3& velocity);
  void SetDamage(const DamageInfo& info) { damage = info; }
  void SetDamageInfo(const DamageInfo& info) { damage = info; }
  const std::optional<DamageInfo>& Damage() const { return damage; }
  glm::vec3 Velocity() const { return velocity; }
  bool InFlight() const { return inFlight; }
  engine::GameObject* Originator() const { return originator.Get(); }

  // The collider struck (its damageable, if any, has taken the damage); null when the
  // flight ran out of time.
  engine::Event<engine::physics::Collider*> OnFinished;
  // After the damage was handed over: the struck object (the one holding the damageable)
  // and what it took. Effect carriers put their status effects on it.
  engine::Event<engine::GameObject*, const DamageInfo&> OnDamagebleCollision;

 protected:
  void OnPhysicsStep() override;
  void OnDisabled() override;

 private:
  bool IsOriginators(const engine::physics::Collider& collider) const;
  void Strike(engine::physics::Collider& collider);
  void Finish(engine::physics::Collider* struck);
  void PlayHitSound();

  engine::Ref<engine::GameObject> originator;
  std::optional<DamageInfo> damage;
  glm::vec3 velocity{0.0F};
  float age = 0;
  bool inFlight = false;
  std::vector<engine::physics::RaycastHit> sweepHits;
};

// The damageable on the object or the nearest above it (a hit box below its creature).
IDamageable* FindDamageable(engine::GameObject& object);
// The object of that damageable (null when there is none).
engine::GameObject* FindDamageableObject(engine::GameObject& object);

// Takes a projectile of the template `kind` from the scene's object pool (built when the
// pool has none; without a pool in the scene, built outright), puts it at `origin` facing
// along `velocity` and launches it. Null (after logging) when the template builds nothing
// with a Projectile.
Projectile* LaunchProjectile(engine::Scene& scene, const std::string& kind,
                             engine::GameObject* originator, const glm::vec3& origin,
                             const glm::vec3& velocity);

}  // namespace Keldara
