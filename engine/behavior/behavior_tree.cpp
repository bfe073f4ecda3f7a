/*
 * Ties a behaviour tree's life to its component: GetTree builds it once, enabling starts it,
 * frames tick it and disabling stops it. FindTree and Dump wrap GetTree and turn a VariableError
 * into a log line or an "error" entry.
 */
#include "engine/behavior/behavior_tree.h"

#include "engine/behavior/tree_definition.h"
#include "engine/core/engine.h"

namespace engine::behavior {

BehaviorTree::BehaviorTree() {
  ReceiveSteps(kFrameStep);
}

BehaviorTree::BehaviorTree(std::string treeName) : BehaviorTree() {
  tree_.name = std::move(treeName);
}

void BehaviorTree::SetTreeName(std::string name) {
  if (built_) throw std::logic_error("the tree of a BehaviorTree is built already");
  tree_.name = std::move(name);
}

Tree& BehaviorTree::GetTree() {
  if (built_) return *built_;
  const auto* library = GetEngine().GetServices().Find<TreeLibrary>();
  if (!library) throw VariableError("the engine has no behaviour trees");
  Engine& engine = GetEngine();
  // Assigned only once Build returns, so a failed build leaves built_ empty and a later call tries
  // again.
  built_ = library->Build(tree_.name, TreeHost{&Object(), &engine.GetLog(), &engine.GetRandom()});
  return *built_;
}

Tree* BehaviorTree::FindTree() {
  if (built_) return built_.get();
  try {
    return &GetTree();
  } catch (const VariableError& e) {
    // Each failed call retries the build, but reported_ limits the log to one line.
    if (!reported_) GetEngine().GetLog().Error(Object().Path() + ": " + e.what());
    reported_ = true;
    return nullptr;
  }
}

std::string BehaviorTree::RunningTaskName() const {
  const Task* task = built_ ? built_->RunningTask() : nullptr;
  return task ? task->Name() : std::string();
}

// Builds the tree if needed, so dumping can have that side effect even on a disabled component.
Json BehaviorTree::Dump() {
  Json out = {{"object", Object().Path()}, {"enabled", IsActiveAndEnabled()}};
  try {
    out.update(GetTree().Dump());
  } catch (const VariableError& e) {
    out["error"] = e.what();
  }
  return out;
}

void BehaviorTree::OnEnabled() {
  if (Tree* tree = FindTree()) tree->Start();
}

void BehaviorTree::OnFrame() {
  const Time& time = GetTime();
  // Tests built_ instead of calling FindTree, so a missing tree is not looked up again every
  // frame.
  if (built_ && time.timeScale > 0) built_->Tick(time.deltaTime);
}

void BehaviorTree::OnDisabled() {
  // The stopped tree is kept, and enabling the component again starts the same one.
  if (built_) built_->Stop();
}

void RegisterBehaviorTypes(TypeRegistry& types) {
  types.Register<BehaviorTree>("BehaviorTree")
      .Field("tree", &BehaviorTree::tree_)
      .Property("RunningTask", &BehaviorTree::RunningTaskName);
}

}  // namespace engine::behavior

namespace engine {

void FieldCodec<behavior::TreeName>::Read(const Json& j, behavior::TreeName& out,
                                          ReadContext& /*ctx*/) {
  if (!j.is_string() || j.get<std::string>().empty()) {
    throw FieldError("expected the name of a behaviour tree, got " + j.dump());
  }
  const std::string name = j.get<std::string>();
  const auto* library = FindCurrent<behavior::TreeLibrary>();
  // Without a current library the name is accepted unchecked, and a missing tree shows up when it
  // is first built.
  if (library && !library->Find(name)) {
    throw FieldError("there is no behaviour tree \"" + name + "\" (content/behavior/" + name +
                     ".json)");
  }
  out.name = name;
}

}  // namespace engine
