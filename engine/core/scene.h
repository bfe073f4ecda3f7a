#pragma once
// A scene: the objects it owns, the lists of components that take per-step calls, pending
// starts and deferred destruction.

#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex = -1);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  Engine& GetEngine() const { return engine_; }

  // Creates an object under `parent` (null: a root). Inside a construction its components
  // wait for the construction to end; otherwise they start their lifecycle at once.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);

  // Holds back the lifecycle of everything created until the returned scope ends, so that
  // a loader can set every field and reference before any component is created.
  class Construction {
   public:
    explicit Construction(Scene& scene);
    Construction(const Construction&) = delete;
    Construction& operator=(const Construction&) = delete;
    ~Construction();

   private:
    Scene& scene_;
  };

  // Destroys the object and its subtree at the end of the frame.
  void Destroy(GameObject* object);
  // Destroys at once (tests and scene teardown).
  void DestroyImmediate(GameObject* object);
  // Moves a root object into another scene (the engine's persistent scene for objects
  // that survive scene loads).
  void MoveRootTo(GameObject* object, Scene& target);

  std::vector<GameObject*> Roots() const;
  // A root by name, or a path from a root ("Canvas/Layers").
  GameObject* Find(std::string_view path) const;
  std::size_t ObjectCount() const { return objects_.size(); }

  template <typename T>
  std::vector<T*> FindComponents(bool includeInactive = false) const {
    std::vector<T*> out;
    // Tens of thousands of components share a few hundred types: each type is tested once
    // (a test by its type's identity, so a type seen twice under two identities costs only
    // a second test).
    std::unordered_map<const std::type_info*, bool> isWanted;
    for (const auto& o : objects_) {
      if (!includeInactive && !o->ActiveInHierarchy()) continue;
      o->ForEachComponent([&](Component& c) {
        const std::type_info* type = &typeid(c);
        auto known = isWanted.find(type);
        if (known == isWanted.end()) {
          known = isWanted.emplace(type, dynamic_cast<T*>(&c) != nullptr).first;
        }
        if (known->second) out.push_back(dynamic_cast<T*>(&c));
      });
    }
    return out;
  }

  // Per-step dispatch, called by the engine.
  void RunStarts();
  void RunFrame();
  void RunLateFrame();
  void RunPhysicsStep();
  void FlushDestroyed();
  std::size_t StepListSize(int list) const { return lists_[list].size(); }

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component& c);
  void Unregister(Component& c);
  void QueueStart(Component& c);
  void Dispatch(int list, void (*call)(Component&));
  void Compact(int list);
  bool Constructing() const { return construction_ > 0; }
  // A copy of the object's children in a buffer reused per nesting depth; released in
  // reverse order of taking. Nested snapshots may move the buffers, so index, not iterate.
  const std::vector<GameObject*>& ChildSnapshot(const GameObject& object);
  void ReleaseChildSnapshot() { --snapshotDepth_; }
  void Detach(GameObject* object);  // takes a root out of the roots list
  void TransferTree(GameObject* object, Scene& target);
  void Remove(GameObject* object);  // frees an already detached, disabled object tree

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> lists_[3];
  bool dirty_[3] = {false, false, false};
  int iterating_[3] = {0, 0, 0};
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<std::pair<Ref<GameObject>, Component*>> componentDestroyQueue_;
  std::vector<GameObject*> constructed_;
  std::vector<std::unique_ptr<std::vector<GameObject*>>> snapshots_;  // stable addresses
  std::size_t snapshotDepth_ = 0;
  int construction_ = 0;
};

}  // namespace engine
