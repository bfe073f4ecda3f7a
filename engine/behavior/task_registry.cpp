/*
 * Keeps task factories in a list searched by exact name, and fills it with the engine's own task
 * types under the names that trees use.
 */
#include "engine/behavior/task_registry.h"

#include "engine/behavior/composites.h"
#include "engine/behavior/decorators.h"
#include "engine/behavior/movement_task.h"
#include "engine/behavior/stock_tasks.h"

namespace engine::behavior {

void TaskRegistry::Add(std::string name, Factory factory) {
  // Refusing a taken name before the append keeps names unique, which lets Create stop at its
  // first match.
  if (Has(name)) throw std::logic_error("the task type \"" + name + "\" is registered twice");
  factories_.emplace_back(std::move(name), std::move(factory));
}

std::unique_ptr<Task> TaskRegistry::Create(std::string_view name) const {
  for (const auto& [n, factory] : factories_) {
    // The factory runs anew on each call, so two nodes of one type get separate tasks, and the
    // caller owns the result.
    if (n == name) return factory();
  }
  return nullptr;
}

bool TaskRegistry::Has(std::string_view name) const {
  for (const auto& entry : factories_) {
    if (entry.first == name) return true;
  }
  return false;
}

std::vector<std::string> TaskRegistry::Names() const {
  std::vector<std::string> names;
  names.reserve(factories_.size());
  for (const auto& entry : factories_) names.push_back(entry.first);
  return names;
}

// A second call on the same registry throws at "Sequence", because Add refuses the taken name.
void RegisterStockTasks(TaskRegistry& registry) {
  registry.Add<Sequence>("Sequence");
  registry.Add<Selector>("Selector");
  registry.Add<Parallel>("Parallel");
  registry.Add<RandomSelector>("RandomSelector");
  registry.Add<Inverter>("Inverter");
  registry.Add<Repeater>("Repeater");
  registry.Add<UntilFailure>("UntilFailure");
  registry.Add<UntilSuccess>("UntilSuccess");
  registry.Add<Cooldown>("Cooldown");
  registry.Add<Wait>("Wait");
  registry.Add<SetVariable>("SetVariable");
  registry.Add<CompareVariable>("CompareVariable");
  registry.Add<ReceivedEvent>("ReceivedEvent");
  registry.Add<SendEvent>("SendEvent");
  // Trees write "Log" here, not the class name.
  registry.Add<LogTask>("Log");
  registry.Add<MoveTo>("MoveTo");
}

}  // namespace engine::behavior
