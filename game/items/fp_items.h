#pragma once
// The items in the player's hand. The character plays the held item's use animation and, at
// its moment of impact, raises "OnAnimatorItemUse" on the player's event bus; one small
// component on each held item turns that moment into the game's effect: melee weapons hit
// what the player aims at within their reach, tools also mine a node of their kind, bows
// and projectile runes fire a projectile carrying the player's damage, healing runes heal.
// Each effective use is reported to the wear model once (see equipment_damage.h).

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/combat/damage.h"
#include "game/framework/tool_target.h"

namespace engine::character {
class CharacterEvents;
class CharacterItem;
}  // namespace engine::character

namespace engine::inventory {
class Item;
class ItemDefinition;
}  // namespace engine::inventory

namespace engine::physics {
class Collider;
}

namespace Keldara {

class Projectile;

class FPItemBase : public engine::Component {
 public:
  engine::character::CharacterItem* item = nullptr;  // null: the held item on this object

  engine::character::CharacterItem* GetItem() const;
  // The inventory's definition of the held item (null when the content has none by the
  // item's name).
  const engine::inventory::ItemDefinition* Definition() const { return definition; }
  // The moment of impact of the use animation.
  virtual void OnItemUsed() = 0;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

  // Reads the item's figures from its definition's default item (definition and category
  // lookup); a missing attribute leaves the figure at 0.
  virtual void ReadAttributes(const engine::inventory::Item& defaultItem) { (void)defaultItem; }
  // Further events of the bus the item answers.
  virtual void SubscribeMore(engine::character::CharacterEvents& bus) { (void)bus; }
  void Listen(engine::Subscription subscription) { subscriptions += std::move(subscription); }

  // Tells the wear model about one effective use.
  void ReportUse() const;
  // The player's damage for `base` of `type`, bonuses and critical roll included; no damage
  // while nothing can calculate it.
  static float PlayerDamage(float base, AttackType type);
  static float ReadFloat(const engine::inventory::Item& item, std::string_view name);

 private:
  void ReadDefinition();

  const engine::inventory::ItemDefinition* definition = nullptr;
  engine::Subscriptions subscriptions;
};

class FPMeleeWeapon : public FPItemBase {
 public:
  std::string hitSound;    // clip played at the player on every swing that reaches something
  float weaponAttack = 0;  // from "Attack"
  float range = 0;         // metres, from "Range"

  float WeaponAttack() const { return weaponAttack; }
  float Range() const { return range; }
  void OnItemUsed() override;

 protected:
  void ReadAttributes(const engine::inventory::Item& defaultItem) override;
  // The swing itself: the collider aimed at within reach (null for none), after its
  // damageable took the hit and the sound played.
  engine::physics::Collider* MeleeHit() const;

 private:
  void PlayHitSound() const;
};

class FPTool : public FPMeleeWeapon {
 public:
  ToolType toolType = ToolType::Pickaxe;
  float mineRate = 0;  // from "MineRate"

  ToolType GetToolType() const { return toolType; }
  float MineRate() const { return mineRate; }
  void OnItemUsed() override;

 protected:
  void ReadAttributes(const engine::inventory::Item& defaultItem) override;
};

// What the projectile items share: a projectile of `projectileTemplate` leaves the eye along
// the view at the moment of impact, and the use is reported once, when the projectile it
// fired reports that it started (one use per shot: the animation's moment does not wear the
// item a second time).
class FPProjectileItem : public FPItemBase {
 public:
  std::string projectileTemplate;
  float launchSpeed = 30;      // metres per second
  float launchForward = 0.6F;  // metres ahead of the eye where it appears
  float weaponAttack = 0;      // from "Attack"

  void OnItemUsed() override;
  float WeaponAttack() const { return weaponAttack; }
  int Shots() const { return shots; }

 protected:
  FPProjectileItem(std::string templateName, std::string_view initializedEvent, AttackType type)
      : projectileTemplate(std::move(templateName)), event(initializedEvent), attackType(type) {}

  void ReadAttributes(const engine::inventory::Item& defaultItem) override;
  void SubscribeMore(engine::character::CharacterEvents& bus) override;
  // Whether a shot may leave now, and what a shot that left costs (the bow's arrow): an
  // arrow is only taken once its projectile is on its way.
  virtual bool HasAmmunition() { return true; }
  virtual void SpendAmmunition() {}
  void OnProjectileInitialized(Projectile* projectile);

 private:
  std::string_view event;
  AttackType attackType;
  int shots = 0;
};

class FPBow : public FPProjectileItem {
 public:
  std::string arrowDefinition = "Arrow";  // one is taken from the main collection per shot

  FPBow() : FPProjectileItem("Arrow", "ArrowProjectileInitialized", AttackType::Range) {}

 protected:
  bool HasAmmunition() override;
  void SpendAmmunition() override;

 private:
  const engine::inventory::ItemDefinition* Arrow() const;
};

class FPProjectileRune : public FPProjectileItem {
 public:
  FPProjectileRune()
      : FPProjectileItem("MagicBolt", "MagicProjectileInitialized", AttackType::Magic) {
    launchSpeed = 22;
  }
};

class FPHealRune : public FPItemBase {
 public:
  float healAmount = 50;

  void OnItemUsed() override;
};

}  // namespace Keldara
