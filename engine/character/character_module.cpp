/*
 * Builds the record that names this module and the modules it needs, with a setup step that
 * registers the character components by type.
 */
#include "engine/character/character_module.h"

#include "engine/character/character_types.h"
#include "engine/core/type_registry.h"

namespace engine::character {

Module CharacterModule() {
  Module module;
  module.name = "engine/character";
  module.needs = {"engine/physics", "engine/input", "engine/audio"};
  module.setup = [](ModuleRegistries& registries) {
    RegisterCharacterTypes(registries.Get<TypeRegistry>());
  };
  return module;
}

}  // namespace engine::character
