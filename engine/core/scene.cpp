/*
 * Owns the scene's objects and drives their components through starting, per-step calls, moves
 * between scenes and destruction. A component that goes live is registered in up to three step
 * lists and queued for its start, and the step runs pass over it until RunStarts has marked it
 * started. Destruction requests collect in queues that FlushDestroyed empties, components first
 * and then whole objects. Component callbacks may create, disable or destroy things in the middle
 * of a pass, so the code walks copies, weak handles or indices and leaves null holes in the step
 * lists until no walk is running.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() {
  // Walks a copy because each DestroyImmediate erases its root from roots_.
  const std::vector<GameObject*> roots = roots_;
  for (GameObject* root : roots) DestroyImmediate(root);
}

GameObject* Scene::CreateObject(std::string name, GameObject* parent) {
  // A child is owned by its parent's scene, so the call is passed on when the parent lives
  // elsewhere.
  if (parent && &parent->GetScene() != this) return parent->GetScene().CreateObject(name, parent);
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject* object = objects_.back().get();
  object->parent_ = parent;
  if (parent) {
    parent->children_.push_back(object);
  } else {
    roots_.push_back(object);
  }
  if (Constructing()) {
    constructed_.push_back(object);
  } else {
    object->RefreshActive();
  }
  return object;
}

Scene::Construction::Construction(Scene& scene) : scene_(scene) {
  ++scene_.construction_;
}

Scene::Construction::~Construction() {
  // Scopes may nest; the outermost one to end activates what was built. The counter is already 0
  // by then, so objects created by these activations are activated at once instead of joining the
  // list.
  if (--scene_.construction_ > 0) return;
  const std::vector<GameObject*> built = std::exchange(scene_.constructed_, {});
  // Activating one object may destroy another in the list. Handles taken before the first
  // activation read as empty for those, where raw pointers would dangle.
  std::vector<Ref<GameObject>> handles;
  handles.reserve(built.size());
  for (GameObject* o : built) handles.push_back(o->Handle());
  for (auto& h : handles) {
    if (GameObject* o = h.Get()) o->RefreshActive();
  }
}

void Scene::Destroy(GameObject* object) {
  if (!object || object->pendingDestroy_) return;
  // Marked at once, so pools and lookups stop handing it out before the end of the frame.
  object->pendingDestroy_ = true;
  destroyQueue_.push_back(object->Handle());
}

void Scene::DestroyImmediate(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  if (&object->GetScene() != this) {
    object->GetScene().DestroyImmediate(object);
    return;
  }
  // Disable the subtree first (running its disable steps), then destroy bottom-up.
  object->pendingDestroy_ = true;
  object->RefreshActive();
  // Remove does not touch the list that holds the subtree's top object, so it is unlinked here,
  // before its memory is freed.
  if (object->parent_) {
    auto& siblings = object->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    object->parent_ = nullptr;
    object->GetTransform().Moved();
  } else {
    Detach(object);
  }
  Remove(object);
}

// Children go first, so OnDestroyed runs on the deepest objects before those above them. When this
// returns, the pointer passed in is dangling.
void Scene::Remove(GameObject* object) {
  const std::vector<GameObject*> children = object->children_;
  for (GameObject* child : children) {
    child->pendingDestroy_ = true;
    child->parent_ = nullptr;
    child->GetTransform().Moved();
    Remove(child);
  }
  object->children_.clear();
  for (auto& entry : object->components_) {
    Component& c = *entry.component;
    if (c.live_) {
      c.live_ = false;
      Unregister(c);
      c.OnDisabled();
    }
    c.StopAllRoutines();
    // The token is cleared before OnDestroyed, so handles to the component already read as empty
    // inside that call. A component that was never created gets no OnDestroyed.
    c.token_->alive = false;
    if (c.created_) c.OnDestroyed();
  }
  object->token_->alive = false;
  const auto it = std::find_if(objects_.begin(), objects_.end(),
                               [&](const auto& p) { return p.get() == object; });
  if (it != objects_.end()) objects_.erase(it);
}

// Each nesting depth has its own vector, held by pointer so that growing the outer list leaves
// buffers in use where they are. Every call must be paired with ReleaseChildSnapshot, or the depth
// never comes back down.
const std::vector<GameObject*>& Scene::ChildSnapshot(const GameObject& object) {
  if (snapshots_.size() <= snapshotDepth_)
    snapshots_.push_back(std::make_unique<std::vector<GameObject*>>());
  std::vector<GameObject*>& buffer = *snapshots_[snapshotDepth_++];
  buffer.assign(object.children_.begin(), object.children_.end());
  return buffer;
}

void Scene::Detach(GameObject* object) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
}

void Scene::TransferTree(GameObject* object, Scene& target) {
  const auto it = std::find_if(objects_.begin(), objects_.end(),
                               [&](const auto& p) { return p.get() == object; });
  if (it == objects_.end()) return;
  // Live components move their step registrations along with them.
  for (auto& entry : object->components_) {
    // slot_ holds indices into this scene's lists, so they are given up before the object changes
    // scene. Unregister also resets them to SIZE_MAX, without which Register in the target would
    // skip the component.
    if (entry.component->live_) Unregister(*entry.component);
  }
  target.objects_.push_back(std::move(*it));
  objects_.erase(it);
  object->scene_ = &target;
  for (auto& entry : object->components_) {
    Component& c = *entry.component;
    if (!c.live_) continue;
    target.Register(c);
    if (!c.started_) {
      c.startQueued_ = false;  // the old scene's queue no longer holds it
      target.QueueStart(c);
    }
  }
  const std::vector<GameObject*> children = object->children_;
  for (GameObject* child : children) TransferTree(child, target);
}

void Scene::MoveRootTo(GameObject* object, Scene& target) {
  // Null, an object with a parent and a move to the same scene are all ignored.
  if (!object || object->parent_ || &target == this) return;
  Detach(object);
  TransferTree(object, target);
  target.roots_.push_back(object);
}

std::vector<GameObject*> Scene::Roots() const {
  return roots_;
}

GameObject* Scene::Find(std::string_view path) const {
  // "Canvas/Layers" splits into the head "Canvas" and the rest "Layers". Roots may share a name,
  // so when the rest is not found under one match the search goes on to the next.
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (GameObject* root : roots_) {
    if (root->Name() != head || root->pendingDestroy_) continue;
    if (slash == std::string_view::npos) return root;
    if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

// ---- step lists ----

namespace {
// Turns a step bit into its list index: 1, 2 and 4 become 0, 1 and 2. kBits is the reverse mapping
// and must keep the same order.
constexpr int ListOf(std::uint8_t bit) {
  return bit == kFrameStep ? 0 : bit == kLateFrameStep ? 1 : 2;
}
constexpr std::uint8_t kBits[3] = {kFrameStep, kLateFrameStep, kPhysicsStep};
}  // namespace

void Scene::Register(Component& c) {
  for (int k = 0; k < 3; ++k) {
    // A slot other than SIZE_MAX means the component is already listed, so registering twice adds
    // no second entry.
    if ((c.steps_ & kBits[k]) == 0 || c.slot_[k] != SIZE_MAX) continue;
    c.slot_[k] = lists_[k].size();
    lists_[k].push_back(&c);
  }
}

void Scene::Unregister(Component& c) {
  for (int k = 0; k < 3; ++k) {
    if (c.slot_[k] == SIZE_MAX) continue;
    // Leaves a hole instead of erasing, which keeps the other components' slots valid and lets a
    // running Dispatch go on by index.
    lists_[k][c.slot_[k]] = nullptr;
    c.slot_[k] = SIZE_MAX;
    dirty_[k] = true;
  }
}

void Scene::Compact(int list) {
  // Moving entries during a walk would make it skip or repeat components, so compaction waits
  // until the outermost Dispatch of this list has finished.
  if (!dirty_[list] || iterating_[list] > 0) return;
  auto& l = lists_[list];
  std::size_t out = 0;
  for (Component* c : l) {
    if (!c) continue;
    // Order is kept and slots are rewritten: {A, null, B} becomes {A, B}, with B's slot going from
    // 2 to 1.
    c->slot_[list] = out;
    l[out++] = c;
  }
  l.resize(out);
  dirty_[list] = false;
}

void Scene::Dispatch(int list, void (*call)(Component&)) {
  ++iterating_[list];
  // Components enabled during the pass wait for the next one.
  const std::size_t count = lists_[list].size();
  for (std::size_t i = 0; i < count; ++i) {
    // The list is indexed afresh each time, since a call may register components and make the
    // vector reallocate. Null marks one unregistered since the last compaction.
    Component* c = lists_[list][i];
    if (c && c->started_) call(*c);
  }
  --iterating_[list];
  Compact(list);
}

void Scene::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(c.Handle());
}

void Scene::RunStarts() {
  // Starts may enable further components; those start in the same pass.
  // NOLINTNEXTLINE(modernize-loop-convert): the list grows while walked
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i].Get();
    if (!c) continue;
    // Cleared before the checks, so a component that was disabled before its start can be queued
    // again when it is next enabled.
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;
    // Set before the call, so OnStarted is not run a second time if it switches its own component
    // off and on.
    c->started_ = true;
    c->OnStarted();
  }
  pendingStarts_.clear();
}

void Scene::RunFrame() {
  Dispatch(ListOf(kFrameStep), [](Component& c) { c.OnFrame(); });
}
void Scene::RunLateFrame() {
  Dispatch(ListOf(kLateFrameStep), [](Component& c) { c.OnLateFrame(); });
}
void Scene::RunPhysicsStep() {
  Dispatch(ListOf(kPhysicsStep), [](Component& c) { c.OnPhysicsStep(); });
}

void Scene::FlushDestroyed() {
  // Both queues are taken out whole before being walked; whatever the callbacks queue after that
  // waits for the next flush.
  auto components = std::exchange(componentDestroyQueue_, {});
  for (auto& entry : components) {
    Component* component = entry.second;
    GameObject* object = entry.first.Get();
    if (!object) continue;
    auto& list = object->components_;
    const auto it = std::find_if(list.begin(), list.end(),
                                 [&](const auto& e) { return e.component.get() == component; });
    // A component queued twice is gone by its second entry. The stored pointer is only compared,
    // never followed, until it is found in the object's list.
    if (it == list.end()) continue;
    Component& c = *it->component;
    if (c.live_) {
      c.live_ = false;
      Unregister(c);
      c.OnDisabled();
    }
    c.StopAllRoutines();
    c.token_->alive = false;
    if (c.created_) c.OnDestroyed();
    // OnDestroyed may have changed the list: look the entry up again.
    const auto again = std::find_if(list.begin(), list.end(),
                                    [&](const auto& e) { return e.component.get() == component; });
    if (again != list.end()) list.erase(again);
  }
  auto objects = std::exchange(destroyQueue_, {});
  for (auto& h : objects) {
    // Goes through the object's current scene, which may have changed since it was queued. An
    // object already destroyed, for instance along with its parent, has an empty handle and is
    // skipped.
    if (GameObject* o = h.Get()) o->GetScene().DestroyImmediate(o);
  }
}

}  // namespace engine
