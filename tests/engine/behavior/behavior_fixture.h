#pragma once
// Trees built from JSON text with the stock tasks and a scripted test task, away from any
// scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/task_reader.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree.h"
#include "engine/behavior/tree_definition.h"
#include "engine/content/content_json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace behavior_test {

using engine::behavior::Status;

// Answers the statuses of "answers" one update after the other, then the last one again;
// counts its starts, updates and ends.
class Probe final : public engine::behavior::Action {
 public:
  explicit Probe(std::vector<std::string>* journal = nullptr) : journal_(journal) {}
  void Configure(engine::behavior::TaskReader& reader) override {
    const auto* answers = reader.Raw("answers");
    if (!answers || !answers->is_array() || answers->empty()) {
      reader.FailHere("a Probe needs \"answers\"");
    }
    for (const auto& a : *answers) answers_.push_back(a.get<Status>());
  }
  int starts = 0;
  int updates = 0;
  int ends = 0;

 protected:
  void OnStart() override {
    ++starts;
    next_ = 0;
    if (journal_) journal_->push_back(Name());
  }
  Status OnUpdate() override {
    ++updates;
    const Status s = answers_[std::min(next_, answers_.size() - 1)];
    ++next_;
    return s;
  }
  void OnEnd() override { ++ends; }

 private:
  std::vector<std::string>* journal_;
  std::vector<Status> answers_;
  std::size_t next_ = 0;
};

// The stock tasks and the probe, whose starts go into `journal`.
inline void RegisterTestTasks(engine::behavior::TaskRegistry& registry,
                              std::vector<std::string>* journal = nullptr) {
  engine::behavior::RegisterStockTasks(registry);
  registry.Add("Probe", [journal] { return std::make_unique<Probe>(journal); });
}

// The task named `name` (depth first), or null.
inline engine::behavior::Task* FindTask(const engine::behavior::Task& task,
                                        const std::string& name) {
  if (task.Name() == name) return const_cast<engine::behavior::Task*>(&task);  // NOLINT
  for (std::size_t i = 0; i < task.ChildCount(); ++i) {
    if (auto* found = FindTask(*task.ChildAt(i), name)) return found;
  }
  return nullptr;
}

class TreeFixture : public ::testing::Test {
 public:
  TreeFixture() {
    RegisterTestTasks(registry, &journal);
    log.SetEcho(false);
  }

  // Reads `text` as the tree "test" and builds and starts one tree of it.
  engine::behavior::Tree& Make(const std::string& text, engine::behavior::IMover* mover = nullptr) {
    library.Add("test", engine::ParseContentJson(text, "behavior/test.json"), "behavior/test.json");
    tree = library.Build("test", {nullptr, &log, &random, mover});
    tree->Start();
    return *tree;
  }
  Probe& ProbeNamed(const std::string& name) {
    auto* task = dynamic_cast<Probe*>(FindTask(tree->Root(), name));
    if (!task) throw std::logic_error("no probe " + name);
    return *task;
  }
  Status Tick(float dt = 0.1F) { return tree->Tick(dt); }

  std::vector<std::string> journal;  // probe starts, in order
  engine::behavior::TaskRegistry registry;
  engine::Log log;
  engine::Random random{7};
  engine::behavior::TreeLibrary library{registry};
  std::unique_ptr<engine::behavior::Tree> tree;
};

}  // namespace behavior_test
