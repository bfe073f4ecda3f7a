// The populated island: one frame with every default controller on and the player out in
// the world among the enemies its spawners put out (goal: under 0.5 ms, no allocation in a
// steady frame), saving it after some play (goal: under 5 ms) and loading it again to its
// first frame (goal: under 300 ms).
// Every allocation of the program is counted (bench/support/allocations.cpp replaces the global
// operator new); the count of one frame is reported as "allocations".

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/console/console.h"
#include "app/session/game_session.h"
#include "engine/core/scene.h"
#include "engine/save/save_system.h"
#include "game/enemies/enemy_health.h"
#include "game/world/mining.h"
#include "game/world/spawners.h"

namespace Keldara {
namespace {

// A game some way into play: nodes worked, pickups taken, boxes broken, stacks dropped.
class PlayedIsland {
 public:
  explicit PlayedIsland(const char* name) : dir_(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(dir_);
    SessionOptions options;
    options.contentDir = KELDARA_SOURCE_DIR "/content";
    options.saveDir = dir_;
    options.newGame = true;
    options.echoLog = false;
    options.autoSaveSeconds = 0;
    options.seed = 3;
    game_ = std::make_unique<GameSession>(options);
  }
  ~PlayedIsland() {
    game_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  PlayedIsland(const PlayedIsland&) = delete;
  PlayedIsland& operator=(const PlayedIsland&) = delete;

  bool Boot(std::string& error) {
    if (!game_->Boot(error)) return false;
    game_->Frames(2);
    Play();
    return true;
  }
  GameSession& Game() { return *game_; }

 private:
  void Play() {
    int n = 0;
    for (Spawner* s : game_->GetEngine().ActiveScene()->FindComponents<Spawner>(true)) {
      if (++n % 10 != 0) continue;
      if (auto* node = dynamic_cast<MineableResources*>(s)) node->ToolUse(n % 20 ? 2 : 1000, {});
      if (auto* barrel = dynamic_cast<DestroyableItemsDroper*>(s)) barrel->DoDamage({1000, {}});
      if (auto* box = dynamic_cast<LootBoxSpawner*>(s)) box->PreOpen();
    }
    Console console(*game_);
    console.Execute("give Apple 20");
    for (int i = 0; i < 20; ++i) console.Execute("act Apple Drop");
    game_->Frames(30);
    // Out on the western slopes, where the spawners around put out some eighty enemies.
    console.Execute("teleport -120 31.7 -60");
    game_->Frames(30);
  }

  std::filesystem::path dir_;
  std::unique_ptr<GameSession> game_;
};

void BM_PopulatedIslandFrame(benchmark::State& state) {
  PlayedIsland island("keldara-bench-island-frame");
  std::string error;
  if (!island.Boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  island.Game().Frames(3000);  // warmed up: fights under way, health bars and effects made
  std::size_t allocated = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    island.Game().Frames(1);
    allocated += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocations"] = double(allocated) / double(frames);
  engine::Scene& scene = *island.Game().GetEngine().ActiveScene();
  state.counters["spawners"] = double(scene.FindComponents<Spawner>(true).size());
  state.counters["enemies"] = double(scene.FindComponents<EnemyDamageable>(false).size());
}
BENCHMARK(BM_PopulatedIslandFrame)->Unit(benchmark::kMicrosecond);

// `full`: every record written again; otherwise what a save after a little play writes.
void SaveIsland(benchmark::State& state, bool full) {
  PlayedIsland island("keldara-bench-island-save");
  std::string error;
  if (!island.Boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  auto nodes = island.Game().GetEngine().ActiveScene()->FindComponents<MineableResources>(true);
  std::size_t i = 0;
  for (auto _ : state) {
    nodes[i++ % nodes.size()]->ToolUse(0.5F, {});  // something changed since the last save
    if (full) island.Game().Saves().SaveInFullNext();
    if (!island.Game().Saves().Save(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
}
void BM_SaveIsland(benchmark::State& state) {
  SaveIsland(state, false);
}
void BM_SaveIslandInFull(benchmark::State& state) {
  SaveIsland(state, true);
}
BENCHMARK(BM_SaveIsland)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveIslandInFull)->Unit(benchmark::kMillisecond);

void BM_LoadIslandToFirstFrame(benchmark::State& state) {
  PlayedIsland island("keldara-bench-island-load");
  std::string error;
  if (!island.Boot(error) || !island.Game().Saves().Save(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!island.Game().Restart(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    island.Game().Frames(1);
  }
}
BENCHMARK(BM_LoadIslandToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Keldara
