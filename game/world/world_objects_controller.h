#pragma once
// The world objects controller answers the model's requests: it makes objects of a kind from
// the provider's templates, lists them, restores every listed object when the saved game's
// record arrives (once every enable step has run) and forgets deleted objects together
// with their savers' records. Also the three small parts world objects carry: the saver of
// an item object's content, the saver of an object's pose and the timer that removes a
// dropped object after a real-time lifetime.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/routine.h"
#include "engine/core/type_registry.h"
#include "engine/save/saved_component.h"
#include "game/framework/controllers.h"
#include "game/framework/world_objects.h"
#include "game/inventory/my_inventory_saver.h"
#include "game/world/world_objects_provider.h"

namespace engine::inventory {
class ItemObject;
}

namespace Keldara {

namespace Controllers {

class WorldObjectsController : public ControllerBase {
 public:
  WorldObjectsProvider worldObjectsProvider;
  engine::GameObject* worldObjectsHolder = nullptr;  // null: scene roots

  WorldObject* CreateWorldObject(WorldObjectID id, const glm::vec3& position,
                                 const glm::quat& rotation);
  void RegisterCreatedWorldObject(WorldObject* worldObject);
  void RestoreWorldObjects();
  void RestoreWorldObject(WorldObjectID id, int saveKeyPostfix);
  WorldObject* InstantiateWorldObject(WorldObjectID id, const glm::vec3& position,
                                      const glm::quat& rotation);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  Models::WorldObjectsModel* Model() const;
  void InitalizeCreatedWorldObject(WorldObject& worldObject);
  void InitalizeRestoredWorldObject(WorldObject& worldObject, int saveKeyPostfix);
  void AddActiveWorldObject(WorldObject& worldObject);
  void OnPredeleteWorldObject(WorldObject* worldObject);
  bool IsActive(WorldObjectID id, int saveKeyPostfix) const;

  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

struct ItemObjectSeverData {
  std::uint32_t itemID = 0;
  std::int32_t amount = 0;
  nlohmann::json item;  // the item with its own values ("Durability"), as the inventory saves it
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(ItemObjectSeverData, itemID, amount, item)
};

// The item and amount an item object holds. When the item object is emptied (taken up) the
// world object it belongs to is deleted, so nothing of it stays in the slot.
class ItemObjectSever : public engine::SavedComponentOf<ItemObjectSeverData> {
 public:
  engine::inventory::ItemObject* itemObject = nullptr;  // null: the one on this object

  std::string RecordData() const override;
  bool AppliesAfterEnable() const override { return true; }

 protected:
  void OnEnabled() override;
  void OnDisabled() override { changed.Reset(); }
  void OnDataApplied() override;

 private:
  engine::inventory::ItemObject* Target() const;
  engine::Subscription changed;
};

struct Vec3Data {
  float x = 0;
  float y = 0;
  float z = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Vec3Data, x, y, z)
};

struct WorldObjectPositionSeverData {
  Vec3Data position;
  Vec3Data rotation;  // Euler angles in degrees
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(WorldObjectPositionSeverData, position, rotation)
};

// The object's world position and rotation. A stored position at exactly the origin counts
// as none.
class WorldObjectPositionSever : public engine::SavedComponentOf<WorldObjectPositionSeverData> {
 public:
  WorldObjectPositionSever() { keyField.owner = this; }

  // Content may name the key ("Key": "PlayerPosition"); world objects append their postfix.
  SaverKeyField keyField;

  std::string RecordData() const override;
  bool AppliesAfterEnable() const override { return true; }

 protected:
  void OnDataApplied() override;
};

// Destroys its object `lifeTimeSec` seconds of real time after it starts (also while the
// game's time stands still); a world object is deleted with its records.
class ItemObjectDestroyer : public engine::Component {
 public:
  float lifeTimeSec = 300;

 protected:
  void OnStarted() override;

 private:
  engine::Routine Countdown();
};

void RegisterWorldObjectsControllerTypes(engine::TypeRegistry& types);

}  // namespace Keldara
