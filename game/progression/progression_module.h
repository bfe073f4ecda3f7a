#pragma once
// Levels and experience, the experience view.

#include "engine/core/module.h"

namespace Keldara {

engine::Module ProgressionModule();

}  // namespace Keldara
