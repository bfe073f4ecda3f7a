#pragma once
// Registers the character framework's components with the type registry: the locomotion,
// its abilities, the first-person camera, the player input, held items, the event bus,
// audio at the character, the object pool, and the island ground and physics settings that
// the scene's world is made of.

#include "engine/core/type_registry.h"

namespace engine::character {

void RegisterCharacterTypes(TypeRegistry& types);

}  // namespace engine::character
