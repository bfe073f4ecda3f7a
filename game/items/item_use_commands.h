#pragma once
// The console's commands for the item in hand:
//   use                    starts a use of the held item, as a tap of "Fire1" does; its
//                          effect lands at the animation's moment of impact, so let frames
//                          run after it: {"item": ..., "aim": OBJECT|null, "distance": d}
//   equip DEFINITION       puts the first stack of DEFINITION from the player's main
//                          collection in the hand: {"equipped": ..., "held": PATH|null}
//   durability DEFINITION  the first stack of DEFINITION (hand and armour first):
//                          {"definition": ..., "collection": ..., "durability": x|null,
//                           "durabilityMax": y|null}

#include "engine/core/console_commands.h"

namespace Keldara {

void RegisterItemUseCommands(engine::ConsoleCommands& commands);

}  // namespace Keldara
