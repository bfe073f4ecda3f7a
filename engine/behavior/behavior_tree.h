#pragma once
// The `BehaviorTree` component: runs the named tree of the content on its object. The tree
// is built on first use (so other components may look up its variables when they are
// created), starts when the component is enabled, ticks every frame on game time (not
// while the time scale is 0), and stops when it is disabled; a disabled tree has no frame
// step at all.

#include <memory>
#include <string>
#include <string_view>

#include "engine/behavior/tree.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine::behavior {

class TreeLibrary;

// A tree's name in a component field; content naming a tree that does not exist is
// refused when the scene loads.
struct TreeName {
  std::string name;
};

class BehaviorTree : public Component {
 public:
  BehaviorTree();
  explicit BehaviorTree(std::string treeName);

  const std::string& TreeName() const { return tree_.name; }
  // Names the tree to run; only before it is built.
  void SetTreeName(std::string name);

  // The tree, built on first use; throws VariableError when the content has no tree of
  // that name (or the engine no tree library).
  Tree& GetTree();
  // Null instead of throwing (the reason is logged once).
  Tree* FindTree();
  bool IsBuilt() const { return built_ != nullptr; }

  // Sends an event to the tree; false when there is no tree or it lacks the event.
  template <typename... A>
  bool SendEvent(std::string_view name, const A&... args) {
    Tree* tree = FindTree();
    return tree && tree->SendEvent(name, args...);
  }
  // The running task's name, or "" (for lists of enemies).
  std::string RunningTaskName() const;
  // For the console: the object's path, "enabled", and the tree's dump (Tree::Dump) or the
  // reason there is no tree.
  Json Dump();

 protected:
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  friend void RegisterBehaviorTypes(TypeRegistry& types);
  struct TreeName tree_;
  std::unique_ptr<Tree> built_;
  bool reported_ = false;
};

void RegisterBehaviorTypes(TypeRegistry& types);

}  // namespace engine::behavior

namespace engine {
template <>
struct FieldCodec<behavior::TreeName> {
  static void Read(const Json& j, behavior::TreeName& out, ReadContext& ctx);
  static Json Write(const behavior::TreeName& value) { return value.name; }
};
}  // namespace engine
