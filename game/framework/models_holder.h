#pragma once
// The model registry: one field per model of the main scene. Every controller, view
// controller and scene component reaches a model at the moment of use, through
// `ModelsHolder::Get(&ModelsHolder::field)` (or `ModelsHolder::Instance()` for several).
// Fields of models that are not part of the game yet stay empty. Each subsystem's module
// registers the fields of its models (`ModelsHolderFields`).

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace Keldara {

class WaterDetector;

namespace Models {
class ControllersModel;
class HungerThirstDamageModel;
class PlayerHealthModel;
class PlayerFoodModel;
class PlayerManaModel;
class PlayerWaterModel;
class RaycastModel;
class TargetsModel;
class AITargetGroupsModel;
class InteractionCursorsModel;
class OutlineModel;
class LevelingModel;
class MessageViewModel;
class LootViewModel;
class CraftModel;
class HotbarViewModel;
class IconsModel;
class EquipmentDamageModel;
class PlayerAttributesModel;
class PlayerAttackBonusesModel;
class PlayerAttackCriticalModel;
class PlayerAttackDamageModel;
class PlayerArmorModel;
class ItemsWithLootModel;
class CraftMachineViewModel;
class PlayerDeathModel;
class PlayerStaminaModel;
class PlayerFallDamageModel;
class MoveToOtherInventoryActionModel;
class WorldObjectsModel;
class BuildingModel;
class MainMenuViewModel;
class PlayerJumpModel;
class CoinsModel;
class ItemsWeightModel;
class QuestsModel;
class EnemiesModel;
class MiningResourcesModel;
class EngineEventsModel;
class ConsumeItemModel;
class DayNightCycleModel;
class SleepingModel;
class LocalizationModel;
class GeneralSoundsModel;
class SoundModel;
class AdsModel;
class PurchasesModel;
class CraftMachineModel;
class StoreModel;
class ArmorModel;
class ControlsModel;
class TutorialModel;
class MainQuestsModel;
class PointersModel;
class QualityModel;
class RateGameModel;
}  // namespace Models

class ModelsHolder : public engine::Component {
 public:
  // The registry of the current engine (`engine::Engine::Current`): the first holder
  // created in it, kept among the engine's services. It survives scene loads.
  static ModelsHolder* Instance();
  // One field of the current registry, or null when there is no registry or no such model.
  template <typename T>
  static T* Get(T* ModelsHolder::*field) {
    const ModelsHolder* holder = Instance();
    return holder ? holder->*field : nullptr;
  }

  engine::GameObject* playerGO = nullptr;
  Models::ControllersModel* controllersModel = nullptr;
  Models::HungerThirstDamageModel* hungerThirstDamageModel = nullptr;
  Models::PlayerHealthModel* playerHealthModel = nullptr;
  Models::PlayerFoodModel* playerFoodModel = nullptr;
  Models::PlayerManaModel* playerManaModel = nullptr;
  Models::PlayerWaterModel* playerWaterModel = nullptr;
  Models::RaycastModel* raycastModel = nullptr;
  Models::TargetsModel* targetsModel = nullptr;
  Models::AITargetGroupsModel* aiTargetGroupsModel = nullptr;
  Models::InteractionCursorsModel* interactionCursorsModel = nullptr;
  Models::OutlineModel* outlineModel = nullptr;
  Models::LevelingModel* levelingModel = nullptr;
  Models::MessageViewModel* messageViewModel = nullptr;
  Models::LootViewModel* lootViewModel = nullptr;
  Models::CraftModel* craftModel = nullptr;
  Models::HotbarViewModel* hotbarViewModel = nullptr;
  Models::IconsModel* iconsModel = nullptr;
  Models::EquipmentDamageModel* equipmentDamageModel = nullptr;
  Models::PlayerAttributesModel* playerAttributesModel = nullptr;
  Models::PlayerAttackBonusesModel* playerAttackBonusesModel = nullptr;
  Models::PlayerAttackCriticalModel* playerAttackCriticalModel = nullptr;
  Models::PlayerAttackDamageModel* playerAttackDamageModel = nullptr;
  Models::PlayerArmorModel* playerArmorModel = nullptr;
  Models::ItemsWithLootModel* itemsWithLootModel = nullptr;
  Models::CraftMachineViewModel* craftMachineViewModel = nullptr;
  Models::PlayerDeathModel* playerDeathModel = nullptr;
  Models::PlayerStaminaModel* playerStaminaModel = nullptr;
  Models::PlayerFallDamageModel* playerFallDamageModel = nullptr;
  Models::MoveToOtherInventoryActionModel* moveToOtherInventoryActionModel = nullptr;
  Models::WorldObjectsModel* worldObjectsModel = nullptr;
  Models::BuildingModel* buildingModel = nullptr;
  WaterDetector* playerWaterDetector = nullptr;
  Models::MainMenuViewModel* mainMenuViewModel = nullptr;
  Models::PlayerJumpModel* playerJumpModel = nullptr;
  Models::CoinsModel* coinsModel = nullptr;
  Models::ItemsWeightModel* itemsWeightModel = nullptr;
  Models::QuestsModel* questsModel = nullptr;
  Models::EnemiesModel* enemiesModel = nullptr;
  Models::MiningResourcesModel* miningResourcesModel = nullptr;
  Models::EngineEventsModel* engineEventsModel = nullptr;
  Models::ConsumeItemModel* consumeItemModel = nullptr;
  Models::DayNightCycleModel* dayNightCycleModel = nullptr;
  Models::SleepingModel* sleepingModel = nullptr;
  Models::LocalizationModel* localizationModel = nullptr;
  Models::GeneralSoundsModel* generalSoundsModel = nullptr;
  Models::SoundModel* soundModel = nullptr;
  Models::AdsModel* adsModel = nullptr;
  Models::PurchasesModel* purchasesModel = nullptr;
  Models::CraftMachineModel* craftMachineModel = nullptr;
  Models::StoreModel* storeModel = nullptr;
  Models::ArmorModel* armorModel = nullptr;
  Models::ControlsModel* controlsModel = nullptr;
  Models::TutorialModel* TutorialModel = nullptr;
  Models::MainQuestsModel* mainQuestsModel = nullptr;
  Models::PointersModel* pointersModel = nullptr;
  Models::QualityModel* qualityModel = nullptr;
  Models::RateGameModel* rateGameModel = nullptr;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
};

// The holder's fields, registered by the module that owns each model. Content may name a
// field's object; a field it leaves out is filled with the first component of exactly the
// field's type among the holder's object and its children.
class ModelsHolderFields {
 public:
  explicit ModelsHolderFields(engine::TypeRegistry& types);

  template <typename M>
  ModelsHolderFields& Add(std::string name, M* ModelsHolder::*member) {
    builder_.Field(std::move(name), member);
    fillers_.push_back([member](ModelsHolder& holder) {
      if (!(holder.*member)) holder.*member = FindExactly<M>(holder.Object());
    });
    return *this;
  }
  // A field that content must name (it is not a model under the holder).
  template <typename F>
  ModelsHolderFields& AddNamed(std::string name, F ModelsHolder::*member) {
    builder_.Field(std::move(name), member);
    return *this;
  }

  void FillFromTree(ModelsHolder& holder) const;

 private:
  template <typename M>
  static M* FindExactly(const engine::GameObject& object) {
    M* found = nullptr;
    object.ForEachComponent([&found](engine::Component& c) {
      if (!found && typeid(c) == typeid(M)) found = static_cast<M*>(&c);
    });
    if (found) return found;
    for (engine::GameObject* child : object.Children()) {
      if ((found = FindExactly<M>(*child))) return found;
    }
    return nullptr;
  }

  engine::TypeBuilder<ModelsHolder> builder_;
  std::vector<std::function<void(ModelsHolder&)>> fillers_;
};

}  // namespace Keldara
