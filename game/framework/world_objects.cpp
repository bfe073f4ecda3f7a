/*
 * Gives each world object its own save keys and announces its removal, and forwards creation and
 * registration from the model to installed hooks. Initialize gathers the savers, adds the postfix
 * to their base keys and then loads their records, in that order, since a record is found by its
 * key.
 */
#include "game/framework/world_objects.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/save/save_system.h"

namespace Keldara {

namespace {

// Lists an object's own savers before those of its children, depth first, and leaves out the ones
// in `skip`.
void CollectSavers(engine::GameObject& object, const std::vector<engine::SavedComponent*>& skip,
                   std::vector<engine::SavedComponent*>& out) {
  for (engine::SavedComponent* c : object.GetComponents<engine::SavedComponent>()) {
    if (std::find(skip.begin(), skip.end(), c) == skip.end()) out.push_back(c);
  }
  for (engine::GameObject* child : object.Children()) CollectSavers(*child, skip, out);
}

}  // namespace

void WorldObject::Initialize(int saveKeyPostfix) {
  saveKeyPostfix_ = saveKeyPostfix;
  // The result stays in `savers`, so a repeated call does not collect again or notice children
  // added since.
  if (savers.empty()) CollectSavers(Object(), inventorySavers, savers);
  engine::SaveSystem* saves = GetEngine().GetServices().Find<engine::SaveSystem>();
  const std::string postfix = std::to_string(saveKeyPostfix);
  auto keyed = [&](engine::SavedComponent& saver, std::size_t index) {
    // The base key is kept, so an object initialised again does not stack postfixes.
    if (baseKeys_.size() <= index) {
      baseKeys_.push_back(!saver.Key().empty() ? saver.Key()
                                               : (saves ? saves->KeyOf(saver) : std::string()));
    }
    // With base key "Items", postfix 12 gives "Items12", and a later call with 13 gives "Items13",
    // not "Items1213".
    saver.SetKey(baseKeys_[index] + postfix);
  };
  // One index runs through both lists and passes over nulls. A repeated call finds the right base
  // keys only if the lists keep their order and their nulls.
  std::size_t index = 0;
  for (engine::SavedComponent* saver : savers) {
    if (!saver) continue;
    keyed(*saver, index++);
    if (saves) saves->ApplyTo(*saver);
  }
  for (engine::SavedComponent* saver : inventorySavers) {
    if (!saver) continue;
    keyed(*saver, index++);
    if (saves) saves->ApplyTo(*saver);
    // Enabled last, so the saver starts with its key and any saved record in place.
    saver->SetEnabled(true);
  }
  initialized_ = true;
}

void WorldObject::DelelteWorldObject(bool destroyObject) {
  if (deleted_) return;
  // Set before the event, so a listener that calls back in returns at once. A first call with
  // false is final too: a later call with true does not destroy the object.
  deleted_ = true;
  OnPredelete.Invoke(this);
  if (destroyObject) Object().GetScene().Destroy(&Object());
}

namespace Models {

WorldObject* WorldObjectsModel::CreateWorldObject(WorldObjectID id, const glm::vec3& position,
                                                  const glm::quat& rotation) {
  return OnCreateWorldObject ? OnCreateWorldObject(id, position, rotation) : nullptr;
}

void WorldObjectsModel::RegisterCreatedWorldObject(WorldObject* worldObject) {
  if (OnRegisterCreatedWorldObject && worldObject) OnRegisterCreatedWorldObject(worldObject);
}

int WorldObjectsModel::ActiveCount() const {
  int count = 0;
  // Kinds whose list has become empty add nothing: two chests, one loom and an empty list give 3.
  for (const auto& [id, objects] : active_) count += static_cast<int>(objects.size());
  return count;
}

}  // namespace Models

void RegisterWorldObjectTypes(engine::TypeRegistry& types) {
  types.Register<WorldObject>("WorldObject")
      .Field("worldObjectID", &WorldObject::worldObjectID)
      .Field("savers", &WorldObject::savers)
      .Field("inventorySavers", &WorldObject::inventorySavers)
      .Property("SaveKeyPostfix", &WorldObject::SaveKeyPostfix);
  types.Register<Models::WorldObjectsModel>("WorldObjectsModel")
      .Property("SaveKeyPostfix", &Models::WorldObjectsModel::SaveKeyPostfix)
      .Property("ActiveCount", &Models::WorldObjectsModel::ActiveCount);
}

}  // namespace Keldara
