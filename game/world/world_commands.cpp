/*
 * Answers the console command "world" with one line of JSON describing the current state of the
 * world. The handler checks that a scene is running and passes the engine to the summary function,
 * which takes object counts from the world objects model and then searches the active scene for
 * debris and spawners. Spawners are tallied by kind, and those still waiting are also listed
 * singly with their remaining time.
 */
#include "game/world/world_commands.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/framework/models_holder.h"
#include "game/framework/world_objects.h"
#include "game/world/debris.h"
#include "game/world/mining.h"
#include "game/world/spawners.h"

namespace Keldara {

// With no model the object counts stay at zero, and with no active scene the other groups stay
// empty, so the result always has the same four top-level keys.
std::string WorldSummary(engine::Engine& engine) {
  nlohmann::json objects = {{"total", 0}, {"byKind", nlohmann::json::object()}, {"postfix", 0}};
  if (const auto* model = ModelsHolder::Get(&ModelsHolder::worldObjectsModel)) {
    objects["total"] = model->ActiveCount();
    objects["postfix"] = model->SaveKeyPostfix();
    for (const auto& [id, list] : model->ActiveWorldObjects()) {
      if (!list.empty()) objects["byKind"][engine::EnumName(id)] = list.size();
    }
  }
  std::map<std::string, std::map<std::string, int>> counts;
  nlohmann::json timers = nlohmann::json::array();
  nlohmann::json debris = nlohmann::json::array();
  if (engine::Scene* scene = engine.ActiveScene()) {
    for (const PartsSpawner* s : scene->FindComponents<PartsSpawner>(true)) {
      if (const engine::GameObject* part = s->Parts()) debris.push_back(part->Path());
    }
    for (const DestroyedObjectParts* s : scene->FindComponents<DestroyedObjectParts>(true)) {
      for (const engine::GameObject* part : s->Parts()) debris.push_back(part->Path());
    }
    for (const Spawner* s : scene->FindComponents<Spawner>(true)) {
      auto& kind = counts[s->KindName()];
      // Adding zero creates the key, so a kind with three waiting spawners and none out still
      // reports "out": 0.
      kind["out"] += 0;
      kind["waiting"] += 0;
      ++kind[s->IsWaiting() ? "waiting" : "out"];
      if (const auto* node = dynamic_cast<const MineableResources*>(s)) {
        kind["depleted"] += 0;
        kind["partlyMined"] += 0;
        // These counts are separate from out and waiting. With a start amount of 5, a node at 2 is
        // partly mined, one at 0 is depleted, and one at 5 adds to neither.
        if (node->Amaunt() <= 0) ++kind["depleted"];
        if (node->Amaunt() > 0 && node->Amaunt() < float(node->startAmaunt)) ++kind["partlyMined"];
      }
      if (s->IsWaiting()) {
        // Seconds are rounded to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
        timers.push_back({{"kind", s->KindName()},
                          {"object", s->Object().Path()},
                          {"secondsLeft", std::round(s->SecondsLeft() * 10) / 10}});
      }
    }
  }
  return nlohmann::json({{"worldObjects", objects},
                         {"spawners", counts},
                         {"timers", timers},
                         {"debris", debris}})
      .dump();
}

void RegisterWorldCommands(engine::ConsoleCommands& commands) {
  commands.Register("world", "world", 0, 0, [](engine::Engine& engine, const auto&) {
    if (!engine.ActiveScene()) return engine::CommandReply::Fail("the main scene is not running");
    return engine::CommandReply::Line(WorldSummary(engine));
  });
}

}  // namespace Keldara
