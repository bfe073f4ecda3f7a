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

enum class ControllerID : std::int32_t {
  None = 0,
  ControllButtons = 1,
  InventoryButton = 2,
  PlayerHunger = 3,
  PlayerThirst = 4,
  HungerThirstDamage = 5,
  ShowPlayerIndicators = 6,
  InteractionCursors = 7,
  OutlineController = 8,
  LevelingController = 9,
  ActivateExperienceView = 10,
  ActivateMessageView = 11,
  ActivateLootView = 12,
  ActivateCraftButtonView = 13,
  ActivateHotbarView = 14,
  ActivateInventoryMonitor = 15,
  EquipmentBonusesController = 16,
  EquipmentDamageController = 17,
  PlayerAttributesController = 18,
  PlayerAttackDamageController = 19,
  ActivateCraftMachineView = 20,
  PlayerDeathController = 21,
  StaminaController = 22,
  FallDamageController = 23,
  WorldObjectsController = 24,
  ActivatePlaceBuildingView = 25,
  Building = 26,
  PlayerSwim = 27,
  ActivateMainMenuView = 28,
  ActivateTalentsButton = 29,
  ActivateCoinsView = 30,
  ItemsWeight = 31,
  ActivateBuildingHealthView = 32,
  Quests = 33,
  ActivateQuestsButton = 34,
  ActivateSettingsButton = 35,
  Ads = 36,
  Purchases = 37,
  Store = 38,
  ActivateStoreButton = 39,
  ActivateTutorial = 40,
  ActivatePointersView = 41,
  ActivateDebugCommandsButton = 42,
  ActivatePlayerDamagedView = 43,
  RateGame = 44,
  AnalyticsEvents = 45,
};

enum class ControllersGroupState : std::int32_t { Enabled = 0, Disabled = 1 };

// Only `None` is named in code; content defines the other modifiers by number.
enum class ModifierID : std::int32_t { None = 0 };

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

// The base of all controllers; it adds nothing to the engine's component.
class ControllerBase : public engine::Component {};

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
struct engine::EnumTable<Keldara::ControllerID> {
  using E = Keldara::ControllerID;
  static constexpr std::pair<E, std::string_view> entries[] = {
      {E::None, "None"},
      {E::ControllButtons, "ControllButtons"},
      {E::InventoryButton, "InventoryButton"},
      {E::PlayerHunger, "PlayerHunger"},
      {E::PlayerThirst, "PlayerThirst"},
      {E::HungerThirstDamage, "HungerThirstDamage"},
      {E::ShowPlayerIndicators, "ShowPlayerIndicators"},
      {E::InteractionCursors, "InteractionCursors"},
      {E::OutlineController, "OutlineController"},
      {E::LevelingController, "LevelingController"},
      {E::ActivateExperienceView, "ActivateExperienceView"},
      {E::ActivateMessageView, "ActivateMessageView"},
      {E::ActivateLootView, "ActivateLootView"},
      {E::ActivateCraftButtonView, "ActivateCraftButtonView"},
      {E::ActivateHotbarView, "ActivateHotbarView"},
      {E::ActivateInventoryMonitor, "ActivateInventoryMonitor"},
      {E::EquipmentBonusesController, "EquipmentBonusesController"},
      {E::EquipmentDamageController, "EquipmentDamageController"},
      {E::PlayerAttributesController, "PlayerAttributesController"},
      {E::PlayerAttackDamageController, "PlayerAttackDamageController"},
      {E::ActivateCraftMachineView, "ActivateCraftMachineView"},
      {E::PlayerDeathController, "PlayerDeathController"},
      {E::StaminaController, "StaminaController"},
      {E::FallDamageController, "FallDamageController"},
      {E::WorldObjectsController, "WorldObjectsController"},
      {E::ActivatePlaceBuildingView, "ActivatePlaceBuildingView"},
      {E::Building, "Building"},
      {E::PlayerSwim, "PlayerSwim"},
      {E::ActivateMainMenuView, "ActivateMainMenuView"},
      {E::ActivateTalentsButton, "ActivateTalentsButton"},
      {E::ActivateCoinsView, "ActivateCoinsView"},
      {E::ItemsWeight, "ItemsWeight"},
      {E::ActivateBuildingHealthView, "ActivateBuildingHealthView"},
      {E::Quests, "Quests"},
      {E::ActivateQuestsButton, "ActivateQuestsButton"},
      {E::ActivateSettingsButton, "ActivateSettingsButton"},
      {E::Ads, "Ads"},
      {E::Purchases, "Purchases"},
      {E::Store, "Store"},
      {E::ActivateStoreButton, "ActivateStoreButton"},
      {E::ActivateTutorial, "ActivateTutorial"},
      {E::ActivatePointersView, "ActivatePointersView"},
      {E::ActivateDebugCommandsButton, "ActivateDebugCommandsButton"},
      {E::ActivatePlayerDamagedView, "ActivatePlayerDamagedView"},
      {E::RateGame, "RateGame"},
      {E::AnalyticsEvents, "AnalyticsEvents"},
  };
};

template <>
struct engine::EnumTable<Keldara::ControllersGroupState> {
  using E = Keldara::ControllersGroupState;
  static constexpr std::pair<E, std::string_view> entries[] = {{E::Enabled, "Enabled"},
                                                               {E::Disabled, "Disabled"}};
};

template <>
struct engine::EnumTable<Keldara::ModifierID> {
  using E = Keldara::ModifierID;
  static constexpr std::pair<E, std::string_view> entries[] = {{E::None, "None"}};
};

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
