#pragma once
// Abilities: what a character can do beyond walking. The locomotion owns them in an ordered
// list, and game code starts and stops them by their index there ("the speed change at
// index 3"). An ability is active between a start the locomotion accepted and the matching
// stop; a disabled ability never starts, and disabling an active one stops it.
//
// Content writes the list as the locomotion's "abilities" field, one object per ability:
//   [{"type": "Jump", "name": "Jump", "force": 5.5, "inputName": "Jump",
//     "inputMode": "ButtonDown"},
//    {"type": "SpeedChange", "name": "Run", "speedMultiplier": 1.6}, ...]
// Types: "Jump", "Fall", "SpeedChange", "Swim", "ItemUse". Every ability takes "name",
// "enabled", "inputName" and "inputMode" ("None", "ButtonDown": the player input starts it
// when the button goes down; "ButtonHeld": active while the button is held).

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/type_registry.h"
#include "engine/physics/layers.h"

namespace engine::physics {
class Collider;
}  // namespace engine::physics

namespace engine::character {

class CharacterLocomotion;
class ItemHolder;

#define ENGINE_CHARACTER_ABILITY_INPUTS(X) \
  X(None, 0)                               \
  X(ButtonDown, 1)                         \
  X(ButtonHeld, 2)
ENGINE_NAMED_ENUM(AbilityInput, std::uint8_t, ENGINE_CHARACTER_ABILITY_INPUTS);

// Reads an ability's settings from its content object; unknown keys and values of the wrong
// kind are errors naming the key.
class AbilityFieldReader {
 public:
  explicit AbilityFieldReader(const nlohmann::json& j);
  template <typename T>
  void Read(std::string_view key, T& out) {
    const auto it = j_.find(key);
    if (it == j_.end()) return;
    used_.emplace_back(key);
    try {
      ReadContext none;
      FieldCodec<T>::Read(*it, out, none);
    } catch (const std::exception& e) {
      throw FieldError("\"" + std::string(key) + "\": " + e.what());
    }
  }
  // Throws for a key nothing read.
  void Done() const;

 private:
  const nlohmann::json& j_;
  std::vector<std::string> used_;
};

class Ability {
 public:
  Ability() = default;
  Ability(const Ability&) = delete;
  Ability& operator=(const Ability&) = delete;
  virtual ~Ability() = default;

  std::string name;       // for logs and the console
  std::string inputName;  // the button that starts it, if any
  AbilityInput inputMode = AbilityInput::None;

  // Its content type name ("Jump", "SpeedChange", ...).
  virtual std::string_view TypeName() const = 0;
  bool IsActive() const { return active_; }
  bool IsEnabled() const { return enabled_; }
  // Switching an active ability off stops it.
  void SetEnabled(bool enabled);
  // Its place in the locomotion's list, or -1 before it has one.
  int Index() const;
  CharacterLocomotion* Locomotion() const { return owner_; }

  // Factor on the walking speed while active.
  virtual float SpeedMultiplier() const { return 1; }
  // Whether gravity pulls the character while active.
  virtual bool UsesGravity() const { return true; }

  void ReadFields(const nlohmann::json& j);
  nlohmann::json WriteFields() const;

 protected:
  // Each ability's own settings.
  virtual void ReadOwn(AbilityFieldReader& reader) { (void)reader; }
  virtual void WriteOwn(nlohmann::json& j) const { (void)j; }

  // Conditions of a start the locomotion was asked for.
  virtual bool CanStart(const CharacterLocomotion& locomotion) const {
    (void)locomotion;
    return true;
  }
  virtual void Started(CharacterLocomotion& locomotion) { (void)locomotion; }
  virtual void Stopped(CharacterLocomotion& locomotion) { (void)locomotion; }
  // Each physics step: whether an inactive ability starts by itself, whether an active one
  // ends, and the work of an active one. Starting by itself depends only on the character
  // and the colliders around it: a character standing still where nothing changes skips
  // its steps, these checks too.
  virtual bool StartsByItself(const CharacterLocomotion& locomotion) const {
    (void)locomotion;
    return false;
  }
  virtual bool EndsByItself(const CharacterLocomotion& locomotion) const {
    (void)locomotion;
    return false;
  }
  virtual void Step(CharacterLocomotion& locomotion, float dt) {
    (void)locomotion;
    (void)dt;
  }
  // After the step's move: the character landed.
  virtual void Landed(CharacterLocomotion& locomotion) { (void)locomotion; }

 private:
  friend class CharacterLocomotion;
  CharacterLocomotion* owner_ = nullptr;
  bool active_ = false;
  bool enabled_ = true;
};

// Leaves the ground at `force` metres per second upwards; active until the landing.
class JumpAbility final : public Ability {
 public:
  float force = 5;
  float Force() const { return force; }
  void SetForce(float value) { force = value; }
  std::string_view TypeName() const override { return "Jump"; }

 protected:
  void ReadOwn(AbilityFieldReader& reader) override { reader.Read("force", force); }
  void WriteOwn(nlohmann::json& j) const override;
  bool CanStart(const CharacterLocomotion& locomotion) const override;
  void Started(CharacterLocomotion& locomotion) override;
  bool EndsByItself(const CharacterLocomotion& locomotion) const override;
  void Landed(CharacterLocomotion& locomotion) override;
};

// Active while the character is off the ground (and not swimming), from the moment it
// leaves it until it lands.
class FallAbility final : public Ability {
 public:
  std::string_view TypeName() const override { return "Fall"; }

 protected:
  bool StartsByItself(const CharacterLocomotion& locomotion) const override;
  bool EndsByItself(const CharacterLocomotion& locomotion) const override;
};

// Walks faster or slower by `speedMultiplier` while active (running, wading, a heavy load).
class SpeedChangeAbility final : public Ability {
 public:
  float speedMultiplier = 1.5F;
  float SpeedMultiplier() const override { return speedMultiplier; }
  void SetSpeedMultiplier(float value) { speedMultiplier = value; }
  std::string_view TypeName() const override { return "SpeedChange"; }

 protected:
  void ReadOwn(AbilityFieldReader& reader) override {
    reader.Read("speedMultiplier", speedMultiplier);
  }
  void WriteOwn(nlohmann::json& j) const override;
};

// Floats in water: starts by itself where the water on `waterLayerMask` (trigger volumes;
// their top is the surface) reaches `startDepth` above the feet, and ends where it falls
// below `stopDepth`. Without gravity, the character rises or sinks towards floating with
// its feet `floatDepth` under the surface, at most at `verticalSpeed`.
class SwimAbility final : public Ability {
 public:
  physics::LayerMask waterLayerMask = physics::LayerBit(4);
  float startDepth = 1.2F;
  float stopDepth = 1.0F;
  float floatDepth = 1.4F;
  float verticalSpeed = 2;  // metres per second, up or down

  std::string_view TypeName() const override { return "Swim"; }
  bool UsesGravity() const override { return false; }
  // Water depth above the feet here, or nothing out of water.
  std::optional<float> DepthAt(const CharacterLocomotion& locomotion) const;

 protected:
  void ReadOwn(AbilityFieldReader& reader) override;
  void WriteOwn(nlohmann::json& j) const override;
  bool StartsByItself(const CharacterLocomotion& locomotion) const override;
  bool EndsByItself(const CharacterLocomotion& locomotion) const override;
  void Step(CharacterLocomotion& locomotion, float dt) override;

 private:
  mutable std::vector<physics::Collider*> waters_;  // query buffer of DepthAt
};

// Uses the item in hand (see held_items.h): active from the start of its use animation to
// its end.
class ItemUseAbility final : public Ability {
 public:
  std::string_view TypeName() const override { return "ItemUse"; }

 protected:
  bool CanStart(const CharacterLocomotion& locomotion) const override;
  void Started(CharacterLocomotion& locomotion) override;
  bool EndsByItself(const CharacterLocomotion& locomotion) const override;
};

// A new ability of the content type name, or null for an unknown name.
std::unique_ptr<Ability> MakeAbility(std::string_view typeName);

}  // namespace engine::character

// One ability in content: {"type": NAME, settings...}.
template <>
struct engine::FieldCodec<std::unique_ptr<engine::character::Ability>> {
  static void Read(const Json& j, std::unique_ptr<engine::character::Ability>& out,
                   ReadContext& ctx);
  static Json Write(const std::unique_ptr<engine::character::Ability>& value);
};
