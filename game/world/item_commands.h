#pragma once
// Console commands for items: give the player items, list the player's stacks, use an item
// action as the panel would (CanInvoke first), and roll a loot table many times.
//
//   give DEFINITION AMOUNT    {"definition": "Apple", "added": 5}
//   items [COLLECTION]        the player's stacks as JSON, one collection or all
//   act DEFINITION ACTION [INVENTORY]
//                             invokes ACTION (its name, e.g. "Consume") on the first stack of
//                             the player's inventory or of the one on object INVENTORY
//   roll LOOTTABLE N          {"table": ..., "rolls": N, "empty": k, "items": {...}}

#include <string>

#include "engine/core/console_commands.h"

namespace engine {
class Engine;
}

namespace Keldara {

using ConsoleReply = engine::CommandReply;

void RegisterItemCommands(engine::ConsoleCommands& commands);

// The commands' work on a running engine; the console hands them the session's engine.
namespace ItemCommands {
ConsoleReply Give(engine::Engine& engine, const std::string& definition, const std::string& amount);
ConsoleReply Items(engine::Engine& engine, const std::string& collection);  // "": all
// On the first stack of the player's inventory, or of the one on the object at `inventory`.
ConsoleReply Act(engine::Engine& engine, const std::string& definition, const std::string& action,
                 const std::string& inventory = {});
ConsoleReply Roll(engine::Engine& engine, const std::string& table, const std::string& times);
}  // namespace ItemCommands

}  // namespace Keldara
