/*
 * Carries one flight from launch to its end. LaunchProjectile obtains and poses an object, then
 * Launch resets the flight state and raises the event in which the damage is handed over. Each
 * physics step then ages, accelerates and sweeps the projectile until Finish ends the flight,
 * reached through Strike on a hit or directly when time runs out. The inFlight flag ties these
 * together: steps do nothing while it is false, so a reused object stays still until its next
 * Launch.
 */
#include "game/items/projectile.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_system.h"
#include "engine/character/character_events.h"
#include "engine/character/object_pool.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace Keldara {

namespace phys = engine::physics;

namespace {

// The first active and enabled component that implements IDamageable wins; switched-off ones are
// passed over, so the parent walks below continue above them. The cast starts from Component
// because IDamageable is a separate base.
IDamageable* DamageableOn(engine::GameObject& o) {
  IDamageable* found = nullptr;
  o.ForEachComponent([&found](engine::Component& c) {
    if (!found && c.IsActiveAndEnabled()) found = dynamic_cast<IDamageable*>(&c);
  });
  return found;
}

}  // namespace

IDamageable* FindDamageable(engine::GameObject& object) {
  for (engine::GameObject* o = &object; o; o = o->Parent()) {
    if (IDamageable* found = DamageableOn(*o)) return found;
  }
  return nullptr;
}

// Must use the same test and walk as FindDamageable, so that calling that function on the returned
// object finds its damageable at once, without climbing.
engine::GameObject* FindDamageableObject(engine::GameObject& object) {
  for (engine::GameObject* o = &object; o; o = o->Parent()) {
    if (DamageableOn(*o)) return o;
  }
  return nullptr;
}

Projectile::Projectile() {
  ReceiveSteps(engine::kPhysicsStep);
}

void Projectile::Launch(engine::GameObject* from, const glm::vec3& launchVelocity) {
  originator = from ? from->Handle() : engine::Ref<engine::GameObject>();
  velocity = launchVelocity;
  // Cleared before the event is raised, because handlers set the new damage there; clearing later
  // would wipe it, and not clearing would carry over the previous flight's damage.
  damage.reset();
  age = 0;
  inFlight = true;
  // Without an originator no event goes out, so the damage stays empty unless the caller sets it.
  if (!from) return;
  if (engine::character::CharacterEvents* bus = engine::character::CharacterEvents::Of(*from)) {
    bus->Raise<Projectile*>(initializedEvent, this);
  }
}

// Climbs from the collider to its ancestors, so colliders on the originator's child objects count
// as its own. Once the originator no longer resolves, nothing is exempt.
bool Projectile::IsOriginators(const phys::Collider& collider) const {
  const engine::GameObject* from = originator.Get();
  if (!from) return false;
  for (const engine::GameObject* o = &collider.Object(); o; o = o->Parent()) {
    if (o == from) return true;
  }
  return false;
}

void Projectile::OnPhysicsStep() {
  if (!inFlight) return;
  const float dt = GetTime().fixedDeltaTime;
  age += dt;
  if (age > lifetime) {
    Finish(nullptr);
    return;
  }
  // Gravity is applied before the move, so the sweep uses the updated velocity: with a 0.02 s step
  // and 9.81, a level shot already falls at about 0.196 m/s in its first step.
  velocity.y -= gravity * dt;
  const glm::vec3 from = GetTransform().Position();
  const glm::vec3 step = velocity * dt;
  const float length = glm::length(step);
  // Written as a negation so that NaN is caught too. Age has already advanced, so a motionless
  // projectile still expires.
  if (!(length > 0) || !std::isfinite(length)) return;
  const glm::vec3 direction = step / length;
  if (const phys::PhysicsWorld* world = phys::PhysicsWorld::Find(GetEngine())) {
    std::vector<phys::RaycastHit>& hits = sweepHits;  // kept: a flight asks every step
    world->SphereCastAll(from, radius, direction, length, hits,
                         {hitMask, phys::QueryTriggers::Ignore});
    // The loop takes the first acceptable hit, so the nearest must come first; the originator's
    // colliders are skipped without hiding a target behind them.
    std::sort(hits.begin(), hits.end(),
              [](const auto& a, const auto& b) { return a.distance < b.distance; });
    for (const phys::RaycastHit& hit : hits) {
      if (!hit.collider || IsOriginators(*hit.collider)) continue;
      // Moved to the impact before Strike, since the hit sound plays at the object's position.
      GetTransform().SetPosition(from + direction * hit.distance);
      Strike(*hit.collider);
      return;
    }
  }
  GetTransform().SetPosition(from + step);
  // Nose along the flight (the model points along -Z).
  const glm::vec3 up = std::abs(direction.y) > 0.99F ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  GetTransform().SetRotation(glm::quatLookAt(direction, up));
}

void Projectile::Strike(phys::Collider& collider) {
  engine::GameObject* struck = FindDamageableObject(collider.Object());
  IDamageable* target = struck ? FindDamageable(*struck) : nullptr;
  // A projectile nobody armed (its item was put away before it was given damage) only
  // stops, with its sound.
  if (target && damage) {
    // A local copy, so the event reports what was dealt even if a handler changes the projectile's
    // damage meanwhile.
    const DamageInfo info = *damage;
    target->DoDamage(info);
    OnDamagebleCollision.Invoke(struck, info);
  }
  PlayHitSound();
  Finish(&collider);
}

void Projectile::PlayHitSound() {
  if (hitSound.empty()) return;
  // Not on a source of its own: the projectile goes back to its pool in this step, and a
  // source switched off there would cut the sound off as it starts.
  auto* audio = GetEngine().GetServices().Find<engine::audio::AudioSystem>();
  if (!audio) return;
  if (const engine::audio::AudioClip* clip = audio->FindClip(hitSound)) {
    audio->PlayClipAtPoint(clip, GetTransform().Position());
  }
}

void Projectile::Finish(phys::Collider* struck) {
  inFlight = false;
  // Listeners run before the object is returned or switched off, so they still find it where the
  // flight ended.
  OnFinished.Invoke(struck);
  // Back to the pool it came from, if any; otherwise it just stops where it is.
  for (engine::GameObject* o = Object().Parent(); o; o = o->Parent()) {
    if (auto* pool = o->GetComponent<engine::character::ObjectPool>()) {
      pool->Return(&Object());
      return;
    }
  }
  if (auto* pool = engine::character::ObjectPool::Find(GetEngine())) {
    if (pool->Return(&Object())) return;
  }
  Object().SetActive(false);
}

// Switching the object off ends the flight without raising OnFinished, and enabling it again does
// not resume it.
void Projectile::OnDisabled() {
  inFlight = false;
}

Projectile* LaunchProjectile(engine::Scene& scene, const std::string& kind,
                             engine::GameObject* originator, const glm::vec3& origin,
                             const glm::vec3& velocity) {
  engine::Engine& engine = scene.GetEngine();
  const float speed = glm::length(velocity);
  // Zero velocity has no direction to normalise, so the object faces -Z instead of dividing by
  // zero.
  const glm::vec3 direction = speed > 0 ? velocity / speed : glm::vec3(0, 0, -1);
  const glm::vec3 up = std::abs(direction.y) > 0.99F ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
  const glm::quat facing = glm::quatLookAt(direction, up);
  engine::GameObject* object = nullptr;
  if (auto* pool = engine::character::ObjectPool::Find(engine)) {
    object = pool->Spawn(kind, origin, facing);
  } else if (const auto* content = engine.GetServices().Find<engine::ContentLibrary>()) {
    try {
      object = content->Instantiate(kind, scene);
      object->GetTransform().SetPosition(origin);
      object->GetTransform().SetRotation(facing);
    } catch (const engine::ContentError& e) {
      engine.GetLog().Error(std::string("LaunchProjectile: ") + e.what());
    }
  }
  if (!object) return nullptr;
  auto* projectile = object->GetComponent<Projectile>();
  if (!projectile) {
    engine.GetLog().Error("LaunchProjectile: \"" + kind + "\" has no Projectile");
    return nullptr;
  }
  // Comes after the object is posed, so handlers of the initialised event see it at its origin and
  // facing.
  projectile->Launch(originator, velocity);
  return projectile;
}

}  // namespace Keldara
