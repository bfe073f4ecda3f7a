/*
 * Keeps a tree of game objects, working out world positions on demand and telling components when
 * they come to life or go quiet. A move only clears cached matrices down the tree; the next read
 * rebuilds them from the parent downwards. Activity flows from parent to child: a component is
 * live while it is enabled and its object and the ancestors are active. Bring takes a component
 * up, while SetEnabled and RefreshActive take it down, and the scene's registrations follow the
 * live flag. Callbacks may change the tree midway, so state is set before each callback and
 * checked again after.
 */
#include "engine/core/object.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

// ---- Transform ----

glm::mat4 Transform::LocalMatrix() const {
  // A point is scaled first, then rotated, then moved, so an object's own scale never stretches
  // its position.
  glm::mat4 m = glm::translate(glm::mat4(1.0F), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

void Transform::Moved() {
  // Refreshing a child also caches its parent, so below an uncached transform nothing is cached
  // and the walk can stop here.
  if (!cached_) return;
  cached_ = false;
  for (GameObject* child : owner_.Children()) child->GetTransform().Moved();
}

void Transform::Refresh() const {
  const GameObject* parent = owner_.Parent();
  if (parent) {
    const Transform& above = parent->GetTransform();
    world_ = above.WorldMatrix() * LocalMatrix();
    // Multiplied apart from the matrix, so that a parent's scale does not get into the rotation.
    worldRotation_ = above.Rotation() * localRotation_;
  } else {
    world_ = LocalMatrix();
    worldRotation_ = localRotation_;
  }
  // Counts rebuilds, not moves: three moves between two reads raise it once.
  ++version_;
  cached_ = true;
}

glm::mat4 Transform::WorldMatrix() const {
  if (!cached_) Refresh();
  return world_;
}

glm::vec3 Transform::Position() const {
  if (!owner_.Parent()) return localPosition_;
  if (!cached_) Refresh();
  return glm::vec3(world_[3]);
}

glm::quat Transform::Rotation() const {
  if (!owner_.Parent()) return localRotation_;
  if (!cached_) Refresh();
  return worldRotation_;
}

void Transform::SetPosition(const glm::vec3& world) {
  const GameObject* parent = owner_.Parent();
  if (!parent) {
    SetLocalPosition(world);
    return;
  }
  const glm::mat4 above = parent->GetTransform().WorldMatrix();
  // Most objects hang below a plain grouping object: no inverse to work out.
  if (above == glm::mat4(1.0F)) {
    SetLocalPosition(world);
    return;
  }
  // With a parent at x = 10 scaled by 2, world x = 14 becomes local x = (14 - 10) / 2 = 2.
  SetLocalPosition(glm::vec3(glm::inverse(above) * glm::vec4(world, 1.0F)));
}

void Transform::SetRotation(const glm::quat& world) {
  const GameObject* parent = owner_.Parent();
  // World is parent times local, so the parent's turn is undone on the left: under a parent turned
  // 90 degrees, a world turn of 120 about the same axis is stored as 30.
  SetLocalRotation(parent ? glm::inverse(parent->GetTransform().Rotation()) * world : world);
}

glm::vec3 Transform::Forward() const {
  return Rotation() * glm::vec3(0, 0, -1);
}
glm::vec3 Transform::Right() const {
  return Rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::Up() const {
  return Rotation() * glm::vec3(0, 1, 0);
}

// ---- Component ----

Component::~Component() {
  token_->alive = false;
}

Transform& Component::GetTransform() const {
  return object_->GetTransform();
}
Engine& Component::GetEngine() const {
  return object_->GetEngine();
}
const Time& Component::GetTime() const {
  return GetEngine().GetTime();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before Bring, which reads it. On an inactive object only the flag changes, and
  // RefreshActive brings the component up later.
  enabled_ = enabled;
  if (enabled) {
    object_->Bring(*this);
  } else if (live_) {
    // Cleared before OnDisabled, so a routine started from that callback is refused.
    live_ = false;
    object_->scene_->Unregister(*this);
    StopAllRoutines();
    OnDisabled();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!live_) return {};  // an inactive component cannot run routines
  return GetEngine().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) GetEngine().StopRoutine(handle);
  handle = {};
}

void Component::StopAllRoutines() {
  GetEngine().StopRoutines(*this);
}

// ---- GameObject ----

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  token_->alive = false;
}

Engine& GameObject::GetEngine() const {
  return scene_->GetEngine();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  const bool parentLive = parent_ ? parent_->activeInHierarchy_ : true;
  // While the scene is constructing nothing becomes active, whatever the object's own switch says.
  const bool want = activeSelf_ && parentLive && !scene_->Constructing() && !pendingDestroy_;
  if (want == activeInHierarchy_) return;
  activeInHierarchy_ = want;
  // Steps may add components or switch this object again: walk by index and re-check.
  // NOLINTNEXTLINE(modernize-loop-convert): the list grows while walked
  for (std::size_t i = 0; i < components_.size(); ++i) {
    // A callback that switched this object back has already run its own full walk, so the rest of
    // this one is out of date.
    if (activeInHierarchy_ != want) return;
    Component& c = *components_[i].component;
    if (want) {
      Bring(c);
    } else if (c.live_) {
      c.live_ = false;
      scene_->Unregister(c);
      c.StopAllRoutines();
      c.OnDisabled();
    }
  }
  // Steps of the children may re-parent their siblings: walk a snapshot, kept in the
  // scene's per-depth buffers so that switching a warmed-up tree does not allocate.
  Scene* const snapshotScene = scene_;  // a step may move this object to another scene
  const std::vector<GameObject*>& children = snapshotScene->ChildSnapshot(*this);
  for (std::size_t i = 0; i < children.size(); ++i) {  // NOLINT(modernize-loop-convert)
    // Leaves by break, not return, because the snapshot taken above must still be released.
    if (activeInHierarchy_ != want) break;
    GameObject* child = children[i];
    // A child moved elsewhere by a callback was refreshed by SetParent under its new parent.
    if (child->parent_ == this) child->RefreshActive();
  }
  snapshotScene->ReleaseChildSnapshot();
}

void GameObject::Bring(Component& c) {
  if (!activeInHierarchy_ || c.IsDestroyed()) return;
  // OnCreated runs once, when the object is first active, even if the component is disabled.
  if (!c.created_) {
    c.created_ = true;
    c.OnCreated();
    if (!activeInHierarchy_) return;
  }
  // OnCreated may have disabled the component or already brought it up through a nested call; the
  // live check prevents a second registration.
  if (c.enabled_ && !c.live_) {
    c.live_ = true;
    scene_->Register(c);
    c.OnEnabled();
    if (c.live_ && !c.started_) scene_->QueueStart(c);
  }
}

void GameObject::Attach(std::unique_ptr<Component> component, std::type_index type) {
  Component& c = *component;
  // Owner and list entry are in place before Bring, since OnCreated may use the transform or look
  // up components.
  c.object_ = this;
  components_.push_back({std::move(component), type});
  Bring(c);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  const std::type_index type = typeid(*raw);
  Attach(std::move(component), type);
  return raw;
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> out;
  out.reserve(components_.size());
  for (const auto& e : components_) out.push_back(e.component.get());
  return out;
}

void GameObject::DestroyComponent(Component* component) {
  // Only queues the request; the component stays attached and live for now.
  scene_->componentDestroyQueue_.emplace_back(Handle(), component);
}

void GameObject::SetParent(GameObject* parent, bool keepWorldTransform) {
  if (parent == parent_ || parent == this) return;
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) return;  // no cycles
  }
  // Read before unlinking, while the old parent still counts.
  const glm::vec3 worldPos = transform_.Position();
  const glm::quat worldRot = transform_.Rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    scene_->Detach(this);
  }
  if (parent && parent->scene_ != scene_) {
    scene_->TransferTree(this, *parent->scene_);  // the object follows its parent's scene
  }
  parent_ = parent;
  // Needed even when the local values stay the same, as the cached world matrix was built from the
  // old parent.
  transform_.Moved();
  if (parent) {
    parent->children_.push_back(this);
  } else {
    scene_->roots_.push_back(this);
  }
  // Scale is not kept: an object of local scale 1 put under a parent scaled by 2 doubles in size.
  if (keepWorldTransform) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  }
  RefreshActive();
}

// Takes the first matching child at each step and never backtracks, so with two children "a",
// "a/b" fails if only the second has "b". An empty path gives this object, and inactive children
// are found too.
GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const GameObject* child : current->children_) {
      if (child->name_ == part && !child->pendingDestroy_) {
        next = child;
        break;
      }
    }
    current = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(current);  // NOLINT: a finder over our own tree
}

std::string GameObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

int GameObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void GameObject::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  const auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The list is already one shorter, so its size is the last place: in A, B, C, moving A to 2 or
  // to 9 gives B, C, A, and -1 puts it first.
  const auto clamped =
      std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()));
  list.insert(list.begin() + clamped, this);
}

}  // namespace engine
