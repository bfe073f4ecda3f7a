#pragma once
// The string tables of content/localization for each engine run.

#include "engine/core/module.h"

namespace engine::localization {

Module LocalizationModule();

}  // namespace engine::localization
