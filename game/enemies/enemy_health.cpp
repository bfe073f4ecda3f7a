/*
 * Carries an enemy through damage, death, loot and its return to life. A hit on a DamageMediator
 * reaches its EnemyDamageable, which applies armour and lowers EnemyHealth; the health's events
 * then drive the body state and clear old loot. OnDeathFrom follows with the killer, for loot and
 * experience. That order matters: loot is emptied on the health's death event and filled on
 * OnDeathFrom. Components subscribe when enabled and let go when disabled, so one body can go
 * through many lives.
 */
#include "game/enemies/enemy_health.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/animator.h"
#include "engine/behavior/behavior_tree.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "engine/core/scene.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/item_collection.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/visual/visual.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/targets.h"
#include "game/framework/models_holder.h"
#include "game/inventory/my_inventory.h"
#include "game/progression/leveling.h"
#include "game/world/interaction_cursors.h"
#include "game/world/loot.h"

namespace Keldara {

namespace {

// Appends the enabled components of type T at or below `object`, parents before children. It does
// not clear `out`; callers do that first.
template <typename T>
void CollectBelow(engine::GameObject& object, std::vector<T*>& out) {
  // Children are switched on after their parent, so their own switch is what counts here.
  object.ForEachComponent([&](engine::Component& component) {
    auto* c = dynamic_cast<T*>(&component);
    if (c && c->IsEnabled() && object.ActiveSelf()) out.push_back(c);
  });
  for (engine::GameObject* child : object.Children()) CollectBelow(*child, out);
}

// The first Loot interaction at or below `object` whose object carries a collider.
InteractionObject* FindLootInteraction(engine::GameObject& object) {
  // The collider must sit on the same object as the interaction, since EnemyLoot later takes it
  // from there and switches it.
  const bool hasCollider = object.GetComponent<engine::physics::Collider>() != nullptr;
  for (auto* interaction : object.GetComponents<InteractionObject>()) {
    if (hasCollider && interaction->GetInteractionObjectID() == InteractionObjectID::Loot)
      return interaction;
  }
  for (engine::GameObject* child : object.Children()) {
    if (InteractionObject* found = FindLootInteraction(*child)) return found;
  }
  return nullptr;
}

}  // namespace

// ---- EnemyHealth ----

void EnemyHealth::OnCreated() {
  // A negative health is replaced by the full value. Zero is kept, so an enemy can start out dead.
  if (health < 0) health = fullHealth;
}

void EnemyHealth::SetHealth(float value) {
  if (!std::isfinite(value)) {
    GetEngine().GetLog().Warning("EnemyHealth on \"" + Object().Path() + "\": refused the health " +
                                 engine::ShortestFloat(value) + "; kept " +
                                 engine::ShortestFloat(health));
    return;
  }
  // With a fullHealth of 50, 80 becomes 50 and -3 becomes 0. The inner max keeps the upper bound
  // from falling below the lower one, which std::clamp does not allow.
  const float v = std::clamp(value, 0.0F, std::max(fullHealth, 0.0F));
  // No change, no events: setting a dead enemy to 0 again does not announce a second death.
  if (v == health) return;
  const float old = health;
  // Stored before any event, so listeners that read the health see the new value.
  health = v;
  onChanged.Invoke();
  // All listeners run before SetHealth returns; DoDamage relies on that for the order of its own
  // events.
  if (health == 0) {
    onDeath.Invoke();
    onDeathEvent.Invoke();
  } else if (old == 0) {
    onResurectEvent.Invoke();
  }
}

// ---- DamageMediator ----

void DamageMediator::SetActive(bool active) {
  for (auto* collider : Object().GetComponents<engine::physics::Collider>()) {
    collider->SetEnabled(active);
  }
  // Only switching off is announced; switching on just enables the colliders.
  if (!active) onDeactivate.Invoke(this);
}

int DamageMediator::GetColor() {
  const EnemyDamageable* enemy = owner.Get();
  return enemy ? enemy->outlineColor : 0;
}

const std::vector<engine::Visual*>& DamageMediator::GetRenderers() {
  EnemyDamageable* enemy = owner.Get();
  // The result is a reference, so the empty case needs a member that outlives the call.
  return enemy ? enemy->GetRenderers() : noRenderers;
}

void DamageMediator::SetOwner(EnemyDamageable* enemy) {
  if (!enemy) onDeactivate.Invoke(this);  // while the renderers are still known
  // Held as a handle, so a mediator that outlasts its enemy gets null from Get and not a stale
  // pointer.
  owner = enemy ? enemy->Handle<EnemyDamageable>() : engine::Ref<EnemyDamageable>();
}

// ---- EnemyDamageable ----

EnemyDamageable::EnemyDamageable() {
  ReceiveSteps(engine::kPhysicsStep);
}

void EnemyDamageable::OnCreated() {
  enemyHealth = Object().GetComponent<EnemyHealth>();
  // Health beside this component wins over one further down. With neither, DoDamage ignores every
  // hit.
  if (!enemyHealth) enemyHealth = FindBelow<EnemyHealth>(Object());
  enemyTarget = FindTarget(Object());
  enemySound = FindBelow<EnemySound>(Object());
}

void EnemyDamageable::OnEnabled() {
  if (!enemyTarget) enemyTarget = FindTarget(Object());
  // Both lists and the subscriptions are rebuilt from scratch: children may have changed, and a
  // leftover subscription would count a hit twice.
  damageMediators.clear();
  CollectBelow(Object(), damageMediators);
  renderers.clear();
  CollectBelow(Object(), renderers);
  mediatorHits.Clear();
  for (DamageMediator* m : damageMediators) {
    m->SetOwner(this);
    mediatorHits +=
        m->OnTakeDamage.Subscribe([this](const DamageInfo& info) { OnMediatorTakeDamage(info); });
  }
}

void EnemyDamageable::OnDisabled() {
  mediatorHits.Clear();
  // Looked up afresh: a body being destroyed has let go of its children already.
  leaving.clear();
  CollectBelow(Object(), leaving);
  // Each mediator announces its deactivation here while its owner can still be asked for the
  // renderers.
  for (DamageMediator* m : leaving) m->SetOwner(nullptr);
  onDeactivate.Invoke(this);
}

void EnemyDamageable::SetMediatorsActive(bool active) {
  for (DamageMediator* m : damageMediators) m->SetActive(active);
}

void EnemyDamageable::OnMediatorTakeDamage(const DamageInfo& info) {
  // A blow that touches several mediators counts once: the first sets the flag and the others are
  // dropped while it is set. Direct calls to DoDamage do not look at it.
  if (damageTaken) return;
  damageTaken = true;
  DoDamage(info);
}

void EnemyDamageable::DoDamage(const DamageInfo& info) {
  if (!enemyHealth) return;
  const float before = enemyHealth->Health();
  // The dead take no more hits, so a late blow cannot pay out loot or experience again.
  if (before <= 0) return;
  if (!std::isfinite(info.damage)) {
    GetEngine().GetLog().Warning("EnemyDamageable on \"" + Object().Path() +
                                 "\": ignored a hit of " + engine::ShortestFloat(info.damage) +
                                 " damage");
    return;
  }
  float damage = info.damage;
  if (!info.ignorArmor) {
    // The shared armour model decides if there is one; otherwise ReduceByArmor does it with the
    // default minimum damage.
    const auto* armorModel = ModelsHolder::Get(&ModelsHolder::armorModel);
    damage = armorModel ? armorModel->CalculateDamage(damage, armor)
                        : ReduceByArmor(damage, armor, Models::ArmorModel::kDefaultMinDamage);
  }
  // Neither a negative hit nor a negative armour heals.
  damage = std::isfinite(damage) ? std::max(damage, 0.0F) : 0.0F;
  // The attacker may be gone since it struck: read it once, as a pointer that may be null.
  Target* from = info.FromTarget();
  // Runs the health's death listeners at once, before OnDeathFrom below. EnemyLoot empties the
  // body in the first and fills it in the second; swapped, fresh loot would be thrown away.
  enemyHealth->SetHealth(before - damage);
  // Reports the damage after armour but not capped by what was left: a hit of 25 on 10 health
  // reports 25.
  OnTakeDamage.Invoke(damage, from);
  if (enemyHealth->Health() == 0) {
    OnDeathFrom.Invoke(from);
    if (auto* enemies = ModelsHolder::Get(&ModelsHolder::enemiesModel)) {
      enemies->EnemyDeathFrom(enemyTarget, from);
    }
    // Leaves before the sound below: a killing blow plays no TakeHit.
    return;
  }
  if (!enemySound) enemySound = FindBelow<EnemySound>(Object());
  if (enemySound) enemySound->PlaySound(EnemySoundID::TakeHit);
}

// ---- EnemyLoot ----

void EnemyLoot::FindLootCollider() {
  if (searched) return;
  // Set before the result is known, so a body without a loot collider is searched once only.
  searched = true;
  if (lootCollider) return;
  // Starts at the children: an interaction on the body's own object is not considered.
  for (engine::GameObject* child : Object().Children()) {
    InteractionObject* interaction = FindLootInteraction(*child);
    if (!interaction) continue;
    // Not null, as FindLootInteraction accepts only objects that have a collider.
    lootCollider = interaction->Object().GetComponent<engine::physics::Collider>();
    // The body is what lights up, not the bare collider's object.
    if (!interaction->rendersHolderObject) interaction->rendersHolderObject = &Object();
    return;
  }
}

void EnemyLoot::OnEnabled() {
  FindLootCollider();
  collection_.Reset();
  auto* health = Object().GetComponent<EnemyHealth>();
  auto* damageable = Object().GetComponent<EnemyDamageable>();
  if (!health || !damageable) {
    GetEngine().GetLog().Warning("EnemyLoot on \"" + Object().Path() + "\": there is no " +
                                 (health ? "EnemyDamageable" : "EnemyHealth") + " beside it");
    return;
  }
  // Stale contents go at every death; only a kill by the player fills the body again.
  death_ = health->OnDeath().Subscribe([this] { Empty(); });
  deathFrom_ = damageable->OnDeathFrom.Subscribe([this](Target* from) { OnDeathFrom(from); });
  // A body that lives again (taken from the pool) carries nothing of its last death.
  resurrect_ = health->onResurectEvent.Subscribe([this] { Empty(); });
  // Switched on again while dead (a save, a spawner's pool): still lootable while it holds
  // anything.
  engine::inventory::Inventory* inventory = FindInventory(Object());
  if (health->IsEmpty() && inventory && inventory->MainCollection().StackCount() > 0) {
    collection_ =
        inventory->MainCollection().OnUpdate().Subscribe([this] { OnCollectionUpdated(); });
  }
  // Brings the collider in line with the present state: open on a dead body with items, shut
  // otherwise.
  UpdateLootCollider();
}

void EnemyLoot::OnDisabled() {
  death_.Reset();
  deathFrom_.Reset();
  resurrect_.Reset();
  collection_.Reset();
}

void EnemyLoot::Empty() {
  // Stops listening first, so that RemoveAll does not call back into OnCollectionUpdated.
  collection_.Reset();
  if (engine::inventory::Inventory* inventory = FindInventory(Object())) {
    inventory->MainCollection().RemoveAll();
  }
  if (lootCollider) lootCollider->SetEnabled(false);
}

void EnemyLoot::OnDeathFrom(Target* from) {
  // A death without an attacker, or by anyone but the player, leaves the body empty, as the death
  // event has just cleared it.
  if (!from || !from->IsPlayer()) return;
  engine::inventory::Inventory* inventory = FindInventory(Object());
  if (!inventory) {
    GetEngine().GetLog().Warning("EnemyLoot on \"" + Object().Name() +
                                 "\": the body has no inventory");
    return;
  }
  engine::inventory::ItemCollection& main = inventory->MainCollection();
  main.RemoveAll();
  const auto* tables = GetEngine().GetServices().Find<const LootTables>();
  const RandomLootSettings* settings = tables ? tables->Find(lootTable) : nullptr;
  // An unknown table is only logged; HoldLoot then finds no stacks and the collider stays shut.
  if (!settings) {
    GetEngine().GetLog().Warning("EnemyLoot on \"" + Object().Name() + "\": no loot table \"" +
                                 lootTable + "\"");
  } else {
    ++rolls;
    for (const auto& entry : settings->GetRandomLoot(GetEngine().GetRandom())) {
      main.AddItem(*entry.definition, entry.amount);
    }
  }
  // Watching starts once the items are in, so filling the body does not trigger an update for each
  // one.
  HoldLoot();
}

void EnemyLoot::HoldLoot() {
  engine::inventory::Inventory* inventory = FindInventory(Object());
  if (!inventory) return;
  // Assigning replaces the previous subscription. EnemyBodiesSaver calls this method too, after it
  // has refilled a body.
  collection_ = inventory->MainCollection().OnUpdate().Subscribe([this] { OnCollectionUpdated(); });
  UpdateLootCollider();
}

void EnemyLoot::OnCollectionUpdated() {
  UpdateLootCollider();
  engine::inventory::Inventory* inventory = FindInventory(Object());
  // While a stack remains, watching goes on. After the last one is taken the collider is already
  // off and the subscription is dropped.
  if (inventory && inventory->MainCollection().StackCount() > 0) return;
  collection_.Reset();
}

void EnemyLoot::UpdateLootCollider() {
  if (!lootCollider) return;
  const auto* health = Object().GetComponent<EnemyHealth>();
  const engine::inventory::Inventory* inventory = FindInventory(Object());
  lootCollider->SetEnabled(health && health->IsEmpty() && inventory &&
                           inventory->MainCollection().StackCount() > 0);
}

// ---- EnemyExperience ----

void EnemyExperience::OnEnabled() {
  auto* damageable = Object().GetComponent<EnemyDamageable>();
  if (!damageable) return;
  death_ = damageable->OnDeathFrom.Subscribe([this](Target* from) {
    // Experience is paid for the player's kills only; a console kill has no attacker and pays
    // nothing.
    if (!from || !from->IsPlayer()) return;
    if (auto* leveling = ModelsHolder::Get(&ModelsHolder::levelingModel)) {
      leveling->AddExperience(experience);
    }
  });
}

// ---- EnemyActivator ----

engine::navigation::NavMeshAgent* EnemyActivator::NavMeshAgent() const {
  return Object().GetComponent<engine::navigation::NavMeshAgent>();
}
engine::behavior::BehaviorTree* EnemyActivator::BehaviorTree() const {
  return Object().GetComponent<engine::behavior::BehaviorTree>();
}
EnemyHealth* EnemyActivator::Health() const {
  return Object().GetComponent<EnemyHealth>();
}
engine::animation::Animator* EnemyActivator::GetAnimator() const {
  return FindBelow<engine::animation::Animator>(Object());
}

void EnemyActivator::Activate() {
  // The agent comes on before the tree, and Deactivate goes the other way round, so neither method
  // leaves the tree enabled over a disabled agent.
  if (auto* agent = NavMeshAgent()) agent->SetEnabled(true);
  if (auto* tree = BehaviorTree()) tree->SetEnabled(true);
  if (auto* health = Health()) health->ResetHealth();
}

void EnemyActivator::Deactivate() {
  if (auto* tree = BehaviorTree()) {
    tree->SetEnabled(false);
    // The next life starts without the last one's target, flight point or stun.
    if (engine::behavior::Tree* built = tree->FindTree()) built->ResetVariables();
  }
  if (auto* agent = NavMeshAgent()) agent->SetEnabled(false);
  if (auto* animator = GetAnimator()) {
    animator->Rebind();
    animator->Advance(0);
  }
}

// ---- EnemyBody ----

void EnemyBody::OnEnabled() {
  // Enabling again must not leave two sets of handlers behind.
  subscriptions.Clear();
  auto* health = Object().GetComponent<EnemyHealth>();
  auto* damageable = Object().GetComponent<EnemyDamageable>();
  // Read from the health, since a death or a return to life while this component was disabled went
  // unheard.
  dead = health && health->IsEmpty();
  if (damageable) {
    // Any reported hit restarts the clock, even one that armour reduced to 0.
    subscriptions +=
        damageable->OnTakeDamage.Subscribe([this](float, Target*) { hitAt = GetTime().time; });
  }
  if (!health) return;
  subscriptions += health->onDeathEvent.Subscribe([this, damageable] {
    dead = true;
    diedAt = GetTime().time;
    // Switches off the mediators' colliders, so the corpse stops registering hits; coming back to
    // life switches them on again.
    if (damageable) damageable->SetMediatorsActive(false);
    if (auto* agent = Object().GetComponent<engine::navigation::NavMeshAgent>()) {
      // The path is dropped as well as the movement stopped, so a revived enemy does not walk on
      // toward its old goal.
      agent->ResetPath();
      agent->SetStopped(true);
    }
  });
  subscriptions += health->onResurectEvent.Subscribe([this, damageable] {
    dead = false;
    if (damageable) damageable->SetMediatorsActive(true);
    if (auto* agent = Object().GetComponent<engine::navigation::NavMeshAgent>()) {
      agent->SetStopped(false);
    }
  });
}

void EnemyBody::OnDisabled() {
  subscriptions.Clear();
}

float EnemyBody::SinceHit() const {
  // Seconds since the last hit: struck at 10 and asked at 12.5 gives 2.5.
  return static_cast<float>(GetTime().time - hitAt);
}
float EnemyBody::SinceDeath() const {
  return static_cast<float>(GetTime().time - diedAt);
}

}  // namespace Keldara
