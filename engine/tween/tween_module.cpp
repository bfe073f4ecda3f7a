/*
 * Makes a Tweens bound to the engine at module start and hands it over to be kept.
 */
#include "engine/tween/tween_module.h"

#include "engine/tween/tweens.h"

namespace engine::tween {

Module TweenModule() {
  Module module;
  module.name = "engine/tween";
  module.start = [](ModuleStart& start) {
    start.KeepWhileEngineRuns(std::make_unique<Tweens>(start.GetEngine()));
  };
  return module;
}

}  // namespace engine::tween
