#pragma once
// The one list of the program's modules, in dependency order, and the registries they
// fill once per program.

#include <string>
#include <vector>

#include "engine/behavior/task_registry.h"
#include "engine/core/console_commands.h"
#include "engine/core/module.h"
#include "engine/core/type_registry.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"

namespace Keldara {

// Engine parts first, then the game's subsystems; a module needs only modules before it.
std::vector<engine::Module> GameModules();

// What the modules register into: content types, the model registry's fields, view
// templates, console commands and behaviour-tree tasks. Built once per program from a module list;
// a list whose order is wrong sets up nothing and keeps the reason in `setupError`.
class GameRegistries {
 public:
  explicit GameRegistries(const std::vector<engine::Module>& modules = GameModules());
  GameRegistries(const GameRegistries&) = delete;
  GameRegistries& operator=(const GameRegistries&) = delete;

  engine::TypeRegistry types;
  ModelsHolderFields holderFields{types};
  ViewsRegistry views;
  engine::ConsoleCommands commands;
  engine::behavior::TaskRegistry tasks;
  engine::ModuleRegistries registries;
  std::string setupError;
};

}  // namespace Keldara
