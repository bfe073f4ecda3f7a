#pragma once
// Vital stats, hunger, thirst and starvation, the death model.

#include "engine/core/module.h"

namespace Keldara {

engine::Module SurvivalModule();

}  // namespace Keldara
