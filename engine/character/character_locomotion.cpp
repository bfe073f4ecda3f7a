#include "engine/character/character_locomotion.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::character {

namespace {

constexpr glm::vec3 kUp{0.0F, 1.0F, 0.0F};
constexpr float kTiny = 1e-5F;
// Depenetration rounds: each pushes out of everything touching, and a push may press the
// capsule into something else.
constexpr int kDepenetrationRounds = 4;
// A step that moves the feet less than this counts as ending where it began.
constexpr float kRestTolerance = 1e-4F;
// Room around the capsule that a standing character's step looks into.
constexpr float kRestMargin = 0.1F;

glm::vec3 ClosestOnSegment(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
  const glm::vec3 ab = b - a;
  const float length2 = glm::dot(ab, ab);
  if (length2 < kTiny) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / length2, 0.0F, 1.0F);
}

glm::vec3 Horizontal(const glm::vec3& v) {
  return {v.x, 0.0F, v.z};
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxStep) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  return length <= maxStep || length < kTiny ? to : from + d * (maxStep / length);
}

bool IsConcave(const physics::Collider& collider) {
  // Meshes and terrain answer the nearest point of their surface, which says nothing about
  // which side the capsule is on.
  return dynamic_cast<const physics::BoxCollider*>(&collider) == nullptr &&
         dynamic_cast<const physics::SphereCollider*>(&collider) == nullptr &&
         dynamic_cast<const physics::CapsuleCollider*>(&collider) == nullptr;
}

}  // namespace

CharacterLocomotion::CharacterLocomotion() {
  ReceiveSteps(kPhysicsStep);
}

void CharacterLocomotion::FindCollider() {
  physics::CapsuleCollider* c = Object().GetComponent<physics::CapsuleCollider>();
  collider_ = c ? c->Handle<physics::CapsuleCollider>() : Ref<physics::CapsuleCollider>();
}

void CharacterLocomotion::OnCreated() {
  FindCollider();
  if (!Collider()) {
    auto* capsule = Object().AddComponent<physics::CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(std::max(height, 2 * radius));
    capsule->SetCenter({0.0F, std::max(height, 2 * radius) / 2, 0.0F});
    collider_ = capsule->Handle<physics::CapsuleCollider>();
  }
  if (!Object().GetComponent<physics::RigidBody>()) {
    Object().AddComponent<physics::RigidBody>()->SetKinematic(true);
  }
  Adopt();
  yaw_ = glm::degrees(std::atan2(GetTransform().Forward().x, -GetTransform().Forward().z));
}

void CharacterLocomotion::OnEnabled() {
  world_ = physics::PhysicsWorld::Find(GetEngine());
  if (!world_) GetEngine().GetLog().Error("CharacterLocomotion: there is no physics world");
  if (!Collider()) FindCollider();
  fallTop_ = FeetPosition().y;
  lastFeet_ = FeetPosition();
  rest_.valid = atRest_ = false;
}

void CharacterLocomotion::OnDisabled() {
  // Index, not iterator: a stop's listeners may add abilities.
  for (std::size_t i = 0; i < abilities.size(); ++i) {  // NOLINT(modernize-loop-convert)
    if (abilities[i] && abilities[i]->active_) TryStopAbility(*abilities[i]);
  }
  velocity_ = horizontalVelocity_ = glm::vec3(0.0F);
  verticalVelocity_ = 0;
  moving_ = false;
  rest_.valid = atRest_ = false;
}

// ---- input and state ----

void CharacterLocomotion::SetMoveInput(const glm::vec2& input) {
  const float length = glm::length(input);
  moveInput_ = length > 1 ? input / length : input;
  if (!std::isfinite(moveInput_.x) || !std::isfinite(moveInput_.y)) moveInput_ = glm::vec2(0.0F);
}

void CharacterLocomotion::SetYaw(float degrees) {
  if (!std::isfinite(degrees)) return;
  yaw_ = std::remainder(degrees, 360.0F);
  GetTransform().SetRotation(glm::angleAxis(glm::radians(-yaw_), kUp));
}

float CharacterLocomotion::FallHeight() const {
  return grounded_ ? 0.0F : std::max(0.0F, fallTop_ - FeetPosition().y);
}

float CharacterLocomotion::SpeedMultiplier() const {
  float m = 1;
  for (const auto& a : abilities) {
    if (a && a->active_) m *= a->SpeedMultiplier();
  }
  return m;
}

bool CharacterLocomotion::UsesGravity() const {
  return std::all_of(abilities.begin(), abilities.end(),
                     [](const auto& a) { return !a || !a->active_ || a->UsesGravity(); });
}

void CharacterLocomotion::SetVerticalVelocity(float metresPerSecond) {
  if (!std::isfinite(metresPerSecond)) return;
  verticalVelocity_ = metresPerSecond;
  if (metresPerSecond > 0 && grounded_) leaveGround_ = true;
}

void CharacterLocomotion::Teleport(const glm::vec3& position, const glm::quat& rotation) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
    GetEngine().GetLog().Warning(
        "CharacterLocomotion: ignored a teleport to a point that is not finite");
    return;
  }
  GetTransform().SetPosition(position);
  const glm::vec3 forward = rotation * glm::vec3(0.0F, 0.0F, -1.0F);
  if (glm::length(Horizontal(forward)) > kTiny)
    SetYaw(glm::degrees(std::atan2(forward.x, -forward.z)));
  velocity_ = horizontalVelocity_ = glm::vec3(0.0F);
  verticalVelocity_ = 0;
  grounded_ = false;
  leaveGround_ = false;
  moving_ = false;
  groundNormal_ = kUp;
  fallTop_ = position.y;
  lastFeet_ = position;
  rest_.valid = atRest_ = false;
  if (world_) world_->SyncTransforms();
}

// ---- abilities ----

void CharacterLocomotion::Adopt() {
  for (const auto& a : abilities) {
    if (a) a->owner_ = this;
  }
}

bool CharacterLocomotion::IsActive(const Ability& ability) {
  return ability.active_;
}

Ability* CharacterLocomotion::GetAbility(int index) const {
  return index >= 0 && index < AbilityCount() ? abilities[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

bool CharacterLocomotion::TryStartAbility(Ability& ability) {
  if (ability.active_ || !ability.enabled_ || !IsActiveAndEnabled()) return false;
  if (ability.owner_ != this || !ability.CanStart(*this)) return false;
  ability.active_ = true;
  ++abilityChanges_;
  ability.Started(*this);
  OnAbilityChanged.Invoke(ability, true);
  return true;
}

bool CharacterLocomotion::TryStopAbility(Ability& ability) {
  if (!ability.active_) return false;
  ability.active_ = false;
  ++abilityChanges_;
  ability.Stopped(*this);
  OnAbilityChanged.Invoke(ability, false);
  return true;
}

bool CharacterLocomotion::TryStartAbility(int index) {
  Ability* a = GetAbility(index);
  return a && TryStartAbility(*a);
}

bool CharacterLocomotion::TryStopAbility(int index) {
  Ability* a = GetAbility(index);
  return a && TryStopAbility(*a);
}

bool CharacterLocomotion::IsAbilityActive(int index) const {
  const Ability* a = GetAbility(index);
  return a && a->active_;
}

void CharacterLocomotion::UpdateAbilities(float dt) {
  // Index, not iterator: a start or stop may make a listener add abilities.
  for (std::size_t i = 0; i < abilities.size(); ++i) {  // NOLINT(modernize-loop-convert)
    Ability* a = abilities[i].get();
    if (!a) continue;
    if (a->active_) {
      if (a->EndsByItself(*this)) {
        TryStopAbility(*a);
      } else {
        a->Step(*this, dt);
      }
    } else if (a->enabled_ && a->StartsByItself(*this)) {
      if (TryStartAbility(*a)) a->Step(*this, dt);
    }
  }
}

// ---- geometry and queries ----

float CharacterLocomotion::Radius() const {
  const physics::CapsuleCollider* c = Collider();
  return c ? c->Radius() : radius;
}

float CharacterLocomotion::Height() const {
  const physics::CapsuleCollider* c = Collider();
  return c ? std::max(c->Height(), 2 * c->Radius()) : std::max(height, 2 * radius);
}

CharacterLocomotion::Capsule CharacterLocomotion::CapsuleAt(const glm::vec3& feet) const {
  const physics::CapsuleCollider* c = Collider();
  const float r = c ? c->Radius() : radius;
  const float h = c ? std::max(c->Height(), 2 * c->Radius()) : std::max(height, 2 * radius);
  const glm::vec3 centre = feet + (c ? c->Center() : glm::vec3(0.0F, h / 2, 0.0F));
  const float half = h / 2 - r;
  return {centre - kUp * half, centre + kUp * half, r};
}

glm::vec3 CharacterLocomotion::CapsuleBottom() const {
  return CapsuleAt(FeetPosition()).bottom;
}

glm::vec3 CharacterLocomotion::CapsuleTop() const {
  return CapsuleAt(FeetPosition()).top;
}

bool CharacterLocomotion::IsOwn(const physics::Collider& collider) const {
  for (const GameObject* o = &collider.Object(); o; o = o->Parent()) {
    if (o == &Object()) return true;
  }
  return false;
}

physics::LayerMask CharacterLocomotion::QueryMask() const {
  const int layer = Object().Layer();
  return layer == physics::kDefaultLayer ? collisionMask
                                         : collisionMask & ~physics::LayerBit(layer);
}

physics::QueryParams CharacterLocomotion::QueryParams() const {
  return {QueryMask(), physics::QueryTriggers::Ignore, &Object()};
}

bool CharacterLocomotion::Walkable(const glm::vec3& normal) const {
  return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.0F, 89.0F))) - kTiny;
}

std::optional<CharacterLocomotion::GroundHit> CharacterLocomotion::Sweep(const glm::vec3& from,
                                                                         float radius,
                                                                         const glm::vec3& direction,
                                                                         float distance) const {
  if (!world_ || distance <= kTiny) return std::nullopt;
  // The nearest hit that is not the character's own: its colliders are left out.
  if (!world_->SphereCast(from, radius, direction, distance, probe_, QueryParams()) ||
      !probe_.collider) {
    return std::nullopt;
  }
  return GroundHit{probe_.distance, probe_.normal, probe_.point, probe_.collider};
}

glm::vec3 CharacterLocomotion::Depenetrate(glm::vec3 feet, std::vector<glm::vec3>* normals) {
  if (!world_) return feet;
  const physics::QueryParams params = QueryParams();
  for (int round = 0; round < kDepenetrationRounds; ++round) {
    const Capsule capsule = CapsuleAt(feet);
    bool pushed = false;
    world_->OverlapCapsule(capsule.bottom, capsule.top, capsule.radius, overlaps_, params);
    for (physics::Collider* c : overlaps_) {
      if (IsOwn(*c)) continue;
      const Capsule now = CapsuleAt(feet);
      // Nearest points of the capsule's axis and the shape, by alternating projections.
      glm::vec3 onAxis = (now.bottom + now.top) * 0.5F;
      glm::vec3 onShape = c->ClosestPoint(onAxis);
      for (int i = 0; i < 3; ++i) {
        onAxis = ClosestOnSegment(now.bottom, now.top, onShape);
        onShape = c->ClosestPoint(onAxis);
      }
      glm::vec3 away = onAxis - onShape;
      float distance = glm::length(away);
      if (distance >= now.radius - kTiny) continue;
      if (distance < kTiny) {
        // The axis is inside a solid shape: leave by the side nearest its middle.
        away = Horizontal(onAxis - c->Bounds().Center());
        if (glm::length(away) < kTiny) away = kUp;
        distance = 0;
      }
      const glm::vec3 normal = glm::normalize(away);
      // The nearest point of a surface shape below the axis means the capsule went under it:
      // pushing down would bury it further. Such a surface is left to the ground sweeps.
      if (IsConcave(*c) && normal.y < -0.5F) continue;
      feet += normal * (now.radius - distance + skinWidth * 0.5F);
      if (normals) normals->push_back(normal);
      pushed = true;
      ++pushes_;
    }
    if (!pushed) break;
  }
  return feet;
}

// ---- stepping ----

void CharacterLocomotion::OnPhysicsStep() {
  const float dt = GetTime().fixedDeltaTime;
  if (!world_ || !(dt > 0)) return;
  atRest_ = AtRest();
  if (atRest_) {
    // The step would end where it began, with the same state.
    velocity_ = glm::vec3(0.0F);
    moving_ = false;
    return;
  }
  rest_.valid = false;
  const glm::vec3 start = FeetPosition();
  const bool wasGrounded = grounded_ && !leaveGround_;
  const std::uintptr_t abilitiesBefore = Inputs().abilities;
  const std::uint32_t changesBefore = abilityChanges_;
  UpdateAbilities(dt);
  if (followsAgent) {
    FollowGround(dt);
    return;
  }
  UpdateVelocity(dt);
  pushes_ = 0;
  Move(dt);
  NoteRest(start, wasGrounded,
           abilityChanges_ != changesBefore || Inputs().abilities != abilitiesBefore);
}

// ---- standing still ----

CharacterLocomotion::StepInputs CharacterLocomotion::Inputs() const {
  std::uintptr_t abilityKey = abilities.size();
  for (const auto& a : abilities) {
    const auto bits = reinterpret_cast<std::uintptr_t>(a.get());  // NOLINT: only compared
    abilityKey = abilityKey * 31 + (bits ^ (a && a->enabled_ ? 1U : 0U));
  }
  return {FeetPosition(), verticalVelocity_, CapsuleAt(FeetPosition()),
          stepHeight,     slopeLimit,        groundSnapDistance,
          skinWidth,      maxFallSpeed,      QueryMask(),
          abilityKey};
}

bool CharacterLocomotion::StandsStill() const {
  if (!grounded_ || leaveGround_ || followsAgent) return false;
  if (moveInput_ != glm::vec2(0.0F) || horizontalVelocity_ != glm::vec3(0.0F)) return false;
  return std::none_of(abilities.begin(), abilities.end(),
                      [](const auto& a) { return a && a->active_; });
}

bool CharacterLocomotion::AtRest() const {
  if (!rest_.valid || !StandsStill()) return false;
  const physics::Collider* ground = rest_.ground.Get();
  if (!ground || !ground->IsInWorld() || physics::PhysicsWorld::StampOf(*ground) > rest_.stamp) {
    return false;
  }
  if (!(Inputs() == rest_.inputs)) return false;
  // What the step's sweeps, pushes and probes could reach: the capsule lifted by a step,
  // down to below the snap, and around it.
  const Capsule& c = rest_.inputs.capsule;
  const float dt = GetTime().fixedDeltaTime;
  const glm::vec3 side(c.radius + skinWidth + kRestMargin, 0.0F,
                       c.radius + skinWidth + kRestMargin);
  const float below = c.radius + groundSnapDistance + skinWidth + kRestMargin +
                      std::max(-verticalVelocity_ * dt, 0.0F);
  const float above = 2 * c.radius + std::max(stepHeight, 0.0F) + skinWidth + kRestMargin;
  return !world_->ChangedSince(rest_.stamp, glm::min(c.bottom, c.top) - side - kUp * below,
                               glm::max(c.bottom, c.top) + side + kUp * above, physics::kAllLayers,
                               &Object());
}

void CharacterLocomotion::NoteRest(const glm::vec3& start, bool wasGrounded,
                                   bool abilitiesChanged) {
  const glm::vec3 feet = FeetPosition();
  if (!wasGrounded || abilitiesChanged || pushes_ != 0 || !groundCollider_ || !StandsStill() ||
      glm::length(feet - start) > kRestTolerance) {
    return;
  }
  rest_.valid = true;
  rest_.inputs = Inputs();
  rest_.stamp = world_->CurrentStamp();
  rest_.ground = groundCollider_->Handle<physics::Collider>();
}

void CharacterLocomotion::FollowGround(float dt) {
  const glm::vec3 feet = FeetPosition();
  const bool wasGrounded = grounded_;
  const float r = Radius();
  // From a little above the feet, so ground the agent put the feet on counts.
  const float reach = groundSnapDistance + skinWidth;
  const glm::vec3 from = CapsuleAt(feet).bottom + kUp * skinWidth;
  const auto hit = Sweep(from, r, -kUp, reach + skinWidth);
  grounded_ = hit && Walkable(hit->normal);
  groundNormal_ = hit ? hit->normal : kUp;
  verticalVelocity_ = grounded_ ? 0.0F : verticalVelocity_;
  // The agent moved the feet since the last step; the velocity is what it did.
  FinishStep(lastFeet_, wasGrounded, dt);
  lastFeet_ = feet;
}

void CharacterLocomotion::UpdateVelocity(float dt) {
  const glm::quat heading = glm::angleAxis(glm::radians(-yaw_), kUp);
  const glm::vec3 wish =
      heading * glm::vec3(moveInput_.x, 0.0F, -moveInput_.y) * (walkSpeed * SpeedMultiplier());
  const float acceleration = grounded_ || !UsesGravity() ? groundAcceleration : airAcceleration;
  horizontalVelocity_ = MoveTowards(horizontalVelocity_, wish, acceleration * dt);
  if (UsesGravity() && (!grounded_ || leaveGround_ || verticalVelocity_ > 0)) {
    verticalVelocity_ += world_->Gravity().y * dt;
  }
  verticalVelocity_ = std::clamp(verticalVelocity_, -maxFallSpeed, maxFallSpeed);
}

void CharacterLocomotion::Move(float dt) {
  const glm::vec3 start = FeetPosition();
  const bool wasGrounded = grounded_ && !leaveGround_;
  if (leaveGround_) grounded_ = false;
  groundCollider_ = nullptr;
  leaveGround_ = false;
  const glm::vec3 keptVelocity = horizontalVelocity_;
  const float keptVertical = verticalVelocity_;

  // On the ground, first over a possible step; where that does not end on ground to stand
  // on (a wall too high to step onto), the move is made again without the step.
  const float stepLift = wasGrounded ? std::max(stepHeight, 0.0F) : 0.0F;
  Attempt attempt = MoveOnce(start, stepLift, wasGrounded, dt);
  if (stepLift > 0 && !(attempt.ground && attempt.walkable)) {
    horizontalVelocity_ = keptVelocity;
    verticalVelocity_ = keptVertical;
    attempt = MoveOnce(start, 0, wasGrounded, dt);
  }

  glm::vec3 feet = attempt.feet;
  grounded_ = attempt.ground && attempt.walkable;
  groundCollider_ = grounded_ ? attempt.groundCollider : nullptr;
  groundNormal_ = attempt.ground ? attempt.normal : kUp;
  if (grounded_) {
    verticalVelocity_ = std::min(verticalVelocity_, 0.0F);
  } else if (attempt.ground && attempt.slide > 0) {
    // Too steep to stand on: what is left of the fall slides down along it.
    const glm::vec3 slide = -kUp + attempt.normal * glm::dot(kUp, attempt.normal);
    if (glm::length(slide) > kTiny) {
      feet = MoveSideways(feet, glm::normalize(slide) * attempt.slide);
    }
  }
  feet = Depenetrate(feet, nullptr);  // bodies that moved into the character
  GetTransform().SetPosition(feet);
  FinishStep(start, wasGrounded, dt);
}

CharacterLocomotion::Attempt CharacterLocomotion::MoveOnce(const glm::vec3& start, float stepLift,
                                                           bool wasGrounded, float dt) {
  const float r = Radius();
  glm::vec3 feet = start;

  // Up: the step lift (given back below) and any rise.
  const float rise = std::max(verticalVelocity_ * dt, 0.0F);
  float lift = stepLift + rise;
  if (lift > 0) {
    if (const auto hit = Sweep(CapsuleAt(feet).top, r, kUp, lift + skinWidth)) {
      lift = std::max(0.0F, hit->distance - skinWidth);
      if (lift < stepLift + rise - kTiny) verticalVelocity_ = std::min(verticalVelocity_, 0.0F);
    }
    feet += kUp * lift;
  }

  // Sideways, sliding along walls.
  feet = MoveSideways(feet, horizontalVelocity_ * dt);

  // Down: back by the step lift, the fall, and on the ground a little more to follow slopes.
  const float fall = std::max(-verticalVelocity_ * dt, 0.0F);
  const float snap = wasGrounded && verticalVelocity_ <= 0 ? groundSnapDistance : 0.0F;
  const float down = std::min(lift, stepLift) + fall;
  Attempt out;
  const auto hit = Sweep(CapsuleAt(feet).bottom, r, -kUp, down + snap + skinWidth);
  if (hit && hit->distance - skinWidth <= down + snap) {
    const float moved = std::max(0.0F, hit->distance - skinWidth);
    out.feet = feet - kUp * moved;
    out.ground = true;
    out.normal = hit->normal;
    out.groundCollider = hit->collider;
    out.walkable = Walkable(hit->normal);
    if (!out.walkable && hit->point.y <= start.y + stepHeight + skinWidth) {
      // The capsule's round bottom meets the edge of a ledge at a slant; what counts is the
      // ground beyond the edge.
      if (const auto top = LedgeTop(out.feet, hit->point)) {
        out.walkable = true;
        out.normal = *top;
      }
    }
    out.slide = std::max(0.0F, down - moved);
  } else {
    out.feet = feet - kUp * down;
  }
  return out;
}

std::optional<glm::vec3> CharacterLocomotion::LedgeTop(const glm::vec3& feet,
                                                       const glm::vec3& contact) const {
  glm::vec3 outward = Horizontal(contact - CapsuleAt(feet).bottom);
  if (glm::length(outward) < kTiny) return std::nullopt;
  outward = glm::normalize(outward) * 0.02F;
  const glm::vec3 from = contact + outward + kUp * 0.05F;
  // The nearest hit that is not the character's own decides.
  if (!world_->Raycast(from, -kUp, 0.1F, probe_, QueryParams()) || !probe_.collider) {
    return std::nullopt;
  }
  if (Walkable(probe_.normal)) return probe_.normal;
  return std::nullopt;
}

glm::vec3 CharacterLocomotion::MoveSideways(glm::vec3 position, const glm::vec3& displacement) {
  const float length = glm::length(displacement);
  if (length < kTiny) return Depenetrate(position, nullptr);
  // Short enough moves that nothing is passed through between two checks.
  const int steps = std::max(1, static_cast<int>(std::ceil(length / (Radius() * 0.5F))));
  wallNormals_.clear();
  glm::vec3 move = displacement / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    position = Depenetrate(position + move, &wallNormals_);
    for (const glm::vec3& n : wallNormals_) {
      const float into = glm::dot(move, n);
      if (into < 0) move -= n * into;
    }
  }
  // A wall takes away the speed that goes into it.
  for (const glm::vec3& n : wallNormals_) {
    const glm::vec3 flat = Horizontal(n);
    if (glm::length(flat) < kTiny) continue;
    const glm::vec3 unit = glm::normalize(flat);
    const float into = glm::dot(horizontalVelocity_, unit);
    if (into < 0) horizontalVelocity_ -= unit * into;
  }
  return position;
}

void CharacterLocomotion::FinishStep(const glm::vec3& start, bool wasGrounded, float dt) {
  const glm::vec3 feet = FeetPosition();
  velocity_ = (feet - start) / dt;
  moving_ = glm::length(Horizontal(velocity_)) > movingSpeed;
  const bool floating = !UsesGravity();
  if (grounded_ || floating) {
    if (!wasGrounded && grounded_) {
      const float height = std::max(0.0F, fallTop_ - feet.y);
      fallTop_ = feet.y;
      // Index, not iterator: a landing ends abilities, whose listeners may add some.
      for (std::size_t i = 0; i < abilities.size(); ++i) {  // NOLINT(modernize-loop-convert)
        if (abilities[i] && abilities[i]->active_) abilities[i]->Landed(*this);
      }
      OnLanded.Invoke(height);
    }
    fallTop_ = feet.y;  // swimming ends any fall
  } else {
    fallTop_ = std::max(fallTop_, feet.y);
  }
}

}  // namespace engine::character
