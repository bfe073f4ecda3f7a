#pragma once
// The console's navigation commands:
//   path X1 Y1 Z1 X2 Y2 Z2   the path between two points:
//                            {"status": "complete"|"partial"|"invalid", "corners": [[x, y, z],
//                            ...],
//                             "length": metres}

#include <string>

#include "engine/core/console_commands.h"
#include "engine/navigation/nav_mesh.h"

namespace engine::navigation {

void RegisterNavigationCommands(ConsoleCommands& commands);

// A path as the console prints it (centimetres).
std::string PathJson(const NavPath& path);

}  // namespace engine::navigation
