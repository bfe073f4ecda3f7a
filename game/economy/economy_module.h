#pragma once
// Coins, purchases, the store, adverts, the rate-the-game prompt and analytics events.

#include "engine/core/module.h"

namespace Keldara {

engine::Module EconomyModule();

}  // namespace Keldara
