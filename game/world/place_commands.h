#pragma once
// Console commands for the world around the player and the open popups:
//
//   place TEMPLATE X Y Z   builds content/templates/TEMPLATE.json at (X, Y, Z) in the main
//                          scene: {"object": PATH, "position": [X, Y, Z]} (pickups get their
//                          content and a body the aim can hit)
//   picker AMOUNT          sets the open quantity picker's slider as a drag would:
//                          {"amount": N, "max": M}

#include <string>

#include "engine/core/console_commands.h"

namespace engine {
class Engine;
}

namespace Keldara {

using ConsoleReply = engine::CommandReply;

void RegisterPlaceCommands(engine::ConsoleCommands& commands);

namespace PlaceCommands {
ConsoleReply Place(engine::Engine& engine, const std::string& name, const std::string& x,
                   const std::string& y, const std::string& z);
ConsoleReply Picker(const std::string& amount);
}  // namespace PlaceCommands

}  // namespace Keldara
