/*
 * Plugs the enemies into the engine: it defines how some enemy content types convert to and from
 * JSON, and describes the module whose setup fills the shared registries. Setup first ties three
 * model names to members of the models holder, then runs the grouped type registrations, then
 * hands the view, task and command registries to functions declared in other headers. The type
 * helpers keep no state and work only through the registry passed to them. The strings they
 * register are a separate vocabulary from the C++ identifiers, so renaming a class or member here
 * leaves its registered name as it was.
 */
#include "game/enemies/enemies_module.h"

#include <nlohmann/json.hpp>

#include "engine/behavior/task_registry.h"
#include "engine/core/console_commands.h"
#include "engine/core/json_number.h"
#include "engine/core/type_registry.h"
#include "engine/physics/collider.h"
#include "game/enemies/ai_glue.h"
#include "game/enemies/enemy_attacks.h"
#include "game/enemies/enemy_bodies.h"
#include "game/enemies/enemy_commands.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_health_view.h"
#include "game/enemies/enemy_look.h"
#include "game/enemies/enemy_pool.h"
#include "game/enemies/enemy_spawning.h"
#include "game/enemies/enemy_tasks.h"
#include "game/enemies/status_effects.h"
#include "game/enemies/targets.h"
#include "game/framework/models_holder.h"
#include "game/framework/views.h"

namespace Keldara {

namespace Models {
// The WITH_DEFAULT form lets a key be absent: the member then takes its value from a
// default-constructed object, and extra keys pass unnoticed. These macros sit inside Models
// because nlohmann finds the conversion functions by argument-dependent lookup, in the namespace
// of the type itself.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GroupRelation, groupID, relation)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(GroupRelations, groupID, groupRelations)
}  // namespace Models
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(EnemySoundClip, id, clip)

float PlacementNumber(const nlohmann::json& j, const char* what) {
  // An empty result means the value could not be taken as a float; throwing here keeps it from
  // reaching a placement. `what` names the key, so a bad second coordinate reads "position:
  // expected a finite number" without its index.
  const auto v = engine::JsonNumberAs<float>(j);
  if (!v) throw std::runtime_error(std::string(what) + ": expected a finite number");
  return *v;
}

// {"kind": "Wolf", "position": [x, y, z], "patrolRadius": 12}
void from_json(const nlohmann::json& j, EnemyPlacement& out) {
  // Resetting first means a reused object keeps nothing from an earlier parse, and an absent
  // patrolRadius ends up at the struct's own default. After a throw further down, `out` may be
  // half filled, for example with kind set and position still at its default, so it must not be
  // used.
  out = {};
  if (!j.is_object()) throw std::runtime_error("expected {\"kind\", \"position\"}");
  // Rejecting unknown keys matters because patrolRadius is optional: without this loop,
  // "patrolradius" would be ignored and the enemy would quietly get the default radius.
  for (const auto& [key, value] : j.items()) {
    if (key != "kind" && key != "position" && key != "patrolRadius") {
      throw std::runtime_error("unknown key \"" + key + "\"");
    }
  }
  // Both kind and position are required; at() throws nlohmann's own exception when the key is
  // missing, which is not a std::runtime_error like the ones thrown by hand here.
  out.kind = j.at("kind").get<std::string>();
  const auto& p = j.at("position");
  // The size is checked before indexing, so [4, 0] is refused and p[2] below always exists.
  if (!p.is_array() || p.size() != 3) throw std::runtime_error("position: expected [x, y, z]");
  out.position = {PlacementNumber(p[0], "position"), PlacementNumber(p[1], "position"),
                  PlacementNumber(p[2], "position")};
  // The contains() test has to come first: operator[] on a const json object must not be given an
  // absent key.
  if (j.contains("patrolRadius"))
    out.patrolRadius = PlacementNumber(j["patrolRadius"], "patrolRadius");
}
void to_json(nlohmann::json& j, const EnemyPlacement& p) {
  // nlohmann reads a list of pairs that each start with a string as an object, while the three
  // bare numbers of position become an array. That gives the shape from_json accepts; patrolRadius
  // is written even when it equals the default.
  j = {{"kind", p.kind},
       {"position", {p.position.x, p.position.y, p.position.z}},
       {"patrolRadius", p.patrolRadius}};
}

namespace {

void RegisterTargetTypes(engine::TypeRegistry& types) {
  using Models::AITargetGroupsModel;
  using Models::TargetsModel;
  types.Register<TargetsModel>("TargetsModel").Property("ActiveCount", &TargetsModel::ActiveCount);
  // The registered string is spelled differently from the class, so a text search for one does not
  // find the other.
  types.Register<AITargetGroupsModel>("AITargetGoupsModel")
      .Field("allGroupsRelations", &AITargetGroupsModel::allGroupsRelations);
  types.Register<TargetEnemy>("TargetEnemy")
      .Field("targetID", &TargetEnemy::targetID)
      .Field("groupID", &TargetEnemy::groupID)
      .Field("targetOffsetY", &TargetEnemy::targetOffsetY);
  // Unlike TargetEnemy, whose offset is bound as a plain member, the player's offset goes through
  // a getter and setter pair.
  types.Register<TargetPlayer>("TargetPlayer")
      .Field("targetID", &TargetPlayer::targetID)
      .Field("groupID", &TargetPlayer::groupID)
      .Property("TargetOffsetAdjusment", &TargetPlayer::TargetOffsetAdjusment,
                &TargetPlayer::SetTargetOffsetAdjusment);
}

void RegisterBodyTypes(engine::TypeRegistry& types) {
  using Models::EnemiesModel;
  types.Register<EnemiesModel>("EnemiesModel").Property("Deaths", &EnemiesModel::Deaths);
  // fullHealth and FullHealth are two separate entries differing in case: the first is bound to
  // the data member, the second goes through FullHealth() and SetFullHealth(). IsFull and IsEmpty
  // are given a getter and no setter.
  types.Register<EnemyHealth>("EnemyHealth")
      .Field("fullHealth", &EnemyHealth::fullHealth)
      .Property("Health", &EnemyHealth::Health, &EnemyHealth::SetHealth)
      .Property("FullHealth", &EnemyHealth::FullHealth, &EnemyHealth::SetFullHealth)
      .Property("IsFull", &EnemyHealth::IsFull)
      .Property("IsEmpty", &EnemyHealth::IsEmpty)
      .Method("ResetHealth", &EnemyHealth::ResetHealth);
  types.Register<DamageMediator>("DamageMediator");
  types.Register<EnemyDamageable>("EnemyDamageable")
      .Field("armor", &EnemyDamageable::armor)
      .Field("outlineColor", &EnemyDamageable::outlineColor)
      .Property("Armor", &EnemyDamageable::Armor, &EnemyDamageable::SetArmor)
      .Method("SetMediatorsActive", &EnemyDamageable::SetMediatorsActive);
  types.Register<EnemyLoot>("EnemyLoot")
      .Field("lootTable", &EnemyLoot::lootTable)
      .Field("lootCollider", &EnemyLoot::lootCollider)
      .Property("Rolls", &EnemyLoot::Rolls);
  types.Register<EnemyExperience>("EnemyExperience")
      .Field("experience", &EnemyExperience::experience);
  types.Register<EnemyActivator>("EnemyActivator")
      .Method("Activate", &EnemyActivator::Activate)
      .Method("Deactivate", &EnemyActivator::Deactivate);
  types.Register<EnemyBody>("EnemyBody").Property("Dead", &EnemyBody::Dead);
  types.Register<EnemyPlacements>("EnemyPlacements").Field("enemies", &EnemyPlacements::enemies);
  types.Register<EnemyPool>("EnemyPool").Property("Taken", &EnemyPool::Taken);
  types.Register<EnemyBodiesSaver>("EnemyBodiesSaver")
      .Property("Restored", &EnemyBodiesSaver::Restored);
}

// Shared by the attacks that launch projectiles; T must have every member named below. The
// registration is returned rather than dropped so that a caller can chain entries only its own
// type has, as the archer does with projectileGravity.
template <typename T>
auto RegisterProjectileAttack(engine::TypeRegistry& types, std::string name) {
  return types.Register<T>(std::move(name))
      .Field("attack", &T::attack)
      .Field("projectileTemplate", &T::projectileTemplate)
      .Field("shootPoint", &T::shootPoint)
      .Field("projectileVelocity", &T::projectileVelocity)
      .Field("targetOffsetY", &T::targetOffsetY)
      .Field("impactLayers", &T::impactLayers)
      .Property("Strikes", &T::Strikes)
      .Method("AttackTarget", &T::AttackTarget);
}

void RegisterAttackTypes(engine::TypeRegistry& types) {
  types.Register<EnemySound>("EnemySound")
      .Field("enemySounds", &EnemySound::enemySounds)
      .Property("Played", &EnemySound::Played);
  types.Register<EnemyMeleeAttack>("EnemyMeleeAttack")
      .Field("attack", &EnemyMeleeAttack::attack)
      .Property("Strikes", &EnemyMeleeAttack::Strikes)
      .Method("AttackTarget", &EnemyMeleeAttack::AttackTarget);
  RegisterProjectileAttack<EnemyArcherAttack>(types, "EnemyArcherAttack")
      .Field("projectileGravity", &EnemyArcherAttack::projectileGravity);
  RegisterProjectileAttack<EnemyMagicAttack>(types, "EnemyMagicAttack");
  types.Register<EnemyRunSpeedModificator>("EnemyRunSpeedModificator")
      .Method("AddMultiplier", &EnemyRunSpeedModificator::AddMultiplier)
      .Method("RemoveMultiplier", &EnemyRunSpeedModificator::RemoveMultiplier)
      .Method("ResetRunSpeed", &EnemyRunSpeedModificator::ResetRunSpeed);
}

void RegisterEffectTypes(engine::TypeRegistry& types) {
  types.Register<ProjectileBurnEffect>("ProjectileBurnEffect")
      .Field("relativeDamagePerTick", &ProjectileBurnEffect::relativeDamagePerTick)
      .Field("tickTime", &ProjectileBurnEffect::tickTime)
      .Field("ticks", &ProjectileBurnEffect::ticks);
  types.Register<ProjectileFrostEffect>("ProjectileFrostEffect")
      .Field("moveSpeedMultiplier", &ProjectileFrostEffect::moveSpeedMultiplier)
      .Field("duration", &ProjectileFrostEffect::duration);
  types.Register<ProjectileStunEffect>("ProjectileStunEffect")
      .Field("duration", &ProjectileStunEffect::duration)
      .Field("stunChance", &ProjectileStunEffect::stunChance);
  // These three expose just a getter for whether the effect is active, while the projectile
  // effects above carry the tunable numbers.
  types.Register<BurnDamage>("BurnDamage").Property("IsBurning", &BurnDamage::IsBurning);
  types.Register<FrostSlowDown>("FrostSlowDown").Property("IsRunning", &FrostSlowDown::IsRunning);
  types.Register<Stun>("Stun").Property("IsRunning", &Stun::IsRunning);
}

void RegisterGlueTypes(engine::TypeRegistry& types) {
  types.Register<AgentMover>("AgentMover");
  types.Register<BehaviorTreeEvents>("BehaviorTreeEvents");
  // Only radius is registered; the squared radius the class keeps beside it (225 for the default
  // 15) is private and not reachable by name.
  types.Register<CallForHelp>("CallForHelp")
      .Field("radius", &CallForHelp::radius)
      .Property("Calls", &CallForHelp::Calls);
  types.Register<HitAnimation>("HitAnimation");
  types.Register<EnemyHealthViewController>("EnemyHealthViewController")
      .Field("pivot", &EnemyHealthViewController::pivot);
  types.Register<Views::EnemyHealthView>("EnemyHealthView")
      .Property("Fraction", &Views::EnemyHealthView::Fraction);
  types.Register<EnemyLook>("EnemyLook").Field("bobHeight", &EnemyLook::bobHeight);
  types.Register<MoveSpeedAnimation>("MoveSpeedAnimation")
      .Field("lerpSpeed", &MoveSpeedAnimation::lerpSpeed)
      .Property("Speed", &MoveSpeedAnimation::Speed);
}

}  // namespace

engine::Module EnemiesModule() {
  engine::Module module;
  module.name = "game/enemies";
  module.needs = {"engine/behavior",  "engine/navigation", "game/framework", "game/combat",
                  "game/progression", "game/world",        "game/items"};
  // Nothing is registered when the module is built, only when this function is called with the
  // registries. It captures nothing, so it stays valid after EnemiesModule() has returned.
  module.setup = [](engine::ModuleRegistries& registries) {
    auto& holder = registries.Get<ModelsHolderFields>();
    holder.Add("enemiesModel", &ModelsHolder::enemiesModel);
    holder.Add("targetsModel", &ModelsHolder::targetsModel);
    holder.Add("aiTargetGroupsModel", &ModelsHolder::aiTargetGroupsModel);
    auto& types = registries.Get<engine::TypeRegistry>();
    RegisterTargetTypes(types);
    RegisterBodyTypes(types);
    RegisterAttackTypes(types);
    RegisterEffectTypes(types);
    RegisterGlueTypes(types);
    RegisterEnemyViews(registries.Get<ViewsRegistry>());
    RegisterEnemyTasks(registries.Get<engine::behavior::TaskRegistry>());
    RegisterEnemyCommands(registries.Get<engine::ConsoleCommands>());
  };
  return module;
}

}  // namespace Keldara
