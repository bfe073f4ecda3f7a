#pragma once
// The character controller: a kinematic capsule that walks the physics world.
//
// The character's object stands on the ground at its origin; its capsule is the first
// `CapsuleCollider` on the object (upright, `Center` lifting it off the feet), and a
// kinematic `RigidBody` beside it lets the character push bodies and set off triggers. An
// object without them gets both when the locomotion is created, the capsule made from
// `radius` and `height`.
// Everything happens in the physics step, before the world simulates it:
//   1. abilities that start or stop by themselves are checked (falling, swimming);
//   2. the move input, turned by the character's yaw and scaled by the walk speed and the
//      active speed changes, becomes the horizontal velocity; gravity, a jump or the swim
//      ability decide the vertical one;
//   3. the capsule lifts by the step height (on the ground), moves sideways sliding along
//      what it meets, and sweeps down to the ground again, snapping to it on the way down a
//      slope. Ground steeper than the slope limit does not hold the character: it slides.
//   4. Leaving the ground starts a fall whose height is counted from the highest point
//      reached; landing reports that height.
// A character that stands still on the ground while nothing around it changes (no move
// input, no active ability, the ground and everything near it where they were, the same
// settings) keeps its place without any query: such a step would end where it began.
// With `followsAgent`, something else (a navigation agent) moves the object, and each step
// only follows the ground under it: one probe down, for the grounded state, falls and
// landings.
// Solid colliders on the collision mask block it; triggers and the character's own
// colliders never do. The queries leave the character's own colliders out before
// any shape test, and a character on a layer of its own (the player's layer) also leaves
// that layer out.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/character/abilities.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_world.h"

namespace engine::physics {
class CapsuleCollider;
class Collider;
}  // namespace engine::physics

namespace engine::character {

class CharacterLocomotion final : public Component {
 public:
  // Configuration.
  float radius = 0.4F;  // of the capsule made when the object has none
  float height = 1.8F;
  float walkSpeed = 4;              // metres per second at full move input
  float groundAcceleration = 40;    // metres per second squared towards the wanted speed
  float airAcceleration = 6;        // the same while off the ground
  float stepHeight = 0.35F;         // a ledge this high is stepped onto
  float slopeLimit = 45;            // degrees; steeper ground does not hold the character
  float groundSnapDistance = 0.3F;  // how far down the ground is followed while walking
  float skinWidth = 0.02F;          // gap kept between the capsule and what it touches
  float maxFallSpeed = 50;          // metres per second
  float movingSpeed = 0.2F;         // horizontal speed above which the character moves
  physics::LayerMask collisionMask = physics::kAllLayers;
  bool followsAgent = false;  // moved by something else; see above

  CharacterLocomotion();

  // Move input: x to the right, y forward, each in [-1, 1] (longer vectors are shortened).
  void SetMoveInput(const glm::vec2& input);
  glm::vec2 MoveInput() const { return moveInput_; }
  // Heading in degrees: 0 looks along -Z, 90 along +X (positive turns right).
  float Yaw() const { return yaw_; }
  void SetYaw(float degrees);

  glm::vec3 Velocity() const { return velocity_; }
  bool IsGrounded() const { return grounded_; }
  // Whether the last step was skipped: the character stood still where nothing changed.
  bool IsAtRest() const { return atRest_; }
  bool IsMoving() const { return moving_; }
  // The normal of the ground stood on (straight up in the air).
  glm::vec3 GroundNormal() const { return groundNormal_; }
  // How far the character has come down since the highest point of the current fall; 0 on
  // the ground.
  float FallHeight() const;
  // The product of the active abilities' speed factors.
  float SpeedMultiplier() const;

  // Changes the vertical speed (jumps and swimming); an upward one leaves the ground.
  void SetVerticalVelocity(float metresPerSecond);
  // Whether gravity pulls the character (an ability such as swimming turns it off).
  bool UsesGravity() const;

  // Puts the character at `position` facing the heading of `rotation`, at rest and with
  // its fall counted from there.
  void Teleport(const glm::vec3& position, const glm::quat& rotation);
  void Teleport(const glm::vec3& position) { Teleport(position, GetTransform().Rotation()); }

  // Abilities, in order; content fills the list (see abilities.h).
  std::vector<std::unique_ptr<Ability>> abilities;

  // Appends an ability and answers it.
  template <typename T>
  T* AddAbility(std::unique_ptr<T> ability) {
    T* raw = ability.get();
    abilities.push_back(std::move(ability));
    Adopt();
    return raw;
  }
  template <typename T>
  T* AddAbility() {
    return AddAbility(std::make_unique<T>());
  }
  int AbilityCount() const { return static_cast<int>(abilities.size()); }
  Ability* GetAbility(int index) const;
  template <typename T>
  T* GetAbility(int index) const {
    return dynamic_cast<T*>(GetAbility(index));
  }
  // The first active ability of the type, or null.
  template <typename T>
  T* ActiveAbility() const {
    for (const auto& a : abilities) {
      if (auto* t = dynamic_cast<T*>(a.get()); t && IsActive(*a)) return t;
    }
    return nullptr;
  }
  // Starting refuses an ability that is active already, disabled, not this character's, or
  // whose own conditions fail; stopping refuses one that is not active. Both answer whether
  // they did it.
  bool TryStartAbility(Ability& ability);
  bool TryStopAbility(Ability& ability);
  bool TryStartAbility(int index);
  bool TryStopAbility(int index);
  bool IsAbilityActive(int index) const;

  // The capsule's geometry in world space.
  float Radius() const;
  float Height() const;
  glm::vec3 FeetPosition() const { return GetTransform().Position(); }
  glm::vec3 CapsuleBottom() const;  // centre of the lower sphere
  glm::vec3 CapsuleTop() const;     // centre of the upper sphere

  // Landing, with the height fallen (metres).
  Event<float> OnLanded;
  // An ability started (true) or stopped (false).
  Event<Ability&, bool> OnAbilityChanged;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnPhysicsStep() override;

 private:
  friend class Ability;

  struct Capsule {
    glm::vec3 bottom{0.0F};  // sphere centres
    glm::vec3 top{0.0F};
    float radius = 0.5F;
    bool operator==(const Capsule&) const = default;
  };
  struct GroundHit {
    float distance = 0;  // how far the sweep went before touching
    glm::vec3 normal{0.0F, 1.0F, 0.0F};
    glm::vec3 point{0.0F};
    physics::Collider* collider = nullptr;
  };
  // Where one way of moving ends: the feet, and the ground found under them.
  struct Attempt {
    glm::vec3 feet{0.0F};
    bool ground = false;
    bool walkable = false;
    glm::vec3 normal{0.0F, 1.0F, 0.0F};
    float slide = 0;  // fall left over on steep ground
    physics::Collider* groundCollider = nullptr;
  };
  // What a step of a character standing still depends on besides the world around it.
  struct StepInputs {
    glm::vec3 feet{0.0F};
    float verticalVelocity = 0;
    Capsule capsule;
    float stepHeight = 0, slopeLimit = 0, groundSnapDistance = 0, skinWidth = 0;
    float maxFallSpeed = 0;
    physics::LayerMask mask = 0;
    std::uintptr_t abilities = 0;  // which abilities there are and which are enabled
    bool operator==(const StepInputs&) const = default;
  };
  // A step that ended where it began, on ground that held, with nothing pushing.
  struct Rest {
    bool valid = false;
    StepInputs inputs;
    physics::ChangeStamp stamp = 0;  // the world as the step saw it
    Ref<physics::Collider> ground;
  };

  static bool IsActive(const Ability& ability);
  void Adopt();
  void UpdateAbilities(float dt);
  void UpdateVelocity(float dt);
  void Move(float dt);
  Attempt MoveOnce(const glm::vec3& start, float stepLift, bool wasGrounded, float dt);
  // The normal of walkable ground just beyond an edge the capsule touches, if there is any.
  std::optional<glm::vec3> LedgeTop(const glm::vec3& feet, const glm::vec3& contact) const;
  glm::vec3 MoveSideways(glm::vec3 position, const glm::vec3& displacement);
  void FinishStep(const glm::vec3& start, bool wasGrounded, float dt);

  physics::CapsuleCollider* Collider() const { return collider_.Get(); }
  void FindCollider();
  Capsule CapsuleAt(const glm::vec3& feet) const;
  StepInputs Inputs() const;
  bool StandsStill() const;
  // Whether the step can be skipped: see Rest.
  bool AtRest() const;
  void NoteRest(const glm::vec3& start, bool wasGrounded, bool abilitiesChanged);
  void FollowGround(float dt);
  bool IsOwn(const physics::Collider& collider) const;
  // The collision mask less the character's own layer (unless that is the default layer).
  physics::LayerMask QueryMask() const;
  physics::QueryParams QueryParams() const;
  bool Walkable(const glm::vec3& normal) const;
  // The first solid collider a sphere meets along `direction` within `distance`.
  std::optional<GroundHit> Sweep(const glm::vec3& from, float radius, const glm::vec3& direction,
                                 float distance) const;
  // Pushes the capsule at `feet` out of the solid colliders it overlaps; the normals of the
  // pushes are added to `normals` when given.
  glm::vec3 Depenetrate(glm::vec3 feet, std::vector<glm::vec3>* normals);

  physics::PhysicsWorld* world_ = nullptr;
  glm::vec2 moveInput_{0.0F};
  float yaw_ = 0;
  glm::vec3 velocity_{0.0F};            // what the last step did
  glm::vec3 horizontalVelocity_{0.0F};  // what the character aims for sideways
  float verticalVelocity_ = 0;
  bool grounded_ = false;
  bool moving_ = false;
  bool leaveGround_ = false;  // a jump asked to leave the ground this step
  glm::vec3 groundNormal_{0.0F, 1.0F, 0.0F};
  float fallTop_ = 0;                   // highest feet height of the current fall
  std::vector<glm::vec3> wallNormals_;  // scratch of the sideways move
  Ref<physics::CapsuleCollider> collider_;
  // Query buffers, kept so that steps allocate nothing.
  mutable physics::RaycastHit probe_;
  std::vector<physics::Collider*> overlaps_;
  int pushes_ = 0;                               // depenetration pushes in the current step
  physics::Collider* groundCollider_ = nullptr;  // what the current step ended on
  Rest rest_;
  bool atRest_ = false;
  glm::vec3 lastFeet_{0.0F};
  std::uint32_t abilityChanges_ =
      0;  // starts and stops so far  // where a step that follows an agent found the feet
};

}  // namespace engine::character
