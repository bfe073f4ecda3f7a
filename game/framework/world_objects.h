#pragma once
// World objects: things made during play (a dropped stack, a placed piece, a body) that the
// saved game must bring back. Each carries a `WorldObject` naming its kind; the model lists
// every living one by kind and postfix, the postfix making the keys of the object's savers
// unique ("ItemObjectSever" of the object with postfix 12 is saved as "ItemObjectSever12").
//
// The model is a facade: creating and registering go through hooks that the world objects
// controller installs while enabled, so a subsystem below the world (the drop action) can
// make one. With no controller the operations do nothing (create answers null).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/save/saved_component.h"

namespace Keldara {

// Stored as its integer value in saves; `Workbanch`, `Ceilinig` and `Bad` (the bed) are
// the saved names.
#define KELDARA_WORLD_OBJECT_IDS(X) \
  X(PickupBag, 0)                   \
  X(Furnace, 1)                     \
  X(Campfire, 2)                    \
  X(TanningRack, 3)                 \
  X(DryingRack, 4)                  \
  X(Workbanch, 5)                   \
  X(WaterCollector, 6)              \
  X(Chest, 7)                       \
  X(Loom, 8)                        \
  X(Fire, 9)                        \
  X(AlchemyTable, 10)               \
  X(Foundation, 11)                 \
  X(Stairs, 12)                     \
  X(Wall, 13)                       \
  X(WallDoor, 14)                   \
  X(WallWindow, 15)                 \
  X(SlopedWallL, 16)                \
  X(SlopedWallR, 17)                \
  X(Floor, 18)                      \
  X(Ceilinig, 19)                   \
  X(Railing, 20)                    \
  X(Roof, 21)                       \
  X(SleepingBag, 22)                \
  X(Bad, 23)
ENGINE_NAMED_ENUM(WorldObjectID, std::int32_t, KELDARA_WORLD_OBJECT_IDS);

}  // namespace Keldara

// Saved records hold the number of a world object's kind.
template <>
struct engine::EnumJsonAsNumber<Keldara::WorldObjectID> : std::true_type {};

namespace Keldara {

struct WorldObjectSaveData {
  WorldObjectID id = WorldObjectID::PickupBag;
  std::int32_t saveKeyPostfix = 0;
  bool operator==(const WorldObjectSaveData&) const = default;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(WorldObjectSaveData, id, saveKeyPostfix)
};

struct WorldObjectsData {
  std::int32_t saveKeyPostfix = 0;  // the last postfix handed out; only ever grows
  std::vector<WorldObjectSaveData> worldObjectSaveDatas;  // the living objects, oldest first
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(WorldObjectsData, saveKeyPostfix,
                                              worldObjectSaveDatas)
};

class WorldObject : public engine::Component {
 public:
  WorldObjectID worldObjectID = WorldObjectID::PickupBag;
  // Saved components of the object whose keys get the postfix; none: every saved component
  // of the object and its children except the inventory savers.
  std::vector<engine::SavedComponent*> savers;
  // Inventory savers, left disabled on the template: switched on once their key is set.
  std::vector<engine::SavedComponent*> inventorySavers;

  WorldObjectID GetWorldObjectID() const { return worldObjectID; }
  int SaveKeyPostfix() const { return saveKeyPostfix_; }
  bool Initialized() const { return initialized_; }
  // The savers whose keys carry the postfix (after Initialize).
  const std::vector<engine::SavedComponent*>& Savers() const { return savers; }

  // Gives the savers their keys (base key followed by the postfix) and their saved records.
  void Initialize(int saveKeyPostfix);
  // Raises OnPredelete (the object is forgotten with its records), then destroys the object
  // when asked to. A second call does nothing.
  void DelelteWorldObject(bool destroyObject);

  engine::Event<WorldObject*> OnPredelete;

 private:
  std::vector<std::string> baseKeys_;
  int saveKeyPostfix_ = 0;
  bool initialized_ = false;
  bool deleted_ = false;
};

namespace Models {

class WorldObjectsModel : public engine::SavedComponentOf<WorldObjectsData> {
 public:
  using CreateHook = std::function<WorldObject*(WorldObjectID, const glm::vec3&, const glm::quat&)>;

  // The record arrives once the controller listens (after every enable step).
  bool AppliesAfterEnable() const override { return true; }

  WorldObject* CreateWorldObject(WorldObjectID id, const glm::vec3& position,
                                 const glm::quat& rotation);
  void RegisterCreatedWorldObject(WorldObject* worldObject);
  void WorldObjectCreated(WorldObject* o) { OnWorldObjectCreated.Invoke(o); }
  void WorldObjectRestored(WorldObject* o) { OnWorldObjectRestored.Invoke(o); }
  void PredeleteWorldObject(WorldObject* o) { OnPredeleteWorldObject.Invoke(o); }

  int SaveKeyPostfix() const { return data_.saveKeyPostfix; }
  void SetSaveKeyPostfix(int postfix) { data_.saveKeyPostfix = postfix; }
  std::vector<WorldObjectSaveData>& WorldObjectSaveDatas() { return data_.worldObjectSaveDatas; }
  const std::vector<WorldObjectSaveData>& WorldObjectSaveDatas() const {
    return data_.worldObjectSaveDatas;
  }
  std::map<WorldObjectID, std::vector<WorldObject*>>& ActiveWorldObjects() { return active_; }
  const std::map<WorldObjectID, std::vector<WorldObject*>>& ActiveWorldObjects() const {
    return active_;
  }
  int ActiveCount() const;

  CreateHook OnCreateWorldObject;
  std::function<void(WorldObject*)> OnRegisterCreatedWorldObject;
  engine::Event<> OnApplyData;
  engine::Event<WorldObject*> OnWorldObjectCreated;
  engine::Event<WorldObject*> OnWorldObjectRestored;
  engine::Event<WorldObject*> OnPredeleteWorldObject;

 protected:
  void OnDataApplied() override { OnApplyData.Invoke(); }

 private:
  std::map<WorldObjectID, std::vector<WorldObject*>> active_;
};

}  // namespace Models

void RegisterWorldObjectTypes(engine::TypeRegistry& types);

}  // namespace Keldara
