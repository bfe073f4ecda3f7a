#pragma once
// A behaviour tree: one definition built into tasks, shared variables and events for one
// user (an enemy). Starting runs the tasks' tree-start steps; each tick updates the root;
// a root that has finished starts again on the next tick unless the tree says otherwise.
// Stopping ends every running task. After it is built a tree allocates nothing while it
// ticks, unless a task does (the log task does).

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/behavior/task.h"
#include "engine/behavior/tree_events.h"
#include "engine/behavior/variables.h"

namespace engine::behavior {

class IMover;
class TaskRegistry;
class TreeDefinition;

// What the tasks of a tree may reach besides the tree.
struct TreeHost {
  GameObject* self = nullptr;  // null away from a scene
  Log* log = nullptr;          // required
  Random* random = nullptr;    // required
  IMover* mover = nullptr;     // else movement tasks look for one on `self`
};

class Tree {
 public:
  // Builds the tasks; throws ContentError when the definition does not build (a definition
  // that loaded has been built once already) and std::logic_error without log or random.
  Tree(const TreeDefinition& definition, const TaskRegistry& registry, TreeHost host);
  Tree(const Tree&) = delete;
  Tree& operator=(const Tree&) = delete;
  ~Tree();

  const std::string& Name() const { return name_; }
  void Start();
  void Stop();
  bool IsStarted() const { return started_; }
  // One update of the root; answers its status. A stopped tree does nothing and answers
  // its last status.
  Status Tick(float deltaTime);

  Blackboard& Variables() { return variables_; }
  const Blackboard& Variables() const { return variables_; }
  // Every variable back to the value it was built with (an object taken again from a pool
  // starts with a clean mind).
  void ResetVariables();
  TreeEvents& Events() { return events_; }

  // Sends a declared event with its arguments to the tree's handlers. False, with an error
  // in the log naming the tree and the event, when the tree lacks it or the arguments are
  // of other kinds.
  template <typename... A>
  bool SendEvent(std::string_view name, const A&... args) {
    return Send(name, EventArgs(args...));
  }
  bool Send(std::string_view name, const EventArgs& args);
  // A handler for a declared event taking arguments of types A...; throws VariableError
  // when the tree lacks the event or declares other argument kinds.
  template <typename... A, typename F>
  [[nodiscard]] Subscription OnEvent(std::string_view name, F handler) {
    const std::string wrong = events_.Check(name, {&typeid(A)...});
    if (!wrong.empty()) throw VariableError(wrong);
    return events_.Subscribe(name, TreeEvents::Handler([handler](const EventArgs& args) {
                               CallWith<A...>(handler, args, std::index_sequence_for<A...>{});
                             }));
  }

  const Task& Root() const { return *root_; }
  // The deepest running task, or null when nothing runs.
  const Task* RunningTask() const;
  // {"tree", "started", "running" (the running task's name), "root": {"task", "name",
  // "status" (null before its first update), "children"}, "variables"}.
  Json Dump() const;

  float DeltaTime() const { return deltaTime_; }
  double Time() const { return time_; }
  const TreeHost& Host() const { return host_; }

 private:
  template <typename... A, typename F, std::size_t... I>
  static void CallWith(const F& handler, const EventArgs& args, std::index_sequence<I...>) {
    handler(*args.Get<A>(I)...);
  }
  void ForEachTask(Task& task, void (Task::*step)());

  std::string name_;
  TreeHost host_;
  Blackboard variables_;
  std::vector<std::unique_ptr<Variable>> builtValues_;  // in the order of variables_.All()
  TreeEvents events_;
  std::unique_ptr<Task> root_;
  bool repeat_ = true;
  bool started_ = false;
  bool finished_ = false;
  float deltaTime_ = 0;
  double time_ = 0;
};

}  // namespace engine::behavior
