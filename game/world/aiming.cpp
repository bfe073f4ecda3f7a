/*
 * Finds what the camera points at and publishes it once per frame step. The raycast manager puts
 * its own object into the model when it is created, then each frame runs FindAim from its
 * transform: an exact ray first, and a capsule query when the ray gives no target. The collider is
 * stored before the point and the distance, so a listener of OnHitChanged still reads those two
 * from the frame before. Without a model or a physics world a frame changes nothing.
 */
#include "game/world/aiming.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace Keldara {

namespace phys = engine::physics;

namespace Models {

void RaycastModel::SetHitCollider(phys::Collider* collider) {
  // A destroyed collider already reads as null here, so comparing pointers alone would miss its
  // loss. hadHit remembers that something was aimed at: the first null after it raises the event,
  // and the next null, with hadHit now false, stays silent.
  const bool changed = hitCollider.Get() != collider || (!collider && hadHit);
  hitCollider = collider ? collider->Handle<phys::Collider>() : engine::Ref<phys::Collider>();
  hadHit = collider != nullptr;
  if (changed) OnHitChanged.Invoke(collider);
}

glm::vec3 RaycastModel::RaycastStartPoint() const {
  const engine::GameObject* start = raycastManagerTransform.Get();
  return start ? start->GetTransform().Position() : glm::vec3(0.0F);
}

void RaycastModel::SetRaycastManagerTransform(engine::GameObject* object) {
  raycastManagerTransform = object ? object->Handle() : engine::Ref<engine::GameObject>();
}

}  // namespace Models

RaycastManager::RaycastManager() {
  ReceiveSteps(engine::kFrameStep);
}

void RaycastManager::OnCreated() {
  const ModelsHolder* holder = ModelsHolder::Instance();
  if (holder && holder->raycastModel) {
    holder->raycastModel->SetRaycastManagerTransform(&Object());
  } else {
    GetEngine().GetLog().Error("RaycastManager: there is no raycast model to aim for");
  }
}

void RaycastManager::OnFrame() {
  Models::RaycastModel* model = ModelsHolder::Get(&ModelsHolder::raycastModel);
  const phys::PhysicsWorld* world = phys::PhysicsWorld::Find(GetEngine());
  if (!model || !world) return;
  const AimResult aim = FindAim(*world, GetTransform().Position(), GetTransform().Forward());
  model->SetHitCollider(aim.collider);
  model->SetHitPoint(aim.point);
  model->SetHitDistance(aim.distance);
}

// The tag is read from the rigid body's object, so a collider on a child part of the player counts
// as the player's too; a collider with no rigid body never does.
bool RaycastManager::IsPlayers(const phys::Collider& collider) {
  const phys::RigidBody* body = collider.AttachedRigidBody();
  return body && body->Object().Tag() == kPlayerTag;
}

AimResult RaycastManager::FindAim(const phys::PhysicsWorld& world, const glm::vec3& origin,
                                  const glm::vec3& direction) const {
  if (auto aim = RayAim(world, origin, direction)) return *aim;
  return CapsuleAim(world, origin, direction);
}

std::optional<AimResult> RaycastManager::RayAim(const phys::PhysicsWorld& world,
                                                const glm::vec3& origin,
                                                const glm::vec3& direction) const {
  const auto triggers = hitTriggers ? phys::QueryTriggers::Collide : phys::QueryTriggers::Ignore;
  // The eye sits inside the player's own body, which the ray passes through.
  world.RaycastAll(origin, direction, distance, hits_, {rayCastMask, triggers, nullptr});
  // The first hit that is not the player's decides, so the loop depends on the hits coming nearest
  // first.
  for (const phys::RaycastHit& hit : hits_) {
    if (!hit.collider || IsPlayers(*hit.collider)) continue;
    // A hit on a layer outside targetMask ends the ray, not the aim: the empty result sends
    // FindAim on to the capsule.
    if (!phys::InMask(targetMask, hit.collider->Object().Layer()))
      return std::nullopt;  // an obstacle
    return AimResult{hit.collider, hit.point, hit.distance};
  }
  return std::nullopt;
}

AimResult RaycastManager::CapsuleAim(const phys::PhysicsWorld& world, const glm::vec3& origin,
                                     const glm::vec3& direction) const {
  const auto triggers = hitTriggers ? phys::QueryTriggers::Collide : phys::QueryTriggers::Ignore;
  std::vector<phys::Collider*>& found = found_;
  world.OverlapCapsule(origin, origin + direction * distance, overlaRadius, found,
                       {targetMask, triggers, nullptr});
  std::erase_if(found, [](const phys::Collider* c) { return !c || IsPlayers(*c); });

  struct Candidate {
    phys::Collider* collider = nullptr;
    float sqrDistance = std::numeric_limits<float>::max();
    glm::vec3 point{0.0F};
  };
  Candidate closest;
  Candidate closestEnemy;
  // Squared distances are enough to compare, and the root is taken once at the end. With a crate
  // at 2 m (4) and an enemy at 5 m (25), closest is the crate and closestEnemy the enemy; 25 > 4
  // then hands the aim to the enemy, reported at 5 m.
  for (phys::Collider* c : found) {
    const glm::vec3 p = c->ClosestPoint(origin);
    const glm::vec3 d = p - origin;
    const float sqr = glm::dot(d, d);
    if (sqr < closest.sqrDistance) closest = {c, sqr, p};
    if (found.size() > 1 && c->Object().Tag() == kEnemyTag && sqr < closestEnemy.sqrDistance) {
      closestEnemy = {c, sqr, p};
    }
  }
  // An enemy behind a nearer thing is still the one aimed at, with its own point and
  // distance: reporting the nearer thing's would let a weapon reach an enemy out of range.
  if (found.size() >= 2 && closestEnemy.collider &&
      closestEnemy.sqrDistance > closest.sqrDistance) {
    closest = closestEnemy;
  }
  // Null collider, zero point and zero distance: OnFrame writes these to the model too, which
  // clears the last aim.
  if (!closest.collider) return {};
  return {closest.collider, closest.point, std::sqrt(closest.sqrDistance)};
}

void RegisterAimingTypes(engine::TypeRegistry& types) {
  using Models::RaycastModel;
  types.Register<RaycastModel>("RaycastModel")
      .Field("defaultWeaponRange", &RaycastModel::defaultWeaponRange)
      .Property("HasHitObject", &RaycastModel::HasHitObject)
      .Property("HitDistance", &RaycastModel::HitDistance, &RaycastModel::SetHitDistance)
      .Property("DefaultWeaponRange", &RaycastModel::DefaultWeaponRange);
  types.Register<RaycastManager>("RaycastManager")
      .Field("rayCastMask", &RaycastManager::rayCastMask)
      .Field("targetMask", &RaycastManager::targetMask)
      .Field("distance", &RaycastManager::distance)
      .Field("overlaRadius", &RaycastManager::overlaRadius)
      .Field("hitTriggers", &RaycastManager::hitTriggers);
}

void RegisterAimingHolderFields(ModelsHolderFields& holder) {
  holder.Add("raycastModel", &ModelsHolder::raycastModel);
}

}  // namespace Keldara
