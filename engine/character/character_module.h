#pragma once
// The first-person character's components for content.

#include "engine/core/module.h"

namespace engine::character {

Module CharacterModule();

}  // namespace engine::character
