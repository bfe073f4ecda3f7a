/*
 * Turns a parsed definition into live variables, events and tasks, then drives the tasks from the
 * root. The constructor fills the variables and events first, because the recursive builder
 * resolves each task's fields against them. Starting and stopping walk the whole task tree, while
 * a tick calls the root alone and leaves it to pass control down. The flags for started and
 * finished decide whether a tick does anything, and dumping reads the same state without changing
 * it.
 */
#include "engine/behavior/tree.h"

#include <limits>

#include "engine/behavior/composites.h"
#include "engine/behavior/decorators.h"
#include "engine/behavior/task_reader.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree_definition.h"
#include "engine/content/content_issues.h"
#include "engine/core/json_path.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine::behavior {

// Builds a definition's tasks for one tree; the one place that sets a task's identity.
class TreeBuilder {
 public:
  TreeBuilder(Tree& tree, Blackboard& variables, TreeEvents& events, const TaskRegistry& registry,
              const std::string& file)
      : tree_(tree), variables_(variables), events_(events), registry_(registry), file_(file) {}

  // Works depth first: a task is configured, then its children are built, then its keys are
  // checked. `path` grows with each level so that an error points at the failing node.
  std::unique_ptr<Task> Build(const Json& node, const std::string& path) {
    const ContentFields fields(node, path, file_);
    const Json* type = fields.Find("task");
    if (!type || !type->is_string()) {
      fields.FailHere("expected {\"task\": TYPE, ...}, where TYPE names a task type");
    }
    const std::string typeName = type->get<std::string>();
    std::unique_ptr<Task> task = registry_.Create(typeName);
    if (!task) fields.Fail("task", "there is no task type \"" + typeName + "\"");
    // Identity is set before Configure, since GetTree dereferences this pointer.
    task->tree_ = &tree_;
    task->typeName_ = typeName;
    if (const Json* name = fields.Find("name")) {
      if (!name->is_string()) fields.Fail("name", "expected a string, got " + DescribeJson(*name));
      task->name_ = name->get<std::string>();
    }
    TaskReader reader(fields, variables_, events_);
    task->Configure(reader);

    auto* composite = dynamic_cast<Composite*>(task.get());
    auto* decorator = dynamic_cast<Decorator*>(task.get());
    if (composite) {
      const Json* children = fields.Find("children");
      if (!children || !children->is_array() || children->empty()) {
        fields.FailHere("a " + typeName + " needs \"children\", a list of tasks");
      }
      // 65535 children pass; 65536 are refused before any of them is built.
      if (children->size() > std::numeric_limits<std::uint16_t>::max()) {
        fields.Fail("children", "too many children");
      }
      for (std::size_t i = 0; i < children->size(); ++i) {
        composite->AddChild(Build((*children)[i], fields.Key("children", i)));
      }
    } else if (decorator) {
      const Json* child = fields.Find("child");
      if (!child) fields.FailHere("a " + typeName + " needs \"child\", one task");
      decorator->SetChild(Build(*child, fields.Key("child")));
    }
    // Must follow Configure, because the reader knows only the keys that were asked for. A leaf
    // with "children" is refused here too, unless its type read that key.
    for (const auto& [key, value] : node.items()) {
      const bool structural = key == "task" || key == "name" || (composite && key == "children") ||
                              (decorator && key == "child");
      if (!structural && !reader.Used(key)) {
        fields.Fail(key, "\"" + typeName + "\" has no field \"" + key + "\"");
      }
    }
    return task;
  }

 private:
  Tree& tree_;
  Blackboard& variables_;
  TreeEvents& events_;
  const TaskRegistry& registry_;
  const std::string& file_;
};

// The events keep a pointer to the registry's variable kinds, so the registry must outlive the
// tree.
Tree::Tree(const TreeDefinition& definition, const TaskRegistry& registry, TreeHost host)
    : name_(definition.Name()),
      host_(host),
      variables_(definition.Name(), registry.Variables()),
      events_(definition.Name(), registry.Variables()),
      repeat_(definition.Repeats()) {
  if (!host_.log || !host_.random) {
    throw std::logic_error("a behaviour tree needs a log and a random source");
  }
  for (const auto& entry : definition.Variables()) {
    Variable& v = variables_.Add(*entry.kind, entry.name);
    if (entry.value.is_null()) continue;
    try {
      entry.kind->Read(entry.value, v);
      // Read has already stored a value; with a host object, its handle replaces that value.
      // Without one, what Read stored stays.
      if (host_.self && entry.value == kSelfObject) {
        if (auto* object = variables_.Find<Ref<GameObject>>(entry.name)) {
          object->SetValue(host_.self->Handle());
        }
      }
    } catch (const std::exception& e) {
      // A bad value for AttackRange is reported at /variables/AttackRange/value, whatever
      // exception the kind threw.
      throw ContentError(definition.File(),
                         JsonPointerChild(JsonPointerChild("/variables", entry.name), "value"),
                         e.what());
    }
  }
  // The snapshot is taken after the host's handle is filled in, so a reset restores that handle as
  // well.
  for (const auto& v : variables_.All()) {
    builtValues_.push_back(v->Type().Create(v->Name()));
    builtValues_.back()->Assign(*v);
  }
  for (const auto& entry : definition.Events()) events_.Declare(entry.name, entry.arguments);
  TreeBuilder builder(*this, variables_, events_, registry, definition.File());
  // If this throws, the destructor does not run, so Stop never meets a null root.
  root_ = builder.Build(definition.Root(), "/root");
}

// Assigns in place, so tasks bound to these variables stay bound. A variable added after
// construction has no snapshot and keeps its value.
void Tree::ResetVariables() {
  const auto& all = variables_.All();
  for (std::size_t i = 0; i < builtValues_.size() && i < all.size(); ++i) {
    all[i]->Assign(*builtValues_[i]);
  }
}

// Stopping here lets tasks end while the variables and events still exist.
Tree::~Tree() {
  Stop();
}

void Tree::ForEachTask(Task& task, void (Task::*step)()) {
  (task.*step)();
  for (std::size_t i = 0; i < task.ChildCount(); ++i) ForEachTask(*task.ChildAt(i), step);
}

// Clearing `finished_` lets a tree that does not repeat run once more after a stop. The clock is
// not reset and continues from its old time.
void Tree::Start() {
  if (started_) return;
  started_ = true;
  finished_ = false;
  ForEachTask(*root_, &Task::OnTreeStart);
}

void Tree::Stop() {
  if (!started_) return;
  started_ = false;
  // Running tasks end before any task gets its tree-stop step, so OnEnd can still rely on what
  // OnTreeStart set up.
  root_->Abort();
  ForEachTask(*root_, &Task::OnTreeStop);
}

Status Tree::Tick(float deltaTime) {
  if (!started_ || (finished_ && !repeat_)) return root_->LastStatus();
  deltaTime_ = deltaTime;
  // The clock advances before the root runs: at 1.5 with a step of 0.5, tasks already see 2.0 in
  // this tick.
  time_ += deltaTime;
  const Status status = root_->Tick();
  finished_ = status != Status::Running;
  return status;
}

bool Tree::Send(std::string_view name, const EventArgs& args) {
  const std::string wrong = events_.Send(name, args);
  if (wrong.empty()) return true;
  host_.log->Error(wrong);
  return false;
}

const Task* Tree::RunningTask() const {
  const Task* task = root_.get();
  if (!task->IsRunning()) return nullptr;
  for (bool deeper = true; deeper;) {
    deeper = false;
    // When several children run at once, the one with the lowest index is followed.
    for (std::size_t i = 0; i < task->ChildCount(); ++i) {
      if (task->ChildAt(i)->IsRunning()) {
        task = task->ChildAt(i);
        deeper = true;
        break;
      }
    }
  }
  return task;
}

namespace {

Json DumpTask(const Task& task) {
  Json out = {{"task", task.TypeName()},
              {"name", task.Name()},
              {"status", task.HasRun() ? Json(task.LastStatus()) : Json()}};
  // A task still under way is shown as running, whatever its last status says.
  if (task.IsRunning()) out["status"] = Status::Running;
  if (task.ChildCount() > 0) {
    Json children = Json::array();
    for (std::size_t i = 0; i < task.ChildCount(); ++i)
      children.push_back(DumpTask(*task.ChildAt(i)));
    out["children"] = std::move(children);
  }
  return out;
}

}  // namespace

Json Tree::Dump() const {
  const Task* running = RunningTask();
  return {{"tree", name_},
          {"started", started_},
          {"running", running ? Json(running->Name()) : Json()},
          {"root", DumpTask(*root_)},
          {"variables", variables_.ToJson()}};
}

}  // namespace engine::behavior
