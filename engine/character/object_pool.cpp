/*
 * Moves objects between two records: `free_`, the idle handles by kind, and `out_`, each spawned
 * handle with its kind. Both `Spawn` overloads try `Take` first, fall back to `Build`, and finish
 * in `Place`, which writes the `out_` entry that `Return` later needs. Handles are `Ref`s, so an
 * object destroyed elsewhere reads as null and is passed over.
 */
#include "engine/character/object_pool.h"

#include <algorithm>

#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"

namespace engine::character {

void ObjectPool::OnEnabled() {
  auto& services = GetEngine().GetServices();
  // A pool enabled while another is registered stays unregistered, though it still works for
  // callers that hold it directly.
  if (!services.Find<ObjectPool>()) services.Add<ObjectPool>(*this);
}

void ObjectPool::OnDisabled() {
  auto& services = GetEngine().GetServices();
  // `Remove` goes by type alone, so without this check a second pool switching off would
  // unregister the first.
  if (services.Find<ObjectPool>() == this) services.Remove<ObjectPool>();
}

ObjectPool* ObjectPool::Find(Engine& engine) {
  return engine.GetServices().Find<ObjectPool>();
}

GameObject* ObjectPool::Take(const std::string& kind) {
  const auto it = free_.find(kind);
  if (it == free_.end()) return nullptr;
  auto& list = it->second;
  // Newest first, dropping dead handles on the way: with [A, B] and B destroyed, B is popped and A
  // returned.
  while (!list.empty()) {
    GameObject* object = list.back().Get();
    list.pop_back();
    if (object && !object->IsPendingDestroy()) return object;  // destroyed meanwhile: skip
  }
  return nullptr;
}

GameObject* ObjectPool::Build(const std::string& kind, const Factory* factory, GameObject* parent) {
  Scene& scene = Object().GetScene();
  if (factory) return (*factory)(scene, parent);
  const ContentLibrary* content = GetEngine().GetServices().Find<ContentLibrary>();
  if (!content) {
    GetEngine().GetLog().Error("ObjectPool: there is no content to build \"" + kind + "\" from");
    return nullptr;
  }
  // A bad template costs a log line and a null spawn; exceptions other than `ContentError` still
  // reach the caller.
  try {
    return content->Instantiate(kind, scene, parent);
  } catch (const ContentError& e) {
    GetEngine().GetLog().Error(std::string("ObjectPool: ") + e.what());
    return nullptr;
  }
}

GameObject* ObjectPool::Spawn(const std::string& kind, const glm::vec3& position,
                              const glm::quat& rotation, GameObject* parent) {
  GameObject* object = Take(kind);
  if (!object) object = Build(kind, nullptr, parent);
  return Place(object, kind, position, rotation, parent);
}

GameObject* ObjectPool::Spawn(const std::string& kind, const Factory& factory,
                              const glm::vec3& position, const glm::quat& rotation,
                              GameObject* parent) {
  GameObject* object = Take(kind);
  if (!object) {
    object = Build(kind, &factory, parent);
    if (!object)
      GetEngine().GetLog().Error("ObjectPool: the factory of \"" + kind + "\" built nothing");
  }
  return Place(object, kind, position, rotation, parent);
}

GameObject* ObjectPool::Place(GameObject* object, const std::string& kind,
                              const glm::vec3& position, const glm::quat& rotation,
                              GameObject* parent) {
  if (!object) return nullptr;
  // A reused object still sits under the pool's object. Activation comes last, once parent and
  // pose are set.
  object->SetParent(parent);
  object->GetTransform().SetPosition(position);
  object->GetTransform().SetRotation(rotation);
  object->SetActive(true);
  out_.emplace_back(object->Handle(), kind);
  return object;
}

bool ObjectPool::Return(GameObject* object) {
  if (!object) return false;
  const auto it = std::find_if(out_.begin(), out_.end(),
                               [object](const auto& entry) { return entry.first.Get() == object; });
  // A second return finds no entry, so one object cannot enter `free_` twice and go to two
  // callers.
  if (it == out_.end()) return false;
  // Moved out first, because `erase` destroys the entry holding it.
  std::string kind = std::move(it->second);
  out_.erase(it);
  object->SetActive(false);
  object->SetParent(&Object());
  free_[kind].push_back(object->Handle());
  return true;
}

std::size_t ObjectPool::Pooled(std::string_view kind) const {
  // The map's `std::less<>` allows lookup by `string_view` without building a string.
  const auto it = free_.find(kind);
  if (it == free_.end()) return 0;
  return static_cast<std::size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                [](const Ref<GameObject>& o) { return o.Get(); }));
}

std::size_t ObjectPool::Spawned() const {
  return static_cast<std::size_t>(std::count_if(
      out_.begin(), out_.end(), [](const auto& entry) { return entry.first.Get() != nullptr; }));
}

}  // namespace engine::character
