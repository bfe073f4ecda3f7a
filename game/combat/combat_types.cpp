/*
 * Publishes the combat components to the type registry under string names, with the members that
 * can be reached by name. Computed totals are registered with a getter alone, while their parts
 * also get a setter, so a write by name takes the same path as one from code and raises the same
 * change events. Plain configuration values are registered as fields, by member pointer.
 */
#include "game/combat/combat_types.h"

#include "engine/audio/audio_source.h"

#include "game/combat/attack_damage.h"
#include "game/combat/damage.h"
#include "game/combat/player_damageable.h"

namespace Keldara {

namespace {

void RegisterAttackModels(engine::TypeRegistry& types) {
  using Models::PlayerAttackBonusesModel;
  // The three totals are read-only because each is the sum of an equipment part and an attributes
  // part. With parts of 3 and 2 the melee total reads 5, and it changes only through one of those
  // parts.
  types.Register<PlayerAttackBonusesModel>("PlayerAttackBonusesModel")
      .Property("MeleeAttackBonus", &PlayerAttackBonusesModel::MeleeAttackBonus)
      .Property("RangeAttackBonus", &PlayerAttackBonusesModel::RangeAttackBonus)
      .Property("MagicAttackBonus", &PlayerAttackBonusesModel::MagicAttackBonus)
      .Property("EquipmentMeleeAttackBonus", &PlayerAttackBonusesModel::EquipmentMeleeAttackBonus,
                &PlayerAttackBonusesModel::SetEquipmentMeleeAttackBonus)
      .Property("PlayerAttributesMeleeAttackBonus",
                &PlayerAttackBonusesModel::PlayerAttributesMeleeAttackBonus,
                &PlayerAttackBonusesModel::SetPlayerAttributesMeleeAttackBonus)
      .Property("EquipmentRangeAttackBonus", &PlayerAttackBonusesModel::EquipmentRangeAttackBonus,
                &PlayerAttackBonusesModel::SetEquipmentRangeAttackBonus)
      .Property("PlayerAttributesRangeAttackBonus",
                &PlayerAttackBonusesModel::PlayerAttributesRangeAttackBonus,
                &PlayerAttackBonusesModel::SetPlayerAttributesRangeAttackBonus)
      .Property("EquipmentMagicAttackBonus", &PlayerAttackBonusesModel::EquipmentMagicAttackBonus,
                &PlayerAttackBonusesModel::SetEquipmentMagicAttackBonus)
      .Property("PlayerAttributesMagicAttackBonus",
                &PlayerAttackBonusesModel::PlayerAttributesMagicAttackBonus,
                &PlayerAttackBonusesModel::SetPlayerAttributesMagicAttackBonus);

  using Models::PlayerAttackCriticalModel;
  // The two defaults are plain fields, so writing them runs no setter and raises no
  // OnCriticalChanceChanged; the two bonus parts do raise it when their value changes. The
  // registered strings repeat the member spelling exactly, and anything that looks a field up by
  // name has to use that spelling.
  types.Register<PlayerAttackCriticalModel>("PlayerAttackCriticalModel")
      .Field("defualtCriticalChance", &PlayerAttackCriticalModel::defualtCriticalChance)
      .Field("defualtCriticalMultiplier", &PlayerAttackCriticalModel::defualtCriticalMultiplier)
      .Property("CriticalChance", &PlayerAttackCriticalModel::CriticalChance)
      .Property("CriticalMultiplier", &PlayerAttackCriticalModel::CriticalMultiplier)
      .Property("EquipmentCriticalChanceBonus",
                &PlayerAttackCriticalModel::EquipmentCriticalChanceBonus,
                &PlayerAttackCriticalModel::SetEquipmentCriticalChanceBonus)
      .Property("PlayerAttributesCriticalChanceBonus",
                &PlayerAttackCriticalModel::PlayerAttributesCriticalChanceBonus,
                &PlayerAttackCriticalModel::SetPlayerAttributesCriticalChanceBonus);

  using Models::PlayerAttackDamageModel;
  // The handler itself is not reachable by name: a user of the registry can ask whether one is
  // installed and run the calculation, but installing stays with code that can hold the
  // subscription.
  types.Register<PlayerAttackDamageModel>("PlayerAttackDamageModel")
      .Property("HasOnCalculateDamage", &PlayerAttackDamageModel::HasOnCalculateDamage)
      .Method("CalculateDamage", &PlayerAttackDamageModel::CalculateDamage);
  // Registered by name alone, as the controller has no settings; its work starts when it is
  // enabled.
  types.Register<Controllers::PlayerAttackDamageController>("PlayerAttackDamageController");
}

void RegisterDamageIntake(engine::TypeRegistry& types) {
  // The field and the read-only property give the same number; only the field can be written.
  types.Register<Models::ArmorModel>("ArmorModel")
      .Field("minDamage", &Models::ArmorModel::minDamage)
      .Property("MinDamage", &Models::ArmorModel::MinDamage)
      .Method("CalculateDamage", &Models::ArmorModel::CalculateDamage);

  using Models::PlayerArmorModel;
  types.Register<PlayerArmorModel>("PlayerArmorModel")
      .Property("Armor", &PlayerArmorModel::Armor)
      .Property("EquipmentArmorBonus", &PlayerArmorModel::EquipmentArmorBonus,
                &PlayerArmorModel::SetEquipmentArmorBonus)
      .Property("AttributArmorBonus", &PlayerArmorModel::AttributArmorBonus,
                &PlayerArmorModel::SetAttributArmorBonus);

  // Two ways to the same flag: the Invulnerability property sets it directly with no time limit,
  // while the SetInvulnerability method also starts the routine that clears it after the given
  // seconds.
  types.Register<PlayerDamageable>("PlayerDamageable")
      .Field("hitSound", &PlayerDamageable::hitSound)
      .Field("audioSource", &PlayerDamageable::audioSource)
      .Property("Invulnerability", &PlayerDamageable::Invulnerability,
                &PlayerDamageable::SetInvulnerabilityFlag)
      .Property("Immunity", &PlayerDamageable::Immunity, &PlayerDamageable::SetImmunity)
      .Method("SetInvulnerability", &PlayerDamageable::SetInvulnerability);
}

}  // namespace

void RegisterCombatTypes(engine::TypeRegistry& types) {
  RegisterAttackModels(types);
  RegisterDamageIntake(types);
}

}  // namespace Keldara
