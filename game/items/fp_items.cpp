/*
 * Turns a used item's event into hits, mined nodes, shots or healing. On enabling, an item copies
 * its figures from its definition's default item, then subscribes to the character's event bus;
 * disabling drops the subscriptions. Melee weapons and tools act on the collider held by the
 * raycast model, while projectile items launch first and set the damage when the projectile's own
 * event arrives. Models are looked up through ModelsHolder at each use, not kept.
 */
#include "game/items/fp_items.h"

#include "game/combat/target.h"

#include "engine/character/character_audio.h"
#include "engine/character/character_events.h"
#include "engine/character/first_person_camera.h"
#include "engine/character/held_items.h"
#include "engine/core/engine.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/localization/localization.h"
#include "engine/physics/collider.h"
#include "game/combat/attack_damage.h"
#include "game/framework/health.h"
#include "game/framework/messages_model.h"
#include "game/framework/models_holder.h"
#include "game/inventory/item_names.h"
#include "game/inventory/my_inventory.h"
#include "game/items/equipment_damage.h"
#include "game/items/projectile.h"
#include "game/survival/vital_stats.h"
#include "game/world/aiming.h"

namespace Keldara {

namespace inv = engine::inventory;
namespace character = engine::character;

namespace {

// The component of interface T on the object or the nearest above it.
template <typename T>
T* FindOnObjectOrAbove(engine::GameObject& object) {
  // Starting at the object itself and climbing lets a collider on a child find the component on
  // its parent. An inactive or disabled component does not end the search, which goes on upwards.
  for (engine::GameObject* o = &object; o; o = o->Parent()) {
    T* found = nullptr;
    // The callback cannot stop the loop, so the test of found keeps the first match from being
    // overwritten.
    o->ForEachComponent([&found](engine::Component& c) {
      if (!found && c.IsActiveAndEnabled()) found = dynamic_cast<T*>(&c);
    });
    if (found) return found;
  }
  return nullptr;
}

// What the player aims at within `reach`, or null.
engine::physics::Collider* AimedWithin(float reach) {
  const Models::RaycastModel* aim = ModelsHolder::Get(&ModelsHolder::raycastModel);
  // The reach is inclusive: with a reach of 2.5, a hit at 2.5 counts and one at 2.6 gives null.
  if (!aim || !aim->HasHitObject() || aim->HitDistance() > reach) return nullptr;
  return aim->HitCollider();
}

}  // namespace

// ---- FPItemBase ----

character::CharacterItem* FPItemBase::GetItem() const {
  return item ? item : Object().GetComponent<character::CharacterItem>();
}

void FPItemBase::ReadDefinition() {
  // Cleared first, so a failed lookup on a later enabling does not leave the earlier definition
  // behind.
  definition = nullptr;
  const character::CharacterItem* held = GetItem();
  const auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  if (!held || !registry) return;
  definition = registry->FindDefinition(held->ItemDefinition());
  if (!definition) {
    GetEngine().GetLog().Warning(Object().Path() + ": there is no item definition \"" +
                                 held->ItemDefinition() + "\"");
    return;
  }
  ReadAttributes(*definition->DefaultItem());
}

// The figures are read before subscribing, so the first use event already finds them. Without a
// bus the item stays enabled but answers no use.
void FPItemBase::OnEnabled() {
  ReadDefinition();
  character::CharacterEvents* bus = character::CharacterEvents::Of(Object());
  if (!bus) {
    GetEngine().GetLog().Warning(Object().Path() + ": no character event bus above the item");
    return;
  }
  Listen(bus->Subscribe(character::kItemUseEvent, engine::Action<>([this] { OnItemUsed(); })));
  SubscribeMore(*bus);
}

void FPItemBase::OnDisabled() {
  // The callbacks capture this. Left in place, they would still fire for a disabled item, and
  // enabling it again would add a second set, so one use would act twice.
  subscriptions.Clear();
}

void FPItemBase::ReportUse() const {
  if (auto* wear = ModelsHolder::Get(&ModelsHolder::equipmentDamageModel))
    wear->FPItemUsed(definition);
}

// A result of 0 does not cancel a hit: the target still gets its DoDamage and the use is still
// reported.
float FPItemBase::PlayerDamage(float base, AttackType type) {
  const auto* model = ModelsHolder::Get(&ModelsHolder::playerAttackDamageModel);
  return model ? model->CalculateDamage(base, type).damage : 0;
}

float FPItemBase::ReadFloat(const inv::Item& item, std::string_view name) {
  return item.GetFloat(name).value_or(0);
}

// ---- FPMeleeWeapon ----

void FPMeleeWeapon::ReadAttributes(const inv::Item& defaultItem) {
  weaponAttack = ReadFloat(defaultItem, ItemAttributes::Attack);
  range = ReadFloat(defaultItem, ItemAttributes::Range);
}

engine::physics::Collider* FPMeleeWeapon::MeleeHit() const {
  engine::physics::Collider* aimed = AimedWithin(range);
  if (!aimed) return nullptr;
  IDamageable* target = FindOnObjectOrAbove<IDamageable>(aimed->Object());
  // A dead body is there to be looted: a blow on it is no hit and wears nothing.
  const IHealth* health = target ? FindOnObjectOrAbove<IHealth>(aimed->Object()) : nullptr;
  // A target with no IHealth on or above the collider's object counts as alive.
  if (target && !(health && health->IsEmpty())) {
    target->DoDamage(
        DamageInfo(PlayerDamage(weaponAttack, AttackType::Melee), TargetRef(FindTarget(Object()))));
    ReportUse();
  }
  // Also reached for a wall or a dead body, so those sound like a hit too.
  PlayHitSound();
  return aimed;
}

void FPMeleeWeapon::OnItemUsed() {
  MeleeHit();
}

void FPMeleeWeapon::PlayHitSound() const {
  if (hitSound.empty()) return;
  const engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  auto* audio = player ? player->GetComponent<character::CharacterAudio>() : nullptr;
  if (audio) audio->Play(hitSound);
}

// ---- FPTool ----

void FPTool::ReadAttributes(const inv::Item& defaultItem) {
  FPMeleeWeapon::ReadAttributes(defaultItem);
  mineRate = ReadFloat(defaultItem, ItemAttributes::MineRate);
}

void FPTool::OnItemUsed() {
  MeleeHit();
  // Asked again: the blow may have changed what is aimed at.
  engine::physics::Collider* aimed = AimedWithin(range);
  if (!aimed) return;
  IToolTarget* node = FindOnObjectOrAbove<IToolTarget>(aimed->Object());
  if (!node || node->GetToolType() != toolType) return;
  // Needs no null check: AimedWithin has just returned a collider read from this same model.
  const Models::RaycastModel* aim = ModelsHolder::Get(&ModelsHolder::raycastModel);
  // A blow that mined nothing (no mine rate, an empty node) wears nothing.
  if (node->ToolUse(mineRate, aim->HitPoint())) ReportUse();
}

// ---- FPProjectileItem ----

void FPProjectileItem::ReadAttributes(const inv::Item& defaultItem) {
  weaponAttack = ReadFloat(defaultItem, ItemAttributes::Attack);
}

void FPProjectileItem::SubscribeMore(character::CharacterEvents& bus) {
  Listen(bus.Subscribe(event, engine::Action<Projectile*>([this](Projectile* projectile) {
                         OnProjectileInitialized(projectile);
                       })));
}

void FPProjectileItem::OnItemUsed() {
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  const auto* eye = Object().GetComponentInParent<character::FirstPersonCamera>();
  const engine::Transform& from = eye ? eye->Object().GetTransform() : GetTransform();
  if (!HasAmmunition()) return;
  const glm::vec3 forward = from.Forward();
  // With the default figures, an eye at (0, 1.7, 0) looking along (0, 0, 1) gives a start at (0,
  // 1.7, 0.6) and a velocity of (0, 0, 30).
  if (LaunchProjectile(Object().GetScene(), projectileTemplate, player ? player : &Object(),
                       from.Position() + forward * launchForward, forward * launchSpeed)) {
    SpendAmmunition();
  }
}

// Works out the damage once for each projectile, so every shot gets its own critical roll.
void FPProjectileItem::OnProjectileInitialized(Projectile* projectile) {
  if (!projectile) return;
  projectile->SetDamage(
      DamageInfo(PlayerDamage(weaponAttack, attackType), TargetRef(FindTarget(Object()))));
  ++shots;
  ReportUse();
}

// ---- FPBow ----

const inv::ItemDefinition* FPBow::Arrow() const {
  const auto* registry = GetEngine().GetServices().Find<inv::InventoryRegistry>();
  return registry ? registry->FindDefinition(arrowDefinition) : nullptr;
}

// More than a query: a refusal also shows the red message. Arrows outside the main collection do
// not count, and a missing inventory or an unknown arrow name is refused in the same way.
bool FPBow::HasAmmunition() {
  inv::Inventory* inventory = FindPlayerInventory();
  const inv::ItemDefinition* arrow = Arrow();
  if (inventory && arrow && inventory->MainCollection().HasDefinition(1, *arrow)) return true;
  if (auto* messages = ModelsHolder::Get(&ModelsHolder::messageViewModel)) {
    auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
    messages->ShowMessage(localization
                              ? localization->GetLocalizedString("UI Table", "Key_No_Arrows")
                              : std::string("You have no arrows."),
                          MessageColor::Red);
  }
  return false;
}

void FPBow::SpendAmmunition() {
  inv::Inventory* inventory = FindPlayerInventory();
  const inv::ItemDefinition* arrow = Arrow();
  if (inventory && arrow) inventory->MainCollection().RemoveItem(*arrow, 1);
}

// ---- FPHealRune ----

void FPHealRune::OnItemUsed() {
  // Reported at full health too. Nothing caps the sum here: at 80 health with the default 50,
  // SetHealth is handed 130.
  ReportUse();
  if (auto* health = ModelsHolder::Get(&ModelsHolder::playerHealthModel))
    health->SetHealth(health->Health() + healAmount);
}

}  // namespace Keldara
