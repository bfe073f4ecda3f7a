#pragma once
// The enemies' console commands: spawn, enemies, kill, tree.

namespace engine {
class ConsoleCommands;
}

namespace Keldara {

void RegisterEnemyCommands(engine::ConsoleCommands& commands);

}  // namespace Keldara
