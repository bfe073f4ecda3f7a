// Saving and loading a slot of 1,000 records of about 200 bytes each, the size of a
// well-explored world.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/save/save_slot.h"
#include "engine/save/save_store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecordCount = 1000;

// A scratch directory for one benchmark, removed afterwards. TMPDIR picks the disk.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "keldara-save-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::perror("mkdtemp");
    path_ = pattern;
  }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  fs::path Slot() const { return path_ / "slot0.db"; }

 private:
  fs::path path_;
};

engine::SaveStore ThousandRecords(std::size_t& bytes) {
  engine::SaveStore store;
  bytes = 0;
  for (int i = 0; i < kRecordCount; ++i) {
    std::string text = R"({"id":)" + std::to_string(i) +
                       R"(,"position":{"x":1234.5677,"y":12.25,"z":-987.125},)"
                       R"("rotation":{"x":0.0,"y":0.70710677,"z":0.0,"w":0.70710677},)"
                       R"("health":87.5,"respawnTime":638700000000000000,"items":[)";
    while (text.size() < 190) text += std::to_string(i % 97) + ",";
    text += R"(0]})";
    bytes += text.size();
    store.Put("WorldObjectPositionSever.Data_" + std::to_string(i), std::move(text));
  }
  return store;
}

struct Fixture {
  BenchDir dir;
  engine::Log log;
  engine::ManualWallClock clock;
  std::optional<engine::SaveSlot> slot;
  engine::SaveStore store;
  std::size_t bytes = 0;

  explicit Fixture(benchmark::State& state) {
    log.SetEcho(false);
    std::string error;
    slot = engine::SaveSlot::Open(dir.Slot(), log, clock, error);
    if (!slot) state.SkipWithError(error.c_str());
    store = ThousandRecords(bytes);
  }
};

void SaveThousandRecords(benchmark::State& state) {
  Fixture f(state);
  std::string error;
  for (auto _ : state) {
    if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * kRecordCount);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}
BENCHMARK(SaveThousandRecords)->Unit(benchmark::kMillisecond);

void LoadThousandRecords(benchmark::State& state) {
  Fixture f(state);
  std::string error;
  if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  engine::SaveStore loaded;
  for (auto _ : state) {
    if (!loaded.Load(*f.slot, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(loaded.Size());
  }
  state.SetItemsProcessed(state.iterations() * kRecordCount);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(f.bytes));
}
BENCHMARK(LoadThousandRecords)->Unit(benchmark::kMillisecond);

// Opening checks the whole file for damage before reading it: the cost at start-up.
void OpenAndLoadThousandRecords(benchmark::State& state) {
  Fixture f(state);
  std::string error;
  if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  const fs::path path = f.slot->Path();
  f.slot.reset();
  for (auto _ : state) {
    auto slot = engine::SaveSlot::Open(path, f.log, f.clock, error);
    engine::SaveStore loaded;
    if (!slot || !loaded.Load(*slot, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(loaded.Size());
  }
  state.SetItemsProcessed(state.iterations() * kRecordCount);
}
BENCHMARK(OpenAndLoadThousandRecords)->Unit(benchmark::kMillisecond);

}  // namespace
