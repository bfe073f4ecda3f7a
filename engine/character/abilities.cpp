/*
 * Converts abilities to and from JSON and supplies the rules by which each kind starts, works and
 * ends. On loading, the codec picks the class through MakeAbility, and ReadFields then fills in
 * the common settings and the class's own. At run time the hooks question the CharacterLocomotion
 * they are given and act on it or on the item in hand. Stops requested here go through the
 * locomotion, except for an ability that has no owner.
 */
#include "engine/character/abilities.h"

#include <algorithm>

#include "engine/character/character_locomotion.h"
#include "engine/character/held_items.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine::character {

// ---- content ----

AbilityFieldReader::AbilityFieldReader(const nlohmann::json& j) : j_(j) {
  if (!j.is_object()) throw FieldError("expected an ability: {\"type\": NAME, ...}");
  // The codec reads "type" itself, so it is marked as used here; otherwise Done would reject it in
  // every ability.
  used_.emplace_back("type");
}

// Call it after the last Read, since a key counts as known only once Read has found it. With
// {"type": "Jump", "forse": 5} nothing asks for "forse", so the error names it.
void AbilityFieldReader::Done() const {
  for (const auto& [key, value] : j_.items()) {
    if (std::find(used_.begin(), used_.end(), key) == used_.end()) {
      throw FieldError("\"" + key + "\": not a setting of this ability");
    }
  }
}

// A missing key leaves its field as it was, which is how the defaults survive. An error part way
// through does not undo the fields already read.
void Ability::ReadFields(const nlohmann::json& j) {
  AbilityFieldReader reader(j);
  reader.Read("name", name);
  reader.Read("inputName", inputName);
  reader.Read("inputMode", inputMode);
  bool enabled = enabled_;
  reader.Read("enabled", enabled);
  // This sets the flag without SetEnabled, so it never stops an ability; the codec calls it on a
  // new, inactive one.
  enabled_ = enabled;
  ReadOwn(reader);
  reader.Done();
}

nlohmann::json Ability::WriteFields() const {
  nlohmann::json j = {{"type", TypeName()},
                      {"name", name},
                      {"enabled", enabled_},
                      {"inputName", inputName},
                      {"inputMode", EnumName(inputMode)}};
  WriteOwn(j);
  return j;
}

// Each name must match the class's TypeName(), which WriteFields stores as "type". A new kind
// needs a line here and a place in the list of known names in the codec's error.
std::unique_ptr<Ability> MakeAbility(std::string_view typeName) {
  if (typeName == "Jump") return std::make_unique<JumpAbility>();
  if (typeName == "Fall") return std::make_unique<FallAbility>();
  if (typeName == "SpeedChange") return std::make_unique<SpeedChangeAbility>();
  if (typeName == "Swim") return std::make_unique<SwimAbility>();
  if (typeName == "ItemUse") return std::make_unique<ItemUseAbility>();
  return nullptr;
}

// ---- Ability ----

int Ability::Index() const {
  if (!owner_) return -1;
  for (int i = 0; i < owner_->AbilityCount(); ++i) {
    if (owner_->GetAbility(i) == this) return i;
  }
  return -1;
}

// Enabling only sets the flag and starts nothing. Without an owner there is no locomotion to pass
// to Stopped, so the active flag is simply cleared.
void Ability::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled && active_) {
    if (owner_) {
      owner_->TryStopAbility(*this);
    } else {
      active_ = false;
    }
  }
}

// ---- JumpAbility ----

void JumpAbility::WriteOwn(nlohmann::json& j) const {
  j["force"] = detail::FloatForJson(force);
}

bool JumpAbility::CanStart(const CharacterLocomotion& locomotion) const {
  // A force of 0 or less would not lift the character off the ground, so such a jump is refused.
  return locomotion.IsGrounded() && locomotion.UsesGravity() && force > 0;
}

void JumpAbility::Started(CharacterLocomotion& locomotion) {
  locomotion.SetVerticalVelocity(force);
}

bool JumpAbility::EndsByItself(const CharacterLocomotion& locomotion) const {
  // Ends on landing (below), or when swimming takes over the fall.
  return !locomotion.UsesGravity();
}

// The landing ends the jump, not a ground test in EndsByItself: CanStart requires the ground, so
// such a test could end the jump before the character has left it.
void JumpAbility::Landed(CharacterLocomotion& locomotion) {
  locomotion.TryStopAbility(*this);
}

// ---- FallAbility ----

bool FallAbility::StartsByItself(const CharacterLocomotion& locomotion) const {
  return !locomotion.IsGrounded() && locomotion.UsesGravity();
}

bool FallAbility::EndsByItself(const CharacterLocomotion& locomotion) const {
  // The exact opposite of StartsByItself, so in a given state only one of the two holds and the
  // ability does not flicker.
  return locomotion.IsGrounded() || !locomotion.UsesGravity();
}

// ---- SpeedChangeAbility ----

void SpeedChangeAbility::WriteOwn(nlohmann::json& j) const {
  j["speedMultiplier"] = detail::FloatForJson(speedMultiplier);
}

// ---- SwimAbility ----

void SwimAbility::ReadOwn(AbilityFieldReader& reader) {
  reader.Read("waterLayerMask", waterLayerMask);
  reader.Read("startDepth", startDepth);
  reader.Read("stopDepth", stopDepth);
  reader.Read("floatDepth", floatDepth);
  reader.Read("verticalSpeed", verticalSpeed);
}

void SwimAbility::WriteOwn(nlohmann::json& j) const {
  j["waterLayerMask"] = waterLayerMask;
  j["startDepth"] = detail::FloatForJson(startDepth);
  j["stopDepth"] = detail::FloatForJson(stopDepth);
  j["floatDepth"] = detail::FloatForJson(floatDepth);
  j["verticalSpeed"] = detail::FloatForJson(verticalSpeed);
}

// Depth is the surface height minus the feet height: feet at y = 2 under a surface at y = 3.3 give
// 1.3. It is not capped by the probe's length, so deep water reports its full depth.
std::optional<float> SwimAbility::DepthAt(const CharacterLocomotion& locomotion) const {
  const physics::PhysicsWorld* world = physics::PhysicsWorld::Find(locomotion.GetEngine());
  if (!world) return std::nullopt;
  const glm::vec3 feet = locomotion.FeetPosition();
  // A thin probe from the feet to a little above the head: the water it touches, highest
  // surface first.
  const glm::vec3 top = locomotion.CapsuleTop() + glm::vec3(0.0F, locomotion.Radius(), 0.0F);
  std::optional<float> surface;
  // The results go into a member buffer that is reused between calls, so two threads must not ask
  // the same ability at once.
  world->OverlapCapsule(feet, top, 0.05F, waters_,
                        {waterLayerMask, physics::QueryTriggers::Collide, nullptr});
  for (const physics::Collider* water : waters_) {
    // Solid colliders on the water layers do not count as water.
    if (!water->IsTrigger()) continue;
    const float y = water->Bounds().max.y;
    if (!surface || y > *surface) surface = y;
  }
  if (!surface) return std::nullopt;
  return *surface - feet.y;
}

// Keep startDepth above stopDepth: with the defaults 1.2 and 1.0, a depth of 1.1 neither starts
// nor ends swimming, so small changes at the shore do not toggle it.
bool SwimAbility::StartsByItself(const CharacterLocomotion& locomotion) const {
  const auto depth = DepthAt(locomotion);
  return depth && *depth >= startDepth;
}

bool SwimAbility::EndsByItself(const CharacterLocomotion& locomotion) const {
  const auto depth = DepthAt(locomotion);
  return !depth || *depth < stopDepth;
}

void SwimAbility::Step(CharacterLocomotion& locomotion, float dt) {
  const auto depth = DepthAt(locomotion);
  if (!depth || !(dt > 0)) return;
  // Head for the floating depth, easing in over the last half metre.
  const float off = *depth - floatDepth;  // above 0: too deep, rise
  // With verticalSpeed 2 and floatDepth 1.4, a depth of 1.6 gives 0.2 * 2 * 2 = 0.8 upwards, while
  // a depth of 3 gives 6.4, cut to 2. verticalSpeed must not be negative, since clamp needs its
  // lower bound no higher than its upper.
  const float speed = std::clamp(off * 2 * verticalSpeed, -verticalSpeed, verticalSpeed);
  locomotion.SetVerticalVelocity(speed);
}

// ---- ItemUseAbility ----

namespace {
CharacterItem* ItemInHand(const CharacterLocomotion& locomotion) {
  // Looked up on each call rather than stored, so a change of item during a use is noticed.
  const ItemHolder* holder = locomotion.Object().GetComponent<ItemHolder>();
  return holder ? holder->EquippedItem() : nullptr;
}
}  // namespace

bool ItemUseAbility::CanStart(const CharacterLocomotion& locomotion) const {
  const CharacterItem* item = ItemInHand(locomotion);
  return item && item->CanUse();
}

void ItemUseAbility::Started(CharacterLocomotion& locomotion) {
  // Checked in CanStart; a use that still does not start ends in the next step.
  if (CharacterItem* item = ItemInHand(locomotion)) item->StartUse();
}

bool ItemUseAbility::EndsByItself(const CharacterLocomotion& locomotion) const {
  const CharacterItem* item = ItemInHand(locomotion);
  // Also ends when the hand is empty or now holds an item that is not in use.
  return !item || !item->IsInUse();
}

}  // namespace engine::character

namespace engine {

void FieldCodec<std::unique_ptr<character::Ability>>::Read(const Json& j,
                                                           std::unique_ptr<character::Ability>& out,
                                                           ReadContext& /*ctx*/) {
  // The order matters: operator[] on a const Json requires the key to exist, so contains must come
  // first.
  if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
    throw FieldError("expected an ability: {\"type\": NAME, ...}");
  }
  const std::string type = j["type"].get<std::string>();
  auto ability = character::MakeAbility(type);
  if (!ability) {
    throw FieldError("unknown ability type \"" + type +
                     "\" (known: Jump, Fall, SpeedChange, Swim, ItemUse)");
  }
  ability->ReadFields(j);
  // Assigned only after every setting was read, so a failed read leaves the previous ability in
  // `out`.
  out = std::move(ability);
}

Json FieldCodec<std::unique_ptr<character::Ability>>::Write(
    const std::unique_ptr<character::Ability>& value) {
  // An empty pointer becomes null, which Read rejects because it is not an object.
  return value ? value->WriteFields() : Json();
}

}  // namespace engine
