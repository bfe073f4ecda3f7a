/*
 * Polls the input service each frame and pushes what it reads into the character: move axes first,
 * then look, then ability buttons. The service is looked up on each call through GetInput, which
 * every public getter shares. Locomotion and camera are looked up when needed as well, and a
 * missing one just skips its part. Disabling the component clears the move input it last sent.
 */
#include "engine/character/player_input.h"

#include <cmath>

#include "engine/character/abilities.h"
#include "engine/character/character_locomotion.h"
#include "engine/character/first_person_camera.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"

namespace engine::character {

PlayerInput::PlayerInput() {
  ReceiveSteps(kFrameStep);
}

Input* PlayerInput::GetInput() const {
  Input* input = GetEngine().GetServices().Find<Input>();
  // `warned_` is mutable because the const getters end up here, and it is not reset, so the
  // warning appears once per component.
  if (!input && !warned_) {
    warned_ = true;
    GetEngine().GetLog().Warning("PlayerInput: there is no input service; the player stands still");
  }
  return input;
}

FirstPersonCamera* PlayerInput::GetCamera() const {
  return camera ? camera : Object().GetComponentInChildren<FirstPersonCamera>();
}

bool PlayerInput::GetButton(std::string_view name) const {
  const Input* input = GetInput();
  return input && input->GetButton(name);
}

bool PlayerInput::GetButtonDown(std::string_view name) const {
  const Input* input = GetInput();
  return input && input->GetButtonDown(name);
}

bool PlayerInput::GetButtonUp(std::string_view name) const {
  const Input* input = GetInput();
  return input && input->GetButtonUp(name);
}

float PlayerInput::GetAxis(std::string_view name) const {
  const Input* input = GetInput();
  return input ? input->GetAxis(name) : 0.0F;
}

void PlayerInput::OnFrame() {
  const Input* input = GetInput();
  if (!input) return;
  CharacterLocomotion* locomotion = Object().GetComponent<CharacterLocomotion>();
  if (locomotion) {
    // Sent even when both axes are 0, so that letting go of the keys replaces the last move input.
    locomotion->SetMoveInput({input->GetAxis(horizontalInput), input->GetAxis(verticalInput)});
  }
  const float dx = input->GetAxis(lookXInput);
  const float dy = input->GetAxis(lookYInput);
  // NaN compares unequal to 0, so the finite tests are what keep it out of the camera's angles.
  if ((dx != 0 || dy != 0) && std::isfinite(dx) && std::isfinite(dy)) {
    if (FirstPersonCamera* eye = GetCamera()) {
      // With the sensitivity at 2, a dx of 1.5 turns the view by 3 degrees, and an inverted dy of
      // 1 becomes -2.
      eye->AddLook(dx * lookSensitivity, (invertLookY ? -dy : dy) * lookSensitivity);
    }
  }
  if (locomotion) UpdateAbilities(*locomotion, *input);
}

void PlayerInput::UpdateAbilities(CharacterLocomotion& locomotion, const Input& input) {
  for (int i = 0; i < locomotion.AbilityCount(); ++i) {
    Ability* a = locomotion.GetAbility(i);
    if (!a || a->inputName.empty()) continue;
    switch (a->inputMode) {
      case AbilityInput::ButtonDown:
        if (input.GetButtonDown(a->inputName)) locomotion.TryStartAbility(*a);
        break;
      case AbilityInput::ButtonHeld:
        // While the button is held the start is tried again each frame until the ability is
        // active, so one refused at the press can still begin later. Once released, a stop is
        // requested each frame for as long as the ability stays active.
        if (input.GetButton(a->inputName)) {
          if (!a->IsActive()) locomotion.TryStartAbility(*a);
        } else if (a->IsActive()) {
          locomotion.TryStopAbility(*a);
        }
        break;
      case AbilityInput::None:
        break;
    }
  }
}

void PlayerInput::OnDisabled() {
  // Without this the last move input would remain set, as OnFrame is what refreshes it.
  if (auto* locomotion = Object().GetComponent<CharacterLocomotion>()) {
    locomotion->SetMoveInput(glm::vec2(0.0F));
  }
}

}  // namespace engine::character
