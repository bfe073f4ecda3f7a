#pragma once
// Task types by name, as content names them, and the kinds of shared variable trees may
// declare. One registry per program: the behaviour module fills it with the composites,
// decorators and stock tasks, and the game adds its own tasks and variable kinds in its
// modules' setup (found through engine::ModuleRegistries).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/behavior/task.h"
#include "engine/behavior/variables.h"

namespace engine::behavior {

class TaskRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Task>()>;

  TaskRegistry() = default;
  TaskRegistry(const TaskRegistry&) = delete;
  TaskRegistry& operator=(const TaskRegistry&) = delete;

  // Throws std::logic_error when the name is taken.
  void Add(std::string name, Factory factory);
  template <typename T>
  void Add(std::string name) {
    Add(std::move(name), [] { return std::make_unique<T>(); });
  }

  // A new task of the named type, or null.
  std::unique_ptr<Task> Create(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> Names() const;

  VariableTypes& Variables() { return variables_; }
  const VariableTypes& Variables() const { return variables_; }

 private:
  std::vector<std::pair<std::string, Factory>> factories_;
  VariableTypes variables_;
};

// The composites, decorators and stock tasks the engine brings.
void RegisterStockTasks(TaskRegistry& registry);

}  // namespace engine::behavior
