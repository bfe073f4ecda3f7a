#pragma once
// Behaviour trees: the `BehaviorTree` component, the task registry's composites,
// decorators and stock tasks, and the trees of content/behavior for each run.

#include "engine/core/module.h"

namespace engine::behavior {

// Its setup needs a `TaskRegistry` among the program's registries (the game's modules add
// their tasks to it); its start reads every tree and makes the `TreeLibrary` a service.
Module BehaviorModule();

}  // namespace engine::behavior
