#pragma once
// Console commands that play the player: hurt and reward it, move it, point its eyes, hold
// its buttons, and say what it aims at and how it stands, so that a script can walk, jump,
// look and check the outcome.
//
//   damage AMOUNT          a hit through the player's damage intake (armour applies)
//   xp AMOUNT              experience through LevelingModel.AddExperience
//   aim                    what the aim reports now: {"hit": true, "object": ..., "distance": ...}
//   teleport X Y Z         puts the player's feet there, keeping its heading
//   look YAW PITCH         degrees: yaw 0 along -Z, 90 along +X; pitch up from level
//   press INPUT [VALUE]    holds a named button, or sets an axis ("Vertical" 1 walks forward)
//   release INPUT          lets a button go, or sets an axis back to 0
//   player                 position, heading, ground and active abilities as JSON
//   ability INDEX start|stop   starts or stops the player's ability at that index

#include <string>

#include "engine/core/console_commands.h"

namespace engine {
class Engine;
class Input;
}  // namespace engine

namespace Keldara {

using ConsoleReply = engine::CommandReply;

void RegisterPlayerCommands(engine::ConsoleCommands& commands);

namespace PlayerCommands {
// `option`: empty, or "ignore-armor" for a hit that armour does not soften.
ConsoleReply Damage(const std::string& amount, const std::string& option = {});
ConsoleReply Experience(const std::string& amount);
ConsoleReply Aim();
ConsoleReply Teleport(const std::string& x, const std::string& y, const std::string& z);
ConsoleReply Look(const std::string& yaw, const std::string& pitch);
ConsoleReply Press(engine::Input& input, const std::string& name, const std::string& value);
ConsoleReply Release(engine::Input& input, const std::string& name);
ConsoleReply State();
ConsoleReply Ability(const std::string& index, const std::string& action);
}  // namespace PlayerCommands

}  // namespace Keldara
