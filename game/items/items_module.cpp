/*
 * Makes the item code known to the engine. ItemsModule returns a description with a name, the
 * modules it needs and a setup function; running that function adds the wear model's field, the
 * component types, the console commands and the window's controller to their registries. The type
 * registrations are split into a wear group and a first-person group behind RegisterItemsTypes.
 */
#include "game/items/items_module.h"

#include "engine/animation/animator.h"
#include "engine/character/held_items.h"
#include "engine/core/console_commands.h"
#include "engine/ui/graphics.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"
#include "game/items/equipment_damage.h"
#include "game/items/fp_items.h"
#include "game/items/held_item_pose.h"
#include "game/items/held_item_selector.h"
#include "game/items/inventory_window.h"
#include "game/items/item_use_commands.h"
#include "game/items/projectile.h"
#include "game/items/training_dummy.h"

namespace Keldara {

namespace {

// The counter of uses is exposed only through its getter, while equipmentDamage is also a field.
void RegisterWearTypes(engine::TypeRegistry& types) {
  using Models::EquipmentDamageModel;
  types.Register<EquipmentDamageModel>("EquipmentDamageModel")
      .Field("equipmentDamage", &EquipmentDamageModel::equipmentDamage)
      .Property("EquipmentDamage", &EquipmentDamageModel::EquipmentDamage)
      .Property("UsesReported", &EquipmentDamageModel::UsesReported);
  // Only these two methods are registered by name; WearRandomArmor and RestartDurabilityPenalty
  // are left to C++ callers.
  types.Register<Controllers::EquipmentDamageController>("EquipmentDamageController")
      .Method("DamageFPItem", &Controllers::EquipmentDamageController::DamageFPItem)
      .Method("DamageEquipment", &Controllers::EquipmentDamageController::DamageEquipment);
}

// Registers what projectile items share and returns the registration, so a caller can chain
// members of its own, as FPBow does with arrowDefinition. T must have every member named here, or
// the call does not compile.
template <typename T>
auto RegisterProjectileItem(engine::TypeRegistry& types, std::string name) {
  return types.Register<T>(std::move(name))
      .Field("item", &T::item)
      .Field("projectileTemplate", &T::projectileTemplate)
      .Field("launchSpeed", &T::launchSpeed)
      .Field("launchForward", &T::launchForward)
      .Property("WeaponAttack", &T::WeaponAttack)
      .Property("Shots", &T::Shots);
}

void RegisterFirstPersonTypes(engine::TypeRegistry& types) {
  // Attack and range are properties, not fields: ReadAttributes overwrites them from the
  // definition on enabling.
  types.Register<FPMeleeWeapon>("FPMeleeWeapon")
      .Field("item", &FPMeleeWeapon::item)
      .Field("hitSound", &FPMeleeWeapon::hitSound)
      .Property("WeaponAttack", &FPMeleeWeapon::WeaponAttack)
      .Property("Range", &FPMeleeWeapon::Range);
  // Inherited members such as item and hitSound are listed again for each type, so a new field on
  // a base class has to be added to every type that should offer it.
  types.Register<FPTool>("FPTool")
      .Field("item", &FPTool::item)
      .Field("hitSound", &FPTool::hitSound)
      .Field("toolType", &FPTool::toolType)
      .Property("WeaponAttack", &FPTool::WeaponAttack)
      .Property("Range", &FPTool::Range)
      .Property("MineRate", &FPTool::MineRate);
  RegisterProjectileItem<FPBow>(types, "FPBow").Field("arrowDefinition", &FPBow::arrowDefinition);
  RegisterProjectileItem<FPProjectileRune>(types, "FPProjectileRune");
  types.Register<FPHealRune>("FPHealRune")
      .Field("item", &FPHealRune::item)
      .Field("healAmount", &FPHealRune::healAmount);
  types.Register<Projectile>("Projectile")
      .Field("gravity", &Projectile::gravity)
      .Field("radius", &Projectile::radius)
      .Field("lifetime", &Projectile::lifetime)
      .Field("hitMask", &Projectile::hitMask)
      .Field("initializedEvent", &Projectile::initializedEvent)
      .Field("hitSound", &Projectile::hitSound)
      .Property("InFlight", &Projectile::InFlight);
  types.Register<HeldItemPose>("HeldItemPose")
      .Field("animator", &HeldItemPose::animator)
      .Field("useState", &HeldItemPose::useState)
      .Field("restPosition", &HeldItemPose::restPosition)
      .Field("restRotation", &HeldItemPose::restRotation)
      .Field("windupAngle", &HeldItemPose::windupAngle)
      .Field("strikeAngle", &HeldItemPose::strikeAngle)
      .Field("pullBack", &HeldItemPose::pullBack)
      .Field("strikeAt", &HeldItemPose::strikeAt);
  types.Register<HeldItemSelector>("HeldItemSelector")
      .Method("Refresh", &HeldItemSelector::Refresh);
  // Only fullHealth is a field; the rest are figures read through getters.
  types.Register<TrainingDummy>("TrainingDummy")
      .Field("fullHealth", &TrainingDummy::fullHealth)
      .Property("Health", &TrainingDummy::Health)
      .Property("Hits", &TrainingDummy::Hits)
      .Property("LastDamage", &TrainingDummy::LastDamage)
      .Property("Knockdowns", &TrainingDummy::Knockdowns);
}

}  // namespace

void RegisterItemsTypes(engine::TypeRegistry& types) {
  RegisterWearTypes(types);
  RegisterFirstPersonTypes(types);
}

// Builds the description only; nothing is registered until setup is run.
engine::Module ItemsModule() {
  engine::Module module;
  module.name = "game/items";
  module.needs = {"engine/character", "engine/inventory", "engine/physics",   "game/framework",
                  "game/inventory",   "game/combat",      "game/progression", "game/world"};
  // Captures nothing, so the function stays usable after this call has returned.
  module.setup = [](engine::ModuleRegistries& registries) {
    // Ties the name to the ModelsHolder member that ReportUse reads; with that member empty, uses
    // go unreported.
    registries.Get<ModelsHolderFields>().Add("equipmentDamageModel",
                                             &ModelsHolder::equipmentDamageModel);
    RegisterItemsTypes(registries.Get<engine::TypeRegistry>());
    RegisterItemUseCommands(registries.Get<engine::ConsoleCommands>());
    RegisterInventoryWindowViews(registries.Get<ViewsRegistry>());
  };
  return module;
}

}  // namespace Keldara
