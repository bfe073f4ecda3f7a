// Sounds played once, as a fight plays them: one-shots on sources (an enemy's cries) and
// sounds at points (arrows striking), more of them than either holds, each frame. Every
// allocation of the program is counted; "allocations" is the count of one steady frame with
// its plays and the voices the mixer collects.

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace {

using engine::audio::AudioClip;
using engine::audio::AudioSource;
using engine::audio::AudioSystem;
using engine::audio::ClipLibrary;
using engine::audio::SoundLayer;
using engine::audio::Voice;

constexpr int kSources = 60;
constexpr int kPlaysPerFrame = 8;

void BM_OneShotsAndSoundsAtPoints(benchmark::State& state) {
  engine::Engine engine;
  engine.GetLog().SetEcho(false);
  engine.RegisterScene(0, "Fight", [](engine::Scene&) {});
  engine::Scene& scene = engine.LoadScene(0);
  AudioSystem audio(engine, ClipLibrary{});
  const AudioClip hit{"hit", 0.4F, {SoundLayer{}}};
  std::vector<AudioSource*> sources;
  for (int i = 0; i < kSources; ++i) {
    sources.push_back(scene.CreateObject("Enemy")->AddComponent<AudioSource>());
  }
  std::vector<Voice> voices;
  int next = 0;
  auto frame = [&] {
    for (int i = 0; i < kPlaysPerFrame; ++i) {
      sources[static_cast<std::size_t>(next++ % kSources)]->PlayOneShot(&hit);
      audio.PlayClipAtPoint(&hit, {static_cast<float>(i), 0, 0});
    }
    engine.Tick(1.0 / 60);
    audio.CollectVoices(voices);
  };
  for (int i = 0; i < 120; ++i) frame();  // every source and the point sounds full
  std::size_t allocated = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    frame();
    allocated += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocations"] = double(allocated) / double(frames);
  state.counters["voices"] = double(voices.size());
}
BENCHMARK(BM_OneShotsAndSoundsAtPoints)->Unit(benchmark::kMicrosecond);

}  // namespace
