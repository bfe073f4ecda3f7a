// Navigation on the shipped island: a path query across it, building its mesh from scratch
// and from the cache, and crowds of 100 and 500 agents walking (one engine frame each, with
// every heap allocation of the program and of Recast/Detour counted: "allocations" is the
// count of one steady frame).

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <DetourAlloc.h>
#include <RecastAlloc.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <random>

#include "engine/character/island_ground.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/navigation/island_geometry.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/navigation_service.h"
#include "engine/physics/physics_world.h"

namespace {

// Recast/Detour allocate through hooks of their own: counted with operator new's.
void* CountedDetourAlloc(std::size_t size, dtAllocHint) {
  // std::malloc does not pass through operator new, so the allocation is counted by hand here, in
  // the same total as the rest of the program.
  bench::CountAllocation();
  return std::malloc(size);
}
void* CountedRecastAlloc(std::size_t size, rcAllocHint) {
  bench::CountAllocation();
  return std::malloc(size);
}

}  // namespace

namespace {

using engine::navigation::NavigationService;
using engine::navigation::NavMesh;
using engine::navigation::NavMeshAgent;
using engine::navigation::NavMeshSource;

const std::filesystem::path kContent = std::filesystem::path(KELDARA_SOURCE_DIR) / "content";

// The island as the main scene has it: its ground read from content, in a live engine.
struct Island {
  Island() {
    // These hooks are global to the process and go in before this program builds a mesh, since
    // TheIsland() is evaluated ahead of every build. Installed later, std::free could be handed
    // memory that came from the libraries' previous allocator.
    dtAllocSetCustom(CountedDetourAlloc, std::free);
    rcAllocSetCustom(CountedRecastAlloc, std::free);
    engine.GetLog().SetEcho(false);
    // Has to come before LoadScene, which runs the builder below and so creates the ground that is
    // read from this content.
    engine.GetServices().Add(content);
    engine.RegisterScene(0, "island", [](engine::Scene& scene) {
      scene.CreateObject("Island")->AddComponent<engine::character::IslandGround>();
    });
    scene = &engine.LoadScene(0);
    // Gathered once and kept, so the benchmarks that build or load a mesh do not time the
    // gathering.
    geometry = engine::navigation::GatherIslandGeometry(*scene)->geometry;
  }
  // The order of these members matters: content takes types and world takes engine, and
  // destruction runs in reverse, so the engine goes before the content registered with it.
  engine::TypeRegistry types;
  engine::ContentLibrary content{kContent, types};
  engine::Engine engine;
  engine::physics::PhysicsWorld world{engine};
  engine::Scene* scene = nullptr;
  engine::navigation::NavGeometry geometry;
};

Island& TheIsland() {
  // Created on the first call and shared by every benchmark until the program ends. Whatever a
  // benchmark adds to the scene is still there for the next one unless it removes it.
  static Island island;
  return island;
}

const NavMesh& IslandMesh() {
  // Built on first use, outside the timed loop. The island is finished before the mesh is, so at
  // exit the mesh is destroyed first.
  static const std::unique_ptr<NavMesh> mesh =
      NavMesh::Build(TheIsland().geometry, engine::navigation::NavBuildSettings());
  return *mesh;
}

void BM_PathAcrossTheIsland(benchmark::State& state) {
  const NavMesh& mesh = IslandMesh();
  engine::navigation::NavPath path;
  for (auto _ : state) {
    // The ends are about 323 m apart in a straight line, so "metres" shows how far the route
    // winds. The path object is reused from one query to the next.
    mesh.FindPath({-150, 20.3F, 20}, {150, 10, -100}, path);
    benchmark::DoNotOptimize(path.corners.data());
  }
  state.counters["corners"] = static_cast<double>(path.corners.size());
  state.counters["metres"] = path.Length();
  // Every query is the same, so checking the last one is enough to keep the time of an incomplete
  // path from being reported.
  if (path.status != engine::navigation::NavPathStatus::Complete) state.SkipWithError("no path");
}
BENCHMARK(BM_PathAcrossTheIsland)->Unit(benchmark::kMicrosecond);

void BM_BuildTheIslandFromScratch(benchmark::State& state) {
  const Island& island = TheIsland();
  int tiles = 0;
  int polygons = 0;
  for (auto _ : state) {
    // The mesh dies at the end of each iteration, so the time includes freeing it.
    auto mesh = NavMesh::Build(island.geometry, engine::navigation::NavBuildSettings());
    tiles = mesh->TileCount();
    polygons = mesh->PolygonCount();
  }
  state.counters["tiles"] = tiles;
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_BuildTheIslandFromScratch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadTheIslandFromTheCache(benchmark::State& state) {
  Island& island = TheIsland();
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keldara-nav-bench";
  // A cache left by an earlier run is removed, so the untimed call below starts from an empty
  // place.
  std::filesystem::remove_all(dir);
  NavigationService service(island.engine, dir);
  service.UseGeometry(island.geometry, "island");  // builds and writes the cache
  for (auto _ : state) {
    service.UseGeometry(island.geometry, "island");
    // Without this check a rebuild would be timed and reported as a load.
    if (service.LastSource() != NavMeshSource::Cache) state.SkipWithError("the cache was not used");
  }
  // The size has to be read before the directory is removed.
  state.counters["bytes"] =
      static_cast<double>(std::filesystem::file_size(service.CachePath("island")));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadTheIslandFromTheCache)->Unit(benchmark::kMillisecond);

// N agents on land, each walking to a point 20 to 60 m away and on to another once there,
// steering with the given avoidance quality (0: separation alone).
void BM_AgentsWalking(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  const auto quality = static_cast<int>(state.range(1));
  Island& island = TheIsland();
  NavigationService service(island.engine, {});
  service.UseGeometry(island.geometry, "");
  const NavMesh& mesh = *service.CurrentMesh();
  // A fixed seed, so repeated runs draw the same numbers for places and targets.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> spread(-200, 200);
  std::uniform_real_distribution<float> step(-40, 40);
  // Puts a point at terrain height and returns the nearest point of the mesh, or nothing when the
  // mesh has none close enough.
  auto onLand = [&](float x, float z) {
    return mesh.NearestPoint({x, island.geometry.Terrain()->Height(x, z), z}, 1.5F);
  };
  std::vector<engine::GameObject*> objects;
  std::vector<NavMeshAgent*> agents;
  // Points off the mesh are dropped and drawn again, so the crowd always has exactly the requested
  // size.
  while (static_cast<int>(agents.size()) < count) {
    const auto at = onLand(spread(random), spread(random));
    if (!at) continue;
    engine::GameObject* o = island.scene->CreateObject("Agent");
    o->GetTransform().SetPosition(*at);
    objects.push_back(o);
    agents.push_back(o->AddComponent<NavMeshAgent>());
    agents.back()->avoidanceQuality = quality;
  }
  auto retarget = [&](NavMeshAgent& agent) {
    const glm::vec3 p = agent.GetTransform().Position();
    // Each axis moves by up to 40 m, so a target is at most about 57 m away and may be much
    // nearer. After 20 failures the agent keeps its state, and the next frame tries again.
    for (int tries = 0; tries < 20; ++tries) {
      const float x = p.x + step(random);
      const float z = p.z + step(random);
      if (onLand(x, z) && agent.SetDestination(*onLand(x, z))) return;
    }
  };
  for (NavMeshAgent* agent : agents) retarget(*agent);
  auto frame = [&] {
    island.engine.Tick(1.0 / 60);
    for (NavMeshAgent* agent : agents) {
      if (agent->HasArrived() || !agent->HasPath()) {
        // A newly sent agent may not have its path yet. Without this test it could be given
        // another destination each frame while still waiting for the first.
        if (!agent->PathPending()) retarget(*agent);
      }
    }
  };
  // 240 frames of 1/60 s are four simulated seconds.
  for (int i = 0; i < 240; ++i) frame();  // paths found, everyone walking
  std::size_t counted = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    // The retargeting inside frame() is timed and counted along with the engine's tick.
    frame();
    counted += bench::Allocations() - before;
    ++frames;
  }
  int moving = 0;
  // Shows that the crowd was really walking; agents at 0.5 m/s or less are left out.
  for (NavMeshAgent* agent : agents) moving += glm::length(agent->Velocity()) > 0.5F ? 1 : 0;
  state.counters["allocations"] = static_cast<double>(counted) / static_cast<double>(frames);
  state.counters["moving"] = moving;
  // Inverting the rate gives time divided by agent frames: 1000 frames of 500 agents in 2 s is 2 /
  // 500000, or 4 microseconds each.
  state.counters["us_per_agent"] =
      benchmark::Counter(static_cast<double>(frames) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The scene outlives this function but the service does not. Agents left behind would also be
  // ticked in the next run and add to its load.
  for (engine::GameObject* o : objects) island.scene->DestroyImmediate(o);
}
// The first number of each pair is the crowd size and the second the avoidance quality, so each
// size is measured with and without avoidance.
BENCHMARK(BM_AgentsWalking)
    ->ArgNames({"agents", "avoidance"})
    ->Args({100, 1})
    ->Args({500, 1})
    ->Args({100, 0})
    ->Args({500, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
