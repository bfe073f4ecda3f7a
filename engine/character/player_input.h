#pragma once
// The player's hands on the character: every frame it reads the engine's named inputs and
// hands them on — "Horizontal" and "Vertical" to the locomotion's move input, "Mouse X" and
// "Mouse Y" (times the look sensitivity, in degrees) to the first-person camera — and starts
// and stops the abilities that name an input button. Without an `engine::Input` among the
// engine's services it does nothing (and says so once).

#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {
class Input;
}

namespace engine::character {

class CharacterLocomotion;
class FirstPersonCamera;

class PlayerInput final : public Component {
 public:
  std::string horizontalInput = "Horizontal";
  std::string verticalInput = "Vertical";
  std::string lookXInput = "Mouse X";
  std::string lookYInput = "Mouse Y";
  float lookSensitivity = 2;  // degrees per unit of look input
  bool invertLookY = false;
  FirstPersonCamera* camera = nullptr;  // null: the first one below the character

  PlayerInput();

  float LookSensitivity() const { return lookSensitivity; }
  void SetLookSensitivity(float value) { lookSensitivity = value; }

  // The engine's inputs, for the game's components that ride on the player's input (false
  // and 0 without an input service).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;

 protected:
  void OnFrame() override;
  void OnDisabled() override;

 private:
  Input* GetInput() const;
  FirstPersonCamera* GetCamera() const;
  void UpdateAbilities(CharacterLocomotion& locomotion, const Input& input);

  mutable bool warned_ = false;
};

}  // namespace engine::character
