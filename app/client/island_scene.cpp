#include "app/client/island_scene.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/visual/sky.h"
#include "engine/visual/surfaces.h"
#include "engine/visual/visual.h"

namespace Keldara::Client {

namespace {

// What the showcase puts out, in two arcs in front of a viewer standing at its centre: the
// small things near, the large ones further out.
constexpr const char* kShowcaseNear[] = {"chest",  "pickup",   "boar",  "wolf",     "rabbit",
                                         "goblin", "skeleton", "arrow", "fireball", "bush"};
constexpr const char* kShowcaseFar[] = {"ore_iron", "ore_gold",   "ore_crystal", "rock",
                                        "troll",    "foundation", "wall",        "roof",
                                        "campfire", "workbench",  "bed"};
constexpr float kNearRadius = 8;
constexpr float kFarRadius = 14;
constexpr float kArc = 0.75F;  // radians either side of straight ahead

engine::GameObject* AddVisual(engine::Scene& scene, engine::GameObject* parent,
                              const std::string& kind, glm::vec3 at, float yaw, float scale) {
  engine::GameObject* o = scene.CreateObject(kind, parent);
  o->GetTransform().SetLocalPosition(at);
  o->GetTransform().SetLocalRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  o->AddComponent<engine::Visual>(engine::VisualData{kind, scale});
  return o;
}

// The gentlest dry spot well above the sea, preferring the south side (towards the
// overview camera).
glm::vec3 FindShowcase(const engine::Island& island) {
  const engine::HeightField& f = island.terrain;
  const glm::vec2 half = f.Extent() / 2.0F;
  glm::vec2 best(0);
  float bestScore = 1e9F;
  for (float z = -half.y; z <= half.y; z += 8) {
    for (float x = -half.x; x <= half.x; x += 8) {
      const float h = f.Height(x, z) - island.seaLevel;
      if (h < 3 || h > 16) continue;
      float steepest = 0;
      bool dry = true;
      for (float dz = -24; dry && dz <= 24; dz += 6) {
        for (float dx = -24; dry && dx <= 24; dx += 6) {
          dry = !island.IsWater(x + dx, z + dz, 2);
          steepest = std::max(steepest, f.SlopeDegrees(x + dx, z + dz));
        }
      }
      const float score = steepest - z * 0.02F;
      if (dry && score < bestScore) {
        bestScore = score;
        best = {x, z};
      }
    }
  }
  return {best.x, f.Height(best.x, best.y), best.y};
}

// Levels the ground around the showcase, blending into the land around it.
void Flatten(engine::HeightField& f, glm::vec3 centre, float radius, float blend) {
  for (int r = 0; r < f.Rows(); ++r) {
    for (int c = 0; c < f.Columns(); ++c) {
      const float d = glm::length(f.SamplePosition(c, r) - glm::vec2(centre.x, centre.z));
      if (d >= radius + blend) continue;
      const float t = std::clamp((d - radius) / blend, 0.0F, 1.0F);
      f.Set(c, r, glm::mix(centre.y, f.At(c, r), t * t * (3 - 2 * t)));
    }
  }
}

FreeCameraPose Overview(const engine::Island& island) {
  const float half = island.terrain.Extent().x / 2;
  // South of the island, high enough to see all of it and the sea around.
  return {glm::vec3(0, half * 0.55F, half * 0.95F), 0, -24};
}

}  // namespace

IslandScene BuildIslandScene(engine::Scene& scene, const std::filesystem::path& content,
                             const IslandSceneOptions& options) {
  const std::string& heldKind = options.heldKind;
  IslandScene out{
      engine::GenerateIsland(engine::LoadIslandParams(content / "world" / "island.json")),
      {},
      {},
      {}};
  const engine::Island& island = out.island;
  engine::Scene::Construction building(scene);

  scene.CreateObject("Sky")->AddComponent<engine::SkySettings>(engine::Sky::Midday());

  out.showcase = FindShowcase(island);
  if (options.showcase) Flatten(out.island.terrain, out.showcase, kFarRadius + 4, 10);

  engine::TerrainLook look;
  look.heightField = std::make_shared<engine::HeightField>(island.terrain);
  look.shoreHeight = island.seaLevel + 1.6F;
  look.snowHeight = island.seaLevel + 1e6F;  // no snow on this island
  scene.CreateObject("Terrain")->AddComponent<engine::TerrainVisual>(look);

  constexpr float kSeaReach = 8;  // sea size in island sizes
  const float reach = island.terrain.Extent().x * kSeaReach;

  // The sea reaches far past the terrain so the horizon is water all round.
  engine::WaterLook sea;
  sea.level = island.seaLevel;
  sea.color = island.water.seaColor;
  sea.alpha = island.water.alpha;
  sea.size = glm::vec2(reach);
  scene.CreateObject("Sea")->AddComponent<engine::WaterVisual>(sea);
  if (island.lake) {
    engine::WaterLook lake = sea;
    lake.level = island.lake->level;
    lake.color = island.water.lakeColor;
    lake.size = glm::vec2(island.lake->radius * 2.5F);
    lake.round = true;
    engine::GameObject* o = scene.CreateObject("Lake");
    o->GetTransform().SetLocalPosition(glm::vec3(island.lake->centre.x, 0, island.lake->centre.y));
    o->AddComponent<engine::WaterVisual>(lake);
  }

  const float clearing = options.showcase ? kFarRadius + 8 : 0;
  engine::GameObject* scenery = scene.CreateObject("Scenery");
  for (const engine::ScatterInstance& s : island.scenery) {
    if (!options.scenery) break;
    // The showcase gets a clearing.
    if (glm::length(glm::vec2(s.position.x, s.position.z) -
                    glm::vec2(out.showcase.x, out.showcase.z)) < clearing) {
      continue;
    }
    // On the ground as it is now, levelled showcase included.
    const glm::vec3 at(s.position.x, island.terrain.Height(s.position.x, s.position.z),
                       s.position.z);
    AddVisual(scene, scenery, s.kind, at, s.yaw, s.scale);
  }

  engine::GameObject* showcase = options.showcase ? scene.CreateObject("Showcase") : nullptr;
  auto arc = [&](std::span<const char* const> kinds, float radius) {
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const float a =
          -kArc + 2 * kArc * static_cast<float>(i) / static_cast<float>(kinds.size() - 1);
      const glm::vec2 p =
          glm::vec2(out.showcase.x, out.showcase.z) + radius * glm::vec2(std::sin(a), -std::cos(a));
      // Turned towards the viewer, a little to one side.
      engine::GameObject* o =
          AddVisual(scene, showcase, kinds[i], glm::vec3(p.x, island.terrain.Height(p.x, p.y), p.y),
                    -a + 0.5F, 1);
      // The chest shows the highlight of an aimed-at object.
      if (std::string_view(kinds[i]) == "chest") o->GetComponent<engine::Visual>()->outlined = true;
    }
  };
  if (options.showcase) {
    arc(kShowcaseNear, kNearRadius);
    arc(kShowcaseFar, kFarRadius);
  }

  if (!heldKind.empty()) {
    engine::GameObject* held = scene.CreateObject("HeldItem");
    // In the right hand, low, leaning forward and in.
    held->GetTransform().SetLocalPosition(glm::vec3(0.3F, -0.42F, -0.55F));
    held->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(20.0F), glm::vec3(0, 1, 0)) *
                                          glm::angleAxis(glm::radians(-55.0F), glm::vec3(1, 0, 0)) *
                                          glm::angleAxis(glm::radians(-15.0F), glm::vec3(0, 0, 1)));
    engine::VisualData data{heldKind, 1};
    data.firstPerson = true;
    held->AddComponent<engine::Visual>(data);
  }

  out.overview = Overview(island);
  out.ground = {out.showcase + glm::vec3(0, 1.7F, 0), 0, -10};
  return out;
}

}  // namespace Keldara::Client
