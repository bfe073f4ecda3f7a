// Saving and loading a slot of 1,000 records of about 200 bytes each, the size of a
// well-explored world.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/save/save_backups.h"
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

engine::SaveStore ThousandRecords(std::size_t& bytes, int count = kRecordCount) {
  engine::SaveStore store;
  bytes = 0;
  for (int i = 0; i < count; ++i) {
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

  explicit Fixture(benchmark::State& state, int count = kRecordCount) {
    log.SetEcho(false);
    std::string error;
    slot = engine::SaveSlot::Open(dir.Slot(), log, clock, error);
    if (!slot) state.SkipWithError(error.c_str());
    store = ThousandRecords(bytes, count);
  }
};

void SaveThousandRecords(benchmark::State& state) {
  Fixture f(state);
  std::string error;
  for (auto _ : state) {
    f.store.MarkAllChanged();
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

// The full rewrite (what a save does after loading an older format) of a stand-in island's
// 1,500 records.
void FullSave(benchmark::State& state) {
  Fixture f(state, static_cast<int>(state.range(0)));
  std::string error;
  for (auto _ : state) {
    f.store.MarkAllChanged();
    if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FullSave)->Arg(1500)->Unit(benchmark::kMillisecond);

// A save after one record changed: only that row is written. Goal: flat in the record count.
void SaveAfterOneChange(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Fixture f(state, count);
  std::string error;
  if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  int round = 0;
  for (auto _ : state) {
    const std::string key = "WorldObjectPositionSever.Data_" + std::to_string(round % count);
    f.store.Put(key, R"({"id":)" + std::to_string(round++) + R"(,"moved":true})");
    if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(SaveAfterOneChange)->Arg(1500)->Arg(15000)->Unit(benchmark::kMillisecond);

// The same save with what the save system adds around it: the backup copied between saves
// (outside the timing, as frames do it a few pages at a time) is taken into the rotation
// before the write, and the copy of the new save begins after it.
void SaveAfterOneChangeWithBackups(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Fixture f(state, count);
  const engine::SaveBackups backups(f.slot->Path());
  std::string error;
  if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!f.slot->Copying() && !f.slot->BeginCopy(backups.PendingPath(), error)) {
      state.SkipWithError(error.c_str());
    }
    while (!f.slot->StepCopy(32)) {
    }
    state.ResumeTiming();
    const auto copy = f.slot->FinishCopy(error);
    if (!copy || !backups.Adopt(*copy, error)) state.SkipWithError(error.c_str());
    const std::string key = "WorldObjectPositionSever.Data_" + std::to_string(round % count);
    f.store.Put(key, R"({"id":)" + std::to_string(round++) + R"(,"moved":true})");
    if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
    if (!f.slot->BeginCopy(backups.PendingPath(), error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(SaveAfterOneChangeWithBackups)->Arg(1500)->Arg(15000)->Unit(benchmark::kMillisecond);

// One frame's share of copying the committed slot into the next backup.
void BackupCopyStep(benchmark::State& state) {
  Fixture f(state, static_cast<int>(state.range(0)));
  const engine::SaveBackups backups(f.slot->Path());
  std::string error;
  if (!f.store.Commit(*f.slot, error)) state.SkipWithError(error.c_str());
  for (auto _ : state) {
    if (!f.slot->Copying() || f.slot->StepCopy(32)) {
      state.PauseTiming();
      f.slot->FinishCopy(error);
      if (!f.slot->BeginCopy(backups.PendingPath(), error)) state.SkipWithError(error.c_str());
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BackupCopyStep)->Arg(15000)->Unit(benchmark::kMicrosecond);

}  // namespace
