// One frame of the main scene with every default controller on.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/session/game_session.h"

namespace {

void BM_MainSceneFrame(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "keldara-bench-session";
  std::filesystem::remove_all(dir);
  Keldara::SessionOptions options;
  options.contentDir = KELDARA_SOURCE_DIR "/content";
  options.saveDir = dir;
  options.newGame = true;
  options.echoLog = false;
  options.autoSaveSeconds = 0;
  Keldara::GameSession game(options);
  std::string error;
  if (!game.Boot(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) game.Frames(1);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MainSceneFrame);

}  // namespace
