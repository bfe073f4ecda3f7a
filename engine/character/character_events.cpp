/*
 * Searches upward from an object, so its children can share one bus.
 */
#include "engine/character/character_events.h"

namespace engine::character {

CharacterEvents* CharacterEvents::Of(const GameObject& object) {
  return object.GetComponentInParent<CharacterEvents>();
}

}  // namespace engine::character
