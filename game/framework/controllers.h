#pragma once
// The controllers system: gameplay controllers live on scene objects of their own and work
// only while those objects are active. The default group is switched on at start; named
// modifiers switch further groups on or off, and withdrawing one restores each affected
// controller to what the remaining modifiers, or else the default group, say.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/framework/provider.h"

namespace Keldara {

#define KELDARA_CONTROLLER_IDS(X)     \
  X(None, 0)                          \
  X(ControllButtons, 1)               \
  X(InventoryButton, 2)               \
  X(PlayerHunger, 3)                  \
  X(PlayerThirst, 4)                  \
  X(HungerThirstDamage, 5)            \
  X(ShowPlayerIndicators, 6)          \
  X(InteractionCursors, 7)            \
  X(OutlineController, 8)             \
  X(LevelingController, 9)            \
  X(ActivateExperienceView, 10)       \
  X(ActivateMessageView, 11)          \
  X(ActivateLootView, 12)             \
  X(ActivateCraftButtonView, 13)      \
  X(ActivateHotbarView, 14)           \
  X(ActivateInventoryMonitor, 15)     \
  X(EquipmentBonusesController, 16)   \
  X(EquipmentDamageController, 17)    \
  X(PlayerAttributesController, 18)   \
  X(PlayerAttackDamageController, 19) \
  X(ActivateCraftMachineView, 20)     \
  X(PlayerDeathController, 21)        \
  X(StaminaController, 22)            \
  X(FallDamageController, 23)         \
  X(WorldObjectsController, 24)       \
  X(ActivatePlaceBuildingView, 25)    \
  X(Building, 26)                     \
  X(PlayerSwim, 27)                   \
  X(ActivateMainMenuView, 28)         \
  X(ActivateTalentsButton, 29)        \
  X(ActivateCoinsView, 30)            \
  X(ItemsWeight, 31)                  \
  X(ActivateBuildingHealthView, 32)   \
  X(Quests, 33)                       \
  X(ActivateQuestsButton, 34)         \
  X(ActivateSettingsButton, 35)       \
  X(Ads, 36)                          \
  X(Purchases, 37)                    \
  X(Store, 38)                        \
  X(ActivateStoreButton, 39)          \
  X(ActivateTutorial, 40)             \
  X(ActivatePointersView, 41)         \
  X(ActivateDebugCommandsButton, 42)  \
  X(ActivatePlayerDamagedView, 43)    \
  X(RateGame, 44)                     \
  X(AnalyticsEvents, 45)
ENGINE_NAMED_ENUM(ControllerID, std::int32_t, KELDARA_CONTROLLER_IDS);

#define KELDARA_CONTROLLERS_GROUP_STATES(X) \
  X(Enabled, 0)                             \
  X(Disabled, 1)
ENGINE_NAMED_ENUM(ControllersGroupState, std::int32_t, KELDARA_CONTROLLERS_GROUP_STATES);

// Only `None` is named in code; content defines the other modifiers by number.
#define KELDARA_MODIFIER_IDS(X) X(None, 0)
ENGINE_NAMED_ENUM(ModifierID, std::int32_t, KELDARA_MODIFIER_IDS);

struct ControllersGroup {
  std::vector<ControllerID> controllerIDs;
  const std::vector<ControllerID>& ControllerIDs() const { return controllerIDs; }
  bool Contains(ControllerID id) const;
};
void from_json(const nlohmann::json& j, ControllersGroup& g);
void to_json(nlohmann::json& j, const ControllersGroup& g);

struct ModifierData {
  ControllersGroup controllersGroup;
  ControllersGroupState state = ControllersGroupState::Enabled;
};
void from_json(const nlohmann::json& j, ModifierData& d);
void to_json(nlohmann::json& j, const ModifierData& d);

struct ControllersModifier {
  std::vector<ModifierData> groupsData;
  const std::vector<ModifierData>& GroupsData() const { return groupsData; }
};
void from_json(const nlohmann::json& j, ControllersModifier& m);
void to_json(nlohmann::json& j, const ControllersModifier& m);

using ModifiersProvider = ProviderSOBase<ModifierID, ControllersModifier>;

// The base of all controllers. `byDefault` puts a controller in the default group without
// listing it there.
class ControllerBase : public engine::Component {
 public:
  bool byDefault = false;
};

using ControllersDictionary = engine::SerializableDictionary<ControllerID, ControllerBase*>;

namespace Models {

class ControllersModel : public engine::Component {
 public:
  void ApplyModifier(ModifierID id) { OnApplyModifier.Invoke(id); }
  void DisableModifier(ModifierID id) { OnDisableModifier.Invoke(id); }

  engine::Event<ModifierID> OnApplyModifier;
  engine::Event<ModifierID> OnDisableModifier;
};

}  // namespace Models

class ControllersSystem : public engine::Component {
 public:
  // The current engine's system (`engine::Engine::Current`), kept among its services.
  static ControllersSystem* Instance();

  ControllersGroup defaultControllers;
  ModifiersProvider modifiersProvider;
  ControllersDictionary controllers;
  // Where controllers not in `controllers` are found: each child named after its
  // ControllerID (null: the scene's root object "Controllers").
  engine::GameObject* controllersRoot = nullptr;

  engine::Event<> OnInitialized;
  bool Initialized() const { return initialized; }
  const std::vector<ModifierID>& AppliedModifiers() const { return appliedModifiers; }

  bool IsControllerEnabled(ControllerID controllerID) const;
  bool CanApplyModifier(const ControllersModifier& newModifier) const;
  ControllerBase* GetController(ControllerID controllerID);
  void ApplyControllersGroup(const ControllersGroup& group, ControllersGroupState state);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void Initialize();
  void AddControllersFromTree();
  void HandleApplyModifier(ModifierID id);
  void HandleDisableModifier(ModifierID id);
  void Error(const std::string& text) const;

  bool initialized = false;
  bool duplicate = false;
  std::vector<ModifierID> appliedModifiers;
  engine::Subscriptions subscriptions;
};

void RegisterControllersTypes(engine::TypeRegistry& types);

}  // namespace Keldara

template <>
struct engine::IsAssetType<Keldara::ControllersGroup> : std::true_type {};
template <>
struct engine::IsAssetType<Keldara::ModifiersProvider> : std::true_type {};

// Modifiers may name shared groups: "controllersGroup": "GroupName" refers to an asset.
template <>
struct engine::FieldCodec<Keldara::ModifiersProvider> {
  static void Read(const Json& j, Keldara::ModifiersProvider& out, ReadContext& ctx);
  static Json Write(const Keldara::ModifiersProvider& value) { return Json(value); }
};
