#pragma once
// Console commands of the economy:
//   coins                      the player's balance
//   buy PURCHASEID             makes the purchase through the real purchase path and answers
//                              its outcome (an advert purchase waits for the advert to end)
//   ads fill|fail|skip|reward  scripts the local advert stand-in: loads fill or fail, shown
//   ads order earned-first|closed-first   adverts are watched or skipped, and the order of
//                              the "earned" and "closed" reports
//   analytics [N]              the last N analytics events sent, as JSON lines
//   store                      the store's products with their availability and counts

#include "engine/core/console_commands.h"

namespace Keldara {

void RegisterEconomyCommands(engine::ConsoleCommands& commands);

}  // namespace Keldara
