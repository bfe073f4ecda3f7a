#pragma once
// The console's `world`: world objects, spawners and the debris lying out as one line of JSON.

#include "engine/core/console_commands.h"

namespace engine {
class Engine;
}

namespace Keldara {

// {"worldObjects": {"total": N, "byKind": {"PickupBag": 2}, "postfix": 7},
//  "spawners": {"MineableResources": {"out": 900, "waiting": 12, "partlyMined": 3}, ...},
//  "timers": [{"kind": "PickupSpawner", "object": "World/Pickups/Pickup-3", "secondsLeft": 41.5}],
//  "debris": ["Spawners/Barrels/Barrel-68/BarrelStaves"]}
std::string WorldSummary(engine::Engine& engine);
void RegisterWorldCommands(engine::ConsoleCommands& commands);

}  // namespace Keldara
