/*
 * Keeps a pool of child chips, throws them out from a point and moves them by its own small
 * ballistics. OnCreated builds the pool inactive, Play places the object, gives each chip a
 * velocity and activates it, OnFrame flies the chips, and Stop hides them. The remaining time
 * `left_` links these: above zero a burst is running, at zero OnFrame does nothing.
 */
#include "game/world/hit_particles.h"

#include <glm/glm.hpp>

#include "engine/core/clock.h"
#include "engine/core/scene.h"
#include "engine/visual/visual.h"

namespace Keldara {

void HitParticles::OnCreated() {
  chips_.clear();
  for (int i = 0; i < count; ++i) {
    engine::GameObject* chip =
        Object().GetScene().CreateObject(Object().Name() + "Chip", &Object());
    chip->AddComponent<engine::Visual>(engine::VisualData{.kind = kind});
    chip->SetActive(false);
    chips_.push_back({chip->Handle(), glm::vec3(0.0F)});
  }
}

void HitParticles::Play(const glm::vec3& position, const glm::vec3& away) {
  Stop();
  GetTransform().SetPosition(position);
  const glm::vec3 flat(away.x, 0.0F, away.z);
  // The length test keeps normalize from dividing by zero: an `away` that is zero or straight up
  // gives no outward push.
  const glm::vec3 out = glm::dot(flat, flat) > 1e-6F ? glm::normalize(flat) : glm::vec3(0.0F);
  for (Chip& chip : chips_) {
    engine::GameObject* o = chip.object.Get();
    if (!o) continue;
    // Up and outward, never into the ground.
    const float angle = random_.Range(0.0F, 6.2831853F);
    const float rise = random_.Range(0.3F, 1.0F);
    // The push of 1.3 outweighs the circle's radius of 1, so with a push no chip flies back
    // against `away`.
    const glm::vec3 direction =
        glm::normalize(glm::vec3(std::cos(angle), rise, std::sin(angle)) + out * 1.3F);
    chip.velocity = direction * speed * random_.Range(0.5F, 1.0F);
    o->GetTransform().SetLocalPosition(glm::vec3(0.0F));
    o->SetActive(true);
  }
  left_ = lifetime;
}

void HitParticles::Stop() {
  left_ = 0;
  for (Chip& chip : chips_) {
    if (engine::GameObject* o = chip.object.Get()) o->SetActive(false);
  }
}

int HitParticles::FlyingChips() const {
  int flying = 0;
  for (const Chip& chip : chips_) {
    const engine::GameObject* o = chip.object.Get();
    if (o && o->ActiveSelf()) ++flying;
  }
  return flying;
}

void HitParticles::OnFrame() {
  if (left_ <= 0) return;
  const float dt = GetTime().deltaTime;
  left_ -= dt;
  if (left_ <= 0) {
    Stop();
    return;
  }
  for (Chip& chip : chips_) {
    engine::GameObject* o = chip.object.Get();
    if (!o) continue;
    // Velocity changes before position: with gravity 9.8 and dt 0.1, an upward 2 becomes 1.02 and
    // lifts the chip 0.102.
    chip.velocity.y -= gravity * dt;
    engine::Transform& t = o->GetTransform();
    t.SetLocalPosition(t.LocalPosition() + chip.velocity * dt);
  }
}

void RegisterHitParticlesTypes(engine::TypeRegistry& types) {
  types.Register<HitParticles>("HitParticles")
      .Field("kind", &HitParticles::kind)
      .Field("count", &HitParticles::count)
      .Field("lifetime", &HitParticles::lifetime)
      .Field("speed", &HitParticles::speed)
      .Field("gravity", &HitParticles::gravity)
      .Method("Stop", &HitParticles::Stop);
}

}  // namespace Keldara
