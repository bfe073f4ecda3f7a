// Queries against an island-sized terrain with 2,000 static colliders, and simulation steps
// of 100 dynamic bodies.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/height_field_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {

using engine::physics::BoxCollider;
using engine::physics::CapsuleCollider;
using engine::physics::HeightFieldCollider;
using engine::physics::PhysicsWorld;
using engine::physics::RigidBody;
using engine::physics::SphereCollider;

// Samples are the corners of the cells, so 257 of them bound 256 cells along a side, and 256 * 2 m
// gives the 512 m in kSize.
constexpr int kSamples = 257;
constexpr float kCell = 2.0F;  // 512 m across
constexpr float kSize = (kSamples - 1) * kCell;
// Of the objects made here only the terrain is put on this layer, and CapsuleOverlapSceneryOnly
// leaves the terrain out by clearing this one bit.
constexpr int kTerrainLayer = 9;

// A pure function of position, so the height samples, the scenery and the query points all agree
// on where the ground is. The two waves add up to at most 11 m above or below zero.
float TerrainHeight(float x, float z) {
  return 8.0F * std::sin(x * 0.021F) * std::cos(z * 0.017F) +
         3.0F * std::sin(x * 0.11F + z * 0.07F);
}

// Holds an engine, a physics world and one loaded scene, filled with terrain and scenery on
// request. All random choices draw from the one generator in it, so adding, removing or reordering
// a draw changes every later position and ray.
class Island {
 public:
  explicit Island(bool scenery) {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "bench", [](engine::Scene&) {});
    scene = &engine.LoadScene(0);
    // Without scenery the generator is still untouched here and the scene holds no colliders, so
    // the caller has to add its own floor.
    if (!scenery) return;
    std::vector<float> heights;
    heights.reserve(static_cast<std::size_t>(kSamples) * kSamples);
    // Rows run along z with x varying fastest: the sample for x = 3, z = 2 lands at index 2 * 257
    // + 3 = 517 and describes the point (6 m, 4 m).
    for (int z = 0; z < kSamples; ++z) {
      for (int x = 0; x < kSamples; ++x) heights.push_back(TerrainHeight(x * kCell, z * kCell));
    }
    engine::GameObject* terrain = scene->CreateObject("Terrain");
    terrain->SetLayer(kTerrainLayer);
    terrain->AddComponent<HeightFieldCollider>()->SetHeights(std::move(heights), kSamples, kSamples,
                                                             kCell);
    // Trees, rocks and crates: a third each.
    std::uniform_real_distribution<float> along(2.0F, kSize - 2.0F);
    // Counting from 0 to 1999 gives 667 capsules, 667 spheres and 666 boxes. Centres stay 2 m
    // inside the terrain's edge, but nothing keeps two of them from overlapping.
    for (int i = 0; i < 2000; ++i) {
      const float x = along(random);
      const float z = along(random);
      engine::GameObject* o = scene->CreateObject("Scenery");
      o->GetTransform().SetPosition({x, TerrainHeight(x, z) + 1.0F, z});
      if (i % 3 == 0) {
        auto* trunk = o->AddComponent<CapsuleCollider>();
        trunk->SetRadius(0.4F);
        trunk->SetHeight(4.0F);
      } else if (i % 3 == 1) {
        o->AddComponent<SphereCollider>()->SetRadius(1.2F);
      } else {
        o->AddComponent<BoxCollider>()->SetSize({1.5F, 1.5F, 1.5F});
      }
    }
  }
  // Picks a point anywhere over the terrain, edges included, and measures its height from the
  // ground there. It may lie inside a piece of scenery.
  glm::vec3 RandomPoint(float above) {
    std::uniform_real_distribution<float> along(0.0F, kSize);
    const float x = along(random);
    const float z = along(random);
    return {x, TerrainHeight(x, z) + above, z};
  }
  // Nearly level: the slight fall of 0.05 per metre lowers a 10 m line by 0.5 m. The vector is
  // about 1.001 long and is not normalised.
  glm::vec3 RandomLevelDirection() {
    std::uniform_real_distribution<float> angle(0.0F, 6.2831853F);
    const float a = angle(random);
    return {std::cos(a), -0.05F, std::sin(a)};
  }

  engine::Engine engine;
  // Declared after the engine it is built on, so it is constructed later and destroyed earlier. It
  // also exists before the constructor body adds the first collider.
  PhysicsWorld world{engine};
  engine::Scene* scene = nullptr;
  // The fixed seed repeats the same island and queries in each run of one build, which keeps
  // timings comparable.
  std::mt19937 random{12345};
};

// The aim ray of a player: 10 m from eye height in a random direction.
void AimRaycast(benchmark::State& state) {
  Island island(true);
  std::vector<std::pair<glm::vec3, glm::vec3>> rays;
  rays.reserve(1024);
  for (int i = 0; i < 1024; ++i)
    rays.emplace_back(island.RandomPoint(1.6F), island.RandomLevelDirection());
  std::size_t i = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    // The queries are prepared before the timing and reused in a circle: iteration 1024 takes ray
    // 0 again.
    const auto& [from, dir] = rays[i++ % rays.size()];
    // Adds 1 for a hit and 0 for a miss. The sum is reported below, which also keeps the query's
    // result in use.
    hits += island.world.Raycast(from, dir, 10.0F).has_value();
  }
  state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(AimRaycast);

// A ray straight down from 50 m (landing, water depth).
void DownRaycast(benchmark::State& state) {
  Island island(true);
  std::vector<glm::vec3> from;
  from.reserve(1024);
  for (int i = 0; i < 1024; ++i) from.push_back(island.RandomPoint(50.0F));
  std::size_t i = 0;
  for (auto _ : state) {
    // Starting 50 m above the ground, a 100 m ray goes well past the surface, so it is long enough
    // to meet the terrain at each point.
    benchmark::DoNotOptimize(island.world.Raycast(from[i++ % from.size()], {0, -1, 0}, 100.0F));
  }
}
BENCHMARK(DownRaycast);

// The aim-assist capsule: 10 m long, 0.5 m thick, from eye height; against everything, and
// against the scenery only (the game's target mask leaves the terrain out).
void OverlapCapsules(benchmark::State& state, engine::physics::LayerMask mask) {
  // Each call builds its island from the same seed, so both masks are measured on identical
  // scenery and capsules.
  Island island(true);
  std::vector<std::pair<glm::vec3, glm::vec3>> capsules;
  capsules.reserve(1024);
  for (int i = 0; i < 1024; ++i) {
    // The start is kept in a variable because the end is computed from it, 10 m further on and 0.5
    // m lower.
    const glm::vec3 from = island.RandomPoint(1.6F);
    capsules.emplace_back(from, from + island.RandomLevelDirection() * 10.0F);
  }
  std::size_t i = 0;
  std::size_t found = 0;
  for (auto _ : state) {
    const auto& [a, b] = capsules[i++ % capsules.size()];
    found += island.world.OverlapCapsule(a, b, 0.5F, mask).size();
  }
  state.counters["colliders found"] =
      static_cast<double>(found) / static_cast<double>(state.iterations());
}

void CapsuleOverlap(benchmark::State& state) {
  OverlapCapsules(state, engine::physics::kAllLayers);
}
BENCHMARK(CapsuleOverlap);

void CapsuleOverlapSceneryOnly(benchmark::State& state) {
  OverlapCapsules(state, engine::physics::kAllLayers & ~engine::physics::LayerBit(kTerrainLayer));
}
BENCHMARK(CapsuleOverlapSceneryOnly);

// One physics step of 100 boxes tumbling onto a floor (and each other); they are put back
// in the air every 100 steps, outside the timing.
void StepBodies(benchmark::State& state, bool scenery) {
  Island island(scenery);
  // On the island the floor lies at a random spot level with the terrain there; otherwise it is at
  // the origin.
  const glm::vec3 centre = scenery ? island.RandomPoint(0.0F) : glm::vec3(0.0F);
  engine::GameObject* floor = island.scene->CreateObject("Floor");
  // The floor box is 1 m thick, so lowering its centre by half a metre puts its top at the height
  // of centre.
  floor->GetTransform().SetPosition(centre - glm::vec3(0, 0.5F, 0));
  floor->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
  std::vector<RigidBody*> bodies;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* o = island.scene->CreateObject("Crate");
    o->AddComponent<BoxCollider>();
    bodies.push_back(o->AddComponent<RigidBody>());
  }
  // Stacks the crates in four layers of 5 by 5, spaced 1.6 m sideways and 1.3 m upwards. Crate 37
  // is in column 2, row 2, layer 1, which puts it at (-0.8, 3.3, -0.8) from centre.
  const auto reset = [&] {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      const auto n = static_cast<float>(i);
      bodies[i]->GetTransform().SetPosition(
          centre + glm::vec3(std::fmod(n, 5.0F) * 1.6F - 4, 2 + std::floor(n / 25) * 1.3F,
                             std::fmod(std::floor(n / 5), 5.0F) * 1.6F - 4));
      // glm::quat takes w first, so this is the identity rotation.
      bodies[i]->GetTransform().SetRotation(glm::quat(1, 0, 0, 0));
      // Speeds have to be cleared along with the pose, or the crates would start the new fall with
      // the motion of the last one.
      bodies[i]->SetVelocity(glm::vec3(0.0F));
      bodies[i]->SetAngularVelocity(glm::vec3(0.0F));
    }
  };
  // The crates were created without a position of their own, so they need this before the first
  // step.
  reset();
  int steps = 0;
  for (auto _ : state) {
    // The counter goes up before the test, so the first reset comes ahead of step 100 and later
    // ones every 100 steps, or 2 s of simulated time.
    if (++steps % 100 == 0) {
      state.PauseTiming();
      reset();
      state.ResumeTiming();
    }
    island.world.Step(0.02F);
  }
  state.counters["bodies"] = static_cast<double>(island.world.SimulatedBodyCount());
  state.counters["colliders"] = static_cast<double>(island.world.ColliderCount());
}

void Step100Bodies(benchmark::State& state) {
  StepBodies(state, false);
}
BENCHMARK(Step100Bodies)->Unit(benchmark::kMicrosecond);

void Step100BodiesOnTheIsland(benchmark::State& state) {
  StepBodies(state, true);
}
BENCHMARK(Step100BodiesOnTheIsland)->Unit(benchmark::kMicrosecond);

// What the 2,000 static colliders and the terrain cost each step without any body: the
// transform check of every collider, and the step itself.
void SyncTransformsOfTheIsland(benchmark::State& state) {
  Island island(true);
  // Nothing moves between iterations, so this times the pass over colliders whose transforms are
  // unchanged.
  for (auto _ : state) island.world.SyncTransforms();
}
BENCHMARK(SyncTransformsOfTheIsland)->Unit(benchmark::kMicrosecond);

void StepTheIslandWithoutBodies(benchmark::State& state) {
  Island island(true);
  for (auto _ : state) island.world.Step(0.02F);
}
BENCHMARK(StepTheIslandWithoutBodies)->Unit(benchmark::kMicrosecond);

}  // namespace
