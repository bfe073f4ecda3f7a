// One frame of the main scene with every default controller on, and `load`: the game thrown
// away and booted again from its slot up to its first frame.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/session/game_session.h"

namespace {

class BenchGame {
 public:
  explicit BenchGame(const char* name)
      : dir_(std::filesystem::temp_directory_path() / name), game_(Options(dir_)) {}
  ~BenchGame() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  BenchGame(const BenchGame&) = delete;
  BenchGame& operator=(const BenchGame&) = delete;

  Keldara::GameSession& Game() { return game_; }

 private:
  static Keldara::SessionOptions Options(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    Keldara::SessionOptions options;
    options.contentDir = KELDARA_SOURCE_DIR "/content";
    options.saveDir = dir;
    options.newGame = true;
    options.echoLog = false;
    options.autoSaveSeconds = 0;
    return options;
  }

  std::filesystem::path dir_;
  Keldara::GameSession game_;
};

void BM_MainSceneFrame(benchmark::State& state) {
  BenchGame bench("keldara-bench-session");
  std::string error;
  if (!bench.Game().Boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) bench.Game().Frames(1);
}
BENCHMARK(BM_MainSceneFrame);

// The console's `load`: the running game goes, the slot is read again and the loading scene
// runs until the main scene's first frame is done.
void BM_LoadToFirstFrame(benchmark::State& state) {
  BenchGame bench("keldara-bench-load");
  std::string error;
  if (!bench.Game().Boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!bench.Game().Restart(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    bench.Game().Frames(1);
  }
}
BENCHMARK(BM_LoadToFirstFrame)->Unit(benchmark::kMillisecond);

// A new run of the program: `fresh` starts each one in an empty data directory, so the
// island is generated and its cache written; otherwise the cache file of the first is read.
void BootToFirstFrame(benchmark::State& state, bool fresh) {
  const auto dir = std::filesystem::temp_directory_path() / "keldara-bench-boot";
  std::filesystem::remove_all(dir);
  for (auto _ : state) {
    if (fresh) std::filesystem::remove_all(dir);
    Keldara::SessionOptions options;
    options.contentDir = KELDARA_SOURCE_DIR "/content";
    options.saveDir = dir;
    options.echoLog = false;
    options.autoSaveSeconds = 0;
    Keldara::GameSession game(options);
    std::string error;
    if (!game.Boot(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    game.Frames(1);
  }
  std::filesystem::remove_all(dir);
}
void BM_BootFirstRun(benchmark::State& state) {
  BootToFirstFrame(state, true);
}
void BM_BootWithIslandCache(benchmark::State& state) {
  BootToFirstFrame(state, false);
}
BENCHMARK(BM_BootFirstRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BootWithIslandCache)->Unit(benchmark::kMillisecond);

}  // namespace
