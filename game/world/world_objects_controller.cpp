/*
 * Keeps the live world objects and the model's save entries in step, and moves item contents and
 * poses between components and their records. New objects are instantiated, listed as active,
 * given a fresh postfix and entered in the model; restored ones take the same first two steps but
 * reuse the postfix of their entry. Kind and postfix together identify an object in both lists.
 * Every deletion reported through OnPredelete ends in one handler that clears the lists and the
 * saved records. The savers and the destroyer start such deletions through the WorldObject on
 * their own object.
 */
#include "game/world/world_objects_controller.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/character/character_locomotion.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/inventory_saver.h"
#include "engine/inventory/item_pickups.h"
#include "engine/save/save_system.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace inv = engine::inventory;

namespace Controllers {

// Looked up anew on each call and possibly null, which is why the callers test the result before
// using it.
Models::WorldObjectsModel* WorldObjectsController::Model() const {
  return ModelsHolder::Get(&ModelsHolder::worldObjectsModel);
}

// Without a model only an error is logged: nothing is subscribed, and requests do not reach this
// controller.
void WorldObjectsController::OnEnabled() {
  Models::WorldObjectsModel* model = Model();
  if (!model) {
    GetEngine().GetLog().Error("WorldObjectsController: there is no world objects model");
    return;
  }
  subscriptions += model->OnApplyData.Subscribe([this] { RestoreWorldObjects(); });
  // Both callbacks hold a bare `this`, so they must not outlive the enabled state; OnDisabled sets
  // them back to null.
  model->OnCreateWorldObject = [this](WorldObjectID id, const glm::vec3& p, const glm::quat& r) {
    return CreateWorldObject(id, p, r);
  };
  model->OnRegisterCreatedWorldObject = [this](WorldObject* o) { RegisterCreatedWorldObject(o); };
}

void WorldObjectsController::OnDisabled() {
  subscriptions.Clear();
  if (Models::WorldObjectsModel* model = Model()) {
    model->OnCreateWorldObject = nullptr;
    model->OnRegisterCreatedWorldObject = nullptr;
  }
}

// Returns an object that is posed and listed as active but has no postfix yet. The caller must go
// on to one of the two Initalize methods. Each failure is logged and gives null.
WorldObject* WorldObjectsController::InstantiateWorldObject(WorldObjectID id,
                                                            const glm::vec3& position,
                                                            const glm::quat& rotation) {
  const std::string* templateName = worldObjectsProvider[id];
  engine::Log& log = GetEngine().GetLog();
  if (!templateName) {
    log.Error(std::string("There is no template for the world object identifier ") +
              engine::EnumName(id) + " in the world objects provider");
    return nullptr;
  }
  auto* content = GetEngine().GetServices().Find<engine::ContentLibrary>();
  if (!content) {
    log.Error("WorldObjectsController: there is no content to make " + *templateName + " from");
    return nullptr;
  }
  engine::GameObject* object = nullptr;
  // A template that cannot be instantiated is reported by exception; catching it here turns it
  // into a null result, so one bad entry does not stop the restoring of the others.
  try {
    object = content->Instantiate(*templateName, Object().GetScene(), worldObjectsHolder);
  } catch (const std::exception& e) {
    log.Error(e.what());
    return nullptr;
  }
  object->GetTransform().SetPosition(position);
  object->GetTransform().SetRotation(rotation);
  auto* worldObject = object->GetComponent<WorldObject>();
  if (!worldObject) {
    log.Error("The template " + *templateName + " of " + engine::EnumName(id) +
              " carries no WorldObject");
    // The object already exists in the scene at this point, so it has to be destroyed or it would
    // stay there unlisted.
    Object().GetScene().Destroy(object);
    return nullptr;
  }
  AddActiveWorldObject(*worldObject);
  return worldObject;
}

// Must run once per object: a second call would list the pointer twice and add a second deletion
// listener. The index operator creates the list when the first object of a kind arrives.
void WorldObjectsController::AddActiveWorldObject(WorldObject& worldObject) {
  Models::WorldObjectsModel* model = Model();
  if (!model) return;
  model->ActiveWorldObjects()[worldObject.GetWorldObjectID()].push_back(&worldObject);
  // The controller's handle: a deletion after the controller went away changes nothing.
  worldObject.OnPredelete.AddListener([self = Handle<WorldObjectsController>()](WorldObject* o) {
    if (WorldObjectsController* c = self.Get()) c->OnPredeleteWorldObject(o);
  });
}

// Draws the next postfix from the model's counter. With the counter at 7, the counter becomes 8,
// the object is initialized with 8 and the entry {id, 8} is added. The counter is only ever raised
// here, so a deleted object's number is not handed out again. The created notice comes last, when
// object and entry are both in place.
void WorldObjectsController::InitalizeCreatedWorldObject(WorldObject& worldObject) {
  Models::WorldObjectsModel* model = Model();
  if (!model) return;
  const int postfix = model->SaveKeyPostfix() + 1;
  model->SetSaveKeyPostfix(postfix);
  worldObject.Initialize(postfix);
  model->WorldObjectSaveDatas().push_back({worldObject.GetWorldObjectID(), postfix});
  model->WorldObjectCreated(&worldObject);
}

WorldObject* WorldObjectsController::CreateWorldObject(WorldObjectID id, const glm::vec3& position,
                                                       const glm::quat& rotation) {
  WorldObject* worldObject = InstantiateWorldObject(id, position, rotation);
  if (worldObject) InitalizeCreatedWorldObject(*worldObject);
  return worldObject;
}

// For objects that were made without InstantiateWorldObject. One that is already initialized is
// left alone, as it would otherwise get a second postfix and a second entry.
void WorldObjectsController::RegisterCreatedWorldObject(WorldObject* worldObject) {
  if (!worldObject || worldObject->Initialized()) return;  // listed once
  AddActiveWorldObject(*worldObject);
  InitalizeCreatedWorldObject(*worldObject);
}

bool WorldObjectsController::IsActive(WorldObjectID id, int saveKeyPostfix) const {
  const Models::WorldObjectsModel* model = Model();
  if (!model) return false;
  // Uses find because the index operator would add an empty list for a kind that has none, and the
  // model is const here.
  const auto it = model->ActiveWorldObjects().find(id);
  if (it == model->ActiveWorldObjects().end()) return false;
  for (const WorldObject* o : it->second) {
    if (o->SaveKeyPostfix() == saveKeyPostfix) return true;
  }
  return false;
}

void WorldObjectsController::RestoreWorldObjects() {
  Models::WorldObjectsModel* model = Model();
  if (!model) return;
  // A copy: a restored object that turns out empty deletes its own entry meanwhile.
  const std::vector<WorldObjectSaveData> entries = model->WorldObjectSaveDatas();
  // An entry whose object cannot be made is passed over but stays in the model's list.
  for (const WorldObjectSaveData& entry : entries) {
    RestoreWorldObject(entry.id, entry.saveKeyPostfix);
  }
}

void WorldObjectsController::RestoreWorldObject(WorldObjectID id, int saveKeyPostfix) {
  // The record applied again (a second apply in one run) does not make a second object.
  if (IsActive(id, saveKeyPostfix)) return;
  // The entry holds only kind and postfix, so the object starts at the origin without rotation
  // (the quaternion's w comes first). A stored pose is put on by WorldObjectPositionSever, if the
  // object carries one.
  WorldObject* worldObject = InstantiateWorldObject(id, glm::vec3(0.0F), glm::quat(1, 0, 0, 0));
  if (worldObject) InitalizeRestoredWorldObject(*worldObject, saveKeyPostfix);
}

void WorldObjectsController::InitalizeRestoredWorldObject(WorldObject& worldObject,
                                                          int saveKeyPostfix) {
  // Reuses the stored postfix. The counter is not advanced and no entry is added, since the entry
  // being restored is already in the list.
  worldObject.Initialize(saveKeyPostfix);
  // An item object that came back holding nothing (its item's definition is gone, its
  // record was lost) is no pickup: it is forgotten instead of lying there empty.
  const auto* item = worldObject.Object().GetComponent<inv::ItemObject>();
  if (item && item->IsEmpty()) {
    GetEngine().GetLog().Warning(
        "World object " + std::string(engine::EnumName(worldObject.GetWorldObjectID())) + " " +
        std::to_string(saveKeyPostfix) + " holds no item; it is not restored");
    worldObject.DelelteWorldObject(true);
    return;
  }
  if (Models::WorldObjectsModel* model = Model()) model->WorldObjectRestored(&worldObject);
}

// Runs while the object still exists, because its kind, postfix and saver keys are all needed to
// find what must be removed.
void WorldObjectsController::OnPredeleteWorldObject(WorldObject* worldObject) {
  Models::WorldObjectsModel* model = Model();
  if (!model || !worldObject) return;
  auto& active = model->ActiveWorldObjects();
  if (const auto it = active.find(worldObject->GetWorldObjectID()); it != active.end()) {
    std::erase(it->second, worldObject);
  }
  auto& entries = model->WorldObjectSaveDatas();
  const WorldObjectSaveData key{worldObject->GetWorldObjectID(), worldObject->SaveKeyPostfix()};
  if (const auto it = std::find(entries.begin(), entries.end(), key); it != entries.end()) {
    entries.erase(it);
  }
  // Nothing of an object that is gone stays in the slot: neither its savers' records nor its
  // inventories'.
  if (auto* saves = GetEngine().GetServices().Find<engine::SaveSystem>()) {
    using Savers = const std::vector<engine::SavedComponent*>;
    // Walks both saver lists in one loop; the cast gives the two pointers one type, which the
    // braced list needs.
    for (Savers* list :
         {&worldObject->Savers(), static_cast<Savers*>(&worldObject->inventorySavers)}) {
      for (const engine::SavedComponent* saver : *list) {
        if (saver) saves->Forget(saver->Key());
      }
    }
  }
  // Sent last, so whoever is told finds the entry and the records already removed.
  model->PredeleteWorldObject(worldObject);
}

}  // namespace Controllers

// ---- item object saver ----

inv::ItemObject* ItemObjectSever::Target() const {
  // A configured itemObject wins over the component on this object. The result is null when there
  // is neither.
  return itemObject ? itemObject : Object().GetComponent<inv::ItemObject>();
}

void ItemObjectSever::OnEnabled() {
  inv::ItemObject* target = Target();
  if (!target) return;
  // Target is asked again at each change instead of capturing the pointer found on enabling.
  changed = target->OnChanged().Subscribe([this] {
    const inv::ItemObject* t = Target();
    auto* worldObject = Object().GetComponent<WorldObject>();
    // Taken up: the object goes (the pickup destroys itself), and with it its records.
    if (t && t->IsEmpty() && worldObject && worldObject->Initialized()) {
      worldObject->DelelteWorldObject(false);
    }
  });
}

std::string ItemObjectSever::RecordData() const {
  // Starts from the last held data, so without an item object that data is written back unchanged.
  // With one, all three fields are replaced; an empty holder gives itemID 0 and a null item.
  ItemObjectSeverData record = data_;
  if (const inv::ItemObject* target = Target()) {
    record.amount = target->Amount();
    record.itemID = target->GetItem() ? target->GetItem()->Id() : 0;
    record.item = target->GetItem() ? inv::ItemRecord(*target->GetItem()) : nlohmann::json();
  }
  return engine::RecordText(record);
}

void ItemObjectSever::OnDataApplied() {
  inv::ItemObject* target = Target();
  auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  // An amount of zero or less leaves the item object as it is, so a default record does not empty
  // it.
  if (!target || !registry || data_.amount <= 0) return;
  std::shared_ptr<inv::Item> item;
  // The full record is preferred because it carries the item's own values. A record with itemID
  // 12, amount 5 and no item object falls back to FindItem(12) and sets 5 of the result.
  if (data_.item.is_object()) {
    item = inv::RestoreItemRecord(data_.item, *registry, GetEngine().GetLog(), Key());
  } else {
    item = registry->FindItem(data_.itemID);
  }
  // An item that is not known keeps what the template gave the object.
  if (item) target->SetItem(item, data_.amount);
}

// ---- pose saver ----

std::string WorldObjectPositionSever::RecordData() const {
  const engine::Transform& t = Object().GetTransform();
  const glm::vec3 p = t.Position();
  // Stored as degrees and turned back through radians in OnDataApplied, so both sides must change
  // together. A turn of 30 degrees about x is stored as about {30, 0, 0}.
  const glm::vec3 r = glm::degrees(glm::eulerAngles(t.Rotation()));
  return engine::RecordText(WorldObjectPositionSeverData{{p.x, p.y, p.z}, {r.x, r.y, r.z}});
}

void WorldObjectPositionSever::OnDataApplied() {
  const auto& [p, r] = data_;
  // The comparison is exact and skips the rotation too: {0, 0, 0} with any rotation changes
  // nothing, while {0, 0.01, 0} is applied.
  if (p.x == 0 && p.y == 0 && p.z == 0) return;  // the origin: no position stored
  const glm::vec3 position(p.x, p.y, p.z);
  const glm::quat rotation(glm::radians(glm::vec3(r.x, r.y, r.z)));
  // A character is moved as a whole: its heading, and no fall from where the scene put it.
  if (auto* character = Object().GetComponent<engine::character::CharacterLocomotion>()) {
    character->Teleport(position, rotation);
    return;
  }
  engine::Transform& t = Object().GetTransform();
  t.SetPosition(position);
  t.SetRotation(rotation);
}

// ---- destroyer ----

void ItemObjectDestroyer::OnStarted() {
  StartRoutine(Countdown());
}

// A coroutine: it suspends at the wait and carries on afterwards. With the default of 300 that is
// five minutes.
engine::Routine ItemObjectDestroyer::Countdown() {
  co_await engine::WaitRealSeconds{lifeTimeSec};
  // A world object goes through its deletion, so its entry and records go with it and it
  // does not come back at the next load.
  if (auto* worldObject = Object().GetComponent<WorldObject>()) {
    worldObject->DelelteWorldObject(true);
  } else {
    Object().GetScene().Destroy(&Object());
  }
}

// The strings are the registered names and may differ from the members: "Key" stands for keyField.
void RegisterWorldObjectsControllerTypes(engine::TypeRegistry& types) {
  types.Register<Controllers::WorldObjectsController>("WorldObjectsController")
      .Field("byDefault", &ControllerBase::byDefault)
      .Field("worldObjectsProvider", &Controllers::WorldObjectsController::worldObjectsProvider)
      .Field("worldObjectsHolder", &Controllers::WorldObjectsController::worldObjectsHolder);
  types.Register<ItemObjectSever>("ItemObjectSever")
      .Field("itemObject", &ItemObjectSever::itemObject);
  types.Register<WorldObjectPositionSever>("WorldObjectPositionSever")
      .Field("Key", &WorldObjectPositionSever::keyField);
  types.Register<ItemObjectDestroyer>("ItemObjectDestroyer")
      .Field("lifeTimeSec", &ItemObjectDestroyer::lifeTimeSec);
}

}  // namespace Keldara
