#pragma once
// Scene objects, their transforms and components.
//
// A `GameObject` has a name, tag, layer, active flag, parent and children, a transform and
// components. Switching an object on or off runs the enable or disable steps of the whole
// subtree synchronously, in order, and is safe against steps that switch other objects.
// Components see a lifecycle of created, enabled, started, frame / late frame / physics
// step, disabled and destroyed. Destruction is deferred to the end of the frame; `Ref`
// handles read as empty once their target is gone.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
struct Time;

// Shared by an object and its `Ref`s: tells whether the object still exists.
struct LifeToken {
  bool alive = true;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(T* ptr, std::shared_ptr<LifeToken> token) : ptr_(ptr), token_(std::move(token)) {}
  template <typename U>
  requires std::is_convertible_v<U*, T*> Ref(
      const Ref<U>& other)  // NOLINT(google-explicit-constructor)
      : ptr_(other.ptr_), token_(other.token_) {}

  T* Get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  void Reset() { *this = Ref(); }

 private:
  template <typename U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  glm::vec3 LocalPosition() const { return localPosition_; }
  glm::quat LocalRotation() const { return localRotation_; }
  glm::vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Moved();
  }
  void SetLocalRotation(const glm::quat& r) {
    localRotation_ = r;
    Moved();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Moved();
  }

  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 Position() const;
  glm::quat Rotation() const;
  void SetPosition(const glm::vec3& world);
  void SetRotation(const glm::quat& world);
  glm::vec3 Forward() const;  // -Z in local space, right-handed, Y up
  glm::vec3 Right() const;
  glm::vec3 Up() const;

  // The object was moved under another parent (or none): its world placement is worked out
  // again when next asked.
  void Moved();
  // Changes whenever the world placement may have changed (this transform or one above it
  // was set), so a reader can tell at a glance that nothing moved since it last looked.
  std::uint64_t Version() const {
    if (!cached_) Refresh();
    return version_;
  }

 private:
  // World matrix and rotation, kept until this transform or one above it changes. When a
  // transform's cache is stale so is every one below it (working out a child's works out
  // its parent's first), which lets Moved stop early.
  void Refresh() const;

  GameObject& owner_;
  glm::vec3 localPosition_{0.0F};
  glm::quat localRotation_{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 localScale_{1.0F};
  mutable glm::mat4 world_{1.0F};
  mutable glm::quat worldRotation_{1.0F, 0.0F, 0.0F, 0.0F};
  mutable std::uint64_t version_ = 0;
  mutable bool cached_ = false;
};

// Which per-step calls a component wants; set in its constructor.
enum Step : std::uint8_t {
  kNoSteps = 0,
  kFrameStep = 1,
  kLateFrameStep = 2,
  kPhysicsStep = 4,
};

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  GameObject& Object() const { return *object_; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;
  const Time& GetTime() const;

  // The component's own switch; it is live only when its object is also active.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const { return live_; }
  bool IsDestroyed() const { return !token_->alive; }

  // Runs the routine at once up to its first wait; it is stopped when this component is
  // disabled or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  template <typename T = Component>
  Ref<T> Handle() {
    return Ref<T>(static_cast<T*>(this), token_);
  }

 protected:
  void ReceiveSteps(std::uint8_t steps) { steps_ = steps; }

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnStarted() {}
  virtual void OnFrame() {}
  virtual void OnLateFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}

 private:
  friend class GameObject;
  friend class Scene;

  GameObject* object_ = nullptr;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
  std::uint8_t steps_ = kNoSteps;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // between OnEnabled and OnDisabled
  bool startQueued_ = false;
  std::size_t slot_[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};  // indices in the scene's step lists
};

class GameObject {
 public:
  GameObject(Scene& scene, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  GameObject* Parent() const { return parent_; }
  // Re-parents the object (null for a root). Keeps the local transform unless asked to keep
  // the world one. Activation follows the new parent.
  void SetParent(GameObject* parent, bool keepWorldTransform = false);
  const std::vector<GameObject*>& Children() const { return children_; }
  // A descendant by slash-separated name path ("Canvas/Layers/Popup"), or null.
  GameObject* Find(std::string_view path) const;
  std::string Path() const;  // names from the root, slash-separated
  int SiblingIndex() const;
  void SetSiblingIndex(int index);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Scene& GetScene() const { return *scene_; }
  Engine& GetEngine() const;

  template <typename T, typename... A>
  T* AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    Attach(std::move(c), typeid(T));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> component);

  // How many components the object has (a cheap sign that some came or went).
  std::size_t ComponentCount() const { return components_.size(); }

  template <typename T>
  T* GetComponent() const {
    for (const auto& entry : components_) {
      if (auto* c = dynamic_cast<T*>(entry.component.get())) return c;
    }
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& entry : components_) {
      if (auto* c = dynamic_cast<T*>(entry.component.get())) out.push_back(c);
    }
    return out;
  }
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (GameObject* child : children_) {
      if (auto* c = child->GetComponentInChildren<T>(includeInactive)) return c;
    }
    return nullptr;
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_) {
      if (auto* c = o->GetComponent<T>()) return c;
    }
    return nullptr;
  }
  std::vector<Component*> Components() const;
  // Calls `f` with each component, in order, without allocating.
  template <typename F>
  void ForEachComponent(F&& f) const {
    for (std::size_t i = 0; i < components_.size(); ++i) f(*components_[i].component);  // NOLINT
  }
  // Removes one component at the end of the frame.
  void DestroyComponent(Component* component);

  Ref<GameObject> Handle() { return {this, token_}; }
  bool IsDestroyed() const { return !token_->alive; }
  bool IsPendingDestroy() const { return pendingDestroy_; }

 private:
  friend class Scene;
  friend class Component;
  struct Entry {
    std::unique_ptr<Component> component;
    std::type_index type;
  };

  void Attach(std::unique_ptr<Component> component, std::type_index type);
  void RefreshActive();
  void Bring(Component& c);  // creates and enables c if its object is live

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set once placed in a live scene
  bool pendingDestroy_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<Entry> components_;
  Transform transform_;
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

}  // namespace engine
