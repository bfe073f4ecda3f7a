#include <benchmark/benchmark.h>

#include "engine/terrain/island.h"

namespace {

// Generating the shipped island is part of every start of the game.
void BM_GenerateShippedIsland(benchmark::State& state) {
  const engine::IslandParams p =
      engine::LoadIslandParams(KELDARA_SOURCE_DIR "/content/world/island.json");
  for (auto _ : state) benchmark::DoNotOptimize(engine::GenerateIsland(p));
}
BENCHMARK(BM_GenerateShippedIsland)->Unit(benchmark::kMillisecond);

// Height queries run for every placed thing and, later, for walking characters.
void BM_HeightQuery(benchmark::State& state) {
  const engine::IslandShape shape = engine::ShapeIsland(
      engine::LoadIslandParams(KELDARA_SOURCE_DIR "/content/world/island.json"));
  float x = -300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shape.terrain.Height(x, x * 0.7F));
    x = x > 300 ? -300 : x + 1.37F;
  }
}
BENCHMARK(BM_HeightQuery);

}  // namespace
