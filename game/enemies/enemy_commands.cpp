/*
 * Lets the console bring, list, kill and inspect enemies. Each handler answers with one line of
 * JSON or with a failure that names the command. Those that take an id go through FindEnemy, which
 * accepts only active objects with an EnemyDamageable, and the listing and the kill both describe
 * an enemy through EnemyJson. RegisterEnemyCommands at the end ties names, usage and argument
 * counts to the handlers.
 */
#include "game/enemies/enemy_commands.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "engine/behavior/behavior_tree.h"
#include "engine/core/console_commands.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/enemies/enemy_health.h"
#include "game/enemies/enemy_spawning.h"
#include "game/enemies/status_effects.h"
#include "game/enemies/targets.h"

namespace Keldara {

namespace {

using engine::CommandReply;
using Json = nlohmann::json;

double Centimetres(float v) {
  // Rounds to two decimals, in double so that the float's own tail does not show in the JSON:
  // 3.14159 becomes 314.159, then 314, then 3.14.
  return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

Json PositionJson(const glm::vec3& p) {
  return Json::array({Centimetres(p.x), Centimetres(p.y), Centimetres(p.z)});
}

// The enemy named by a console id (its path, or its name below the enemies' root).
engine::GameObject* FindEnemy(engine::Engine& engine, const std::string& id) {
  engine::Scene* scene = engine.ActiveScene();
  if (!scene) return nullptr;
  // The id is tried as a full path first, so a path that matches wins over an enemy of the same
  // name under "Enemies".
  engine::GameObject* o = scene->Find(id);
  if (!o) o = scene->Find("Enemies/" + id);
  // A body kept switched off in the pool is no enemy of the world.
  return o && o->ActiveInHierarchy() && o->GetComponent<EnemyDamageable>() ? o : nullptr;
}

// The spells' effects on the enemy now ("burning", "frost", "stunned"); listed only when
// there are any.
Json EffectsJson(const engine::GameObject& enemy) {
  Json effects = Json::array();
  const auto* burn = enemy.GetComponent<BurnDamage>();
  const auto* frost = enemy.GetComponent<FrostSlowDown>();
  const auto* stun = enemy.GetComponent<Stun>();
  if (burn && burn->IsBurning()) effects.push_back("burning");
  if (frost && frost->IsRunning()) effects.push_back("frost");
  if (stun && stun->IsRunning()) effects.push_back("stunned");
  return effects;
}

// Works for an enemy that lacks some components: without them the kind and target are null, the
// health is 0 and the task is an empty string.
Json EnemyJson(engine::GameObject& enemy) {
  auto* health = enemy.GetComponent<EnemyHealth>();
  auto* target = enemy.GetComponent<TargetEnemy>();
  auto* tree = enemy.GetComponent<engine::behavior::BehaviorTree>();
  Json targetJson;
  // A tree not built yet is not asked for its variables; the target is then reported as null.
  if (engine::behavior::Tree* built = tree && tree->IsBuilt() ? tree->FindTree() : nullptr) {
    if (auto* v = built->Variables().Find<engine::Ref<engine::GameObject>>("TargetObject")) {
      if (engine::GameObject* t = v->Value().Get()) targetJson = t->Path();
    }
  }
  Json out{{"id", enemy.Path()},
           {"kind", target ? Json(engine::EnumName(target->targetID)) : Json()},
           {"health", health ? Centimetres(health->Health()) : 0.0},
           {"position", PositionJson(enemy.GetTransform().Position())},
           {"target", targetJson},
           {"task", tree ? tree->RunningTaskName() : std::string()}};
  if (Json effects = EffectsJson(enemy); !effects.empty()) out["effects"] = std::move(effects);
  return out;
}

CommandReply Spawn(engine::Engine& engine, const engine::ConsoleCommands::Args& args) {
  glm::vec3 p;
  // Parsing stops at the first bad number, so `p` may be half filled on failure and is used only
  // once all three have parsed.
  if (!engine::ParseNumber(args[1], p.x) || !engine::ParseNumber(args[2], p.y) ||
      !engine::ParseNumber(args[3], p.z)) {
    return CommandReply::Fail("spawn: X Y Z must be finite numbers");
  }
  // The limit itself is allowed: 100000 on an axis passes, 100001 is refused.
  if (std::abs(p.x) > 1e5F || std::abs(p.y) > 1e5F || std::abs(p.z) > 1e5F) {
    return CommandReply::Fail("spawn: the point is outside the world");
  }
  std::string error;
  engine::GameObject* enemy = BringEnemy(engine, args[0], p, error);
  if (!enemy) return CommandReply::Fail("spawn: " + error);
  return CommandReply::Line(Json{{"id", enemy->Path()}}.dump());
}

CommandReply List(engine::Engine& engine, const engine::ConsoleCommands::Args& args) {
  Json all = Json::array();
  // Named ones only, in the order named: a script follows a few among the island's many.
  if (!args.empty()) {
    for (const std::string& id : args) {
      engine::GameObject* enemy = FindEnemy(engine, id);
      // One unknown id fails the whole command, with no partial list. An id given twice is listed
      // twice.
      if (!enemy) return CommandReply::Fail("enemies: there is no enemy \"" + id + "\"");
      all.push_back(EnemyJson(*enemy));
    }
    return CommandReply::Line(all.dump());
  }
  if (engine::GameObject* root = EnemiesRoot(engine)) {
    // Only the root's direct children are walked. Bodies still lying there active are listed too,
    // with health 0.
    for (engine::GameObject* child : root->Children()) {
      if (child->ActiveInHierarchy() && child->GetComponent<EnemyDamageable>()) {
        all.push_back(EnemyJson(*child));
      }
    }
  }
  // Without an enemies' root this prints an empty array, not a failure.
  return CommandReply::Line(all.dump());
}

CommandReply Kill(engine::Engine& engine, const engine::ConsoleCommands::Args& args) {
  engine::GameObject* enemy = FindEnemy(engine, args[0]);
  if (!enemy) return CommandReply::Fail("kill: there is no enemy \"" + args[0] + "\"");
  auto* health = enemy->GetComponent<EnemyHealth>();
  // Not checked for null: FindEnemy returned this enemy because it has the component.
  auto* damageable = enemy->GetComponent<EnemyDamageable>();
  if (!health || health->IsEmpty())
    return CommandReply::Fail("kill: \"" + args[0] + "\" is dead already");
  // A blow from the world: no attacker, so no experience.
  damageable->DoDamage(DamageInfo(health->Health() + 1, {}, true));
  // Described after the blow, so the reply shows the state the death left behind.
  return CommandReply::Line(EnemyJson(*enemy).dump());
}

CommandReply TreeOf(engine::Engine& engine, const engine::ConsoleCommands::Args& args) {
  engine::GameObject* enemy = FindEnemy(engine, args[0]);
  if (!enemy) return CommandReply::Fail("tree: there is no enemy \"" + args[0] + "\"");
  auto* tree = enemy->GetComponent<engine::behavior::BehaviorTree>();
  if (!tree) return CommandReply::Fail("tree: \"" + args[0] + "\" has no behaviour tree");
  return CommandReply::Line(tree->Dump().dump());
}

}  // namespace

void RegisterEnemyCommands(engine::ConsoleCommands& commands) {
  // The two numbers are the fewest and the most arguments. The handlers index `args` without
  // checking its size, so these counts must cover every index they use.
  commands.Register("spawn", "spawn KIND X Y Z", 4, 4, Spawn);
  commands.Register("enemies", "enemies [ID...]", 0, 16, List);
  commands.Register("kill", "kill ID", 1, 1, Kill);
  commands.Register("tree", "tree ID", 1, 1, TreeOf);
}

}  // namespace Keldara
