// The engine's per-step dispatch: one frame over many components.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"

namespace {

class Counter : public engine::Component {
 public:
  Counter() { ReceiveSteps(engine::kFrameStep); }
  long long n = 0;

 protected:
  void OnFrame() override { ++n; }
};

void BM_FrameDispatch(benchmark::State& state) {
  engine::Engine e;
  e.GetLog().SetEcho(false);
  e.RegisterScene(0, "bench", [](engine::Scene&) {});
  engine::Scene& scene = e.LoadScene(0);
  for (int i = 0; i < state.range(0); ++i) scene.CreateObject("o")->AddComponent<Counter>();
  e.Tick(0);                       // starts
  for (auto _ : state) e.Tick(0);  // a zero frame: no physics steps, only the frame steps
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

}  // namespace
