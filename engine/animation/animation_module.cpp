/*
 * Builds the animation module, whose setup callback registers the Animator component with the type
 * registry it is handed.
 */
#include "engine/animation/animation_module.h"

#include "engine/animation/animator.h"
#include "engine/core/type_registry.h"

namespace engine::animation {

Module AnimationModule() {
  Module module;
  module.name = "engine/animation";
  module.setup = [](ModuleRegistries& registries) {
    Animator::Register(registries.Get<TypeRegistry>());
  };
  return module;
}

}  // namespace engine::animation
