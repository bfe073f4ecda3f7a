#pragma once
// The navigation module: the `NavMeshAgent` content type, the `path` console command, and
// each engine's navigation service (its cache in the data directory's "navigation" folder).

#include "engine/core/module.h"

namespace engine::navigation {

Module NavigationModule();

}  // namespace engine::navigation
