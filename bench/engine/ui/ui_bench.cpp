// The user interface model on a window of 200 widgets (an inventory grid of 50 slots, each a
// button with an icon, an amount and a durability bar, in a scroll view): listing what to
// draw, and routing pointer events. "allocs" counts heap allocations per iteration once
// warm; the model is meant to need none.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/pointer.h"
#include "engine/ui/view_builder.h"

namespace {

// Goes up for each call of the operator new below, wherever in the program it comes from. The
// benchmarks therefore use only the difference between two readings, and set-up does not show in
// the results.
std::size_t allocations = 0;  // counted by the replaced operator new below

using engine::ui::Anchor;
using engine::ui::RectLayout;

// Builds the whole inventory window in a fresh engine and ticks it once, so each benchmark starts
// from the same finished state. The pointers lead to components of the scene, which lives in the
// engine member.
struct Window {
  Window() {
    engine.GetLog().SetEcho(false);
    engine.RegisterScene(0, "bench", [](engine::Scene&) {});
    engine::Scene& scene = engine.LoadScene(0);
    canvas = &engine::ui::BuildStandardCanvas(scene);
    canvas->SetScreen({2400, 1080});
    input = canvas->Object().GetComponent<engine::ui::PointerInput>();
    engine::GameObject& view = engine::ui::CreateRect(*canvas->Layer(engine::ui::LayerID::Window),
                                                      "PlayerInventory", RectLayout::Fill());
    auto& scroll =
        engine::ui::CreateScrollView(view, "Grid", RectLayout::At(Anchor::Center, {}, {1200, 800}));
    engine::GameObject& content = scroll.Content()->Object();
    auto* grid = content.AddComponent<engine::ui::GridLayout>();
    grid->cellSize = {140, 140};
    grid->spacing = {10, 10};
    // Fifty slots in 8 columns make 7 rows, the last with 2 slots. The columns need 8 * 140 + 7 *
    // 10 = 1190 of the 1200 units of width, while the rows need 1040 against a height of 800, so
    // the content is taller than its view.
    grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
    grid->constraintCount = 8;
    content.AddComponent<engine::ui::ContentSizeFitter>();
    for (int i = 0; i < 50; ++i) {
      auto& slot = engine::ui::CreateButton(content, "Slot" + std::to_string(i), {}, {},
                                            {0.2F, 0.2F, 0.2F, 1.0F}, "slot");
      auto& icon = engine::ui::CreateImage(slot.Object(), "Icon", RectLayout::Fill(10, 10, 10, 10),
                                           engine::ui::kWhite, "axe");
      // The icon covers most of the button; as it is no raycast target, pointer events go to the
      // button beneath. The durability bar is set the same way.
      icon.raycastTarget = false;
      // The colour tag splits the text into two differently coloured parts, so listing it involves
      // more than a plain string. Slot 0 shows x2.
      engine::ui::CreateText(slot.Object(), "Amount",
                             RectLayout::At(Anchor::BottomRight, {-5, 5}, {60, 30}),
                             "x<color=#FFD700>" + std::to_string(i + 2) + "</color>", 24);
      auto& bar = engine::ui::CreateImage(slot.Object(), "Durability",
                                          RectLayout::At(Anchor::StretchBottom, {0, 0}, {0, 6}),
                                          {0, 1, 0, 1});
      bar.fillMethod = engine::ui::FillMethod::Horizontal;
      bar.fillAmount = 0.5F;
      bar.raycastTarget = false;
    }
    // Advances no time, but lets the engine run one frame over the new objects before anything is
    // measured.
    engine.Tick(0.0);
  }
  engine::Engine engine;
  engine::ui::Canvas* canvas = nullptr;
  engine::ui::PointerInput* input = nullptr;
};

void DrawList(benchmark::State& state) {
  Window w;
  // This first call happens before the count is read, so allocations needed only once are left
  // out.
  std::size_t items = w.canvas->DrawList().size();
  const std::size_t before = allocations;
  for (auto _ : state) {
    items = w.canvas->DrawList().size();
    benchmark::DoNotOptimize(items);
  }
  state.counters["items"] = static_cast<double>(items);
  // kAvgIterations divides the total by the iterations: 50 allocations in 1,000 iterations show as
  // 0.05, so even rare ones stay visible.
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(DrawList);

void TapASlot(benchmark::State& state) {
  Window w;
  // The point is looked up once, before the timing. The path has to match the names given in
  // Window and those the scroll view gives its own children.
  const glm::vec2 at = w.canvas->Object()
                           .Find("Window/PlayerInventory/Grid/Viewport/Content/Slot9")
                           ->GetComponent<engine::ui::RectTransform>()
                           ->ScreenRect()
                           .Center();
  // One complete tap as a warm-up, ahead of the reading of the count.
  w.input->Press(1, at);
  w.input->Release(1, at);
  const std::size_t before = allocations;
  for (auto _ : state) {
    // Press and release use the same pointer id and point, so each iteration is a finished tap and
    // leaves no pointer held down.
    w.input->Press(1, at);
    w.input->Release(1, at);
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(TapASlot);

void MouseMove(benchmark::State& state) {
  Window w;
  float x = 700;
  w.input->Move(engine::ui::PointerInput::kMouse, {x, 400});
  const std::size_t before = allocations;
  for (auto _ : state) {
    // Sweeps level across the grid in steps of 7, from 700 until it has passed 1600 (at 1603),
    // then jumps back. The pointer thus keeps crossing from slot to slot.
    x = x > 1600 ? 700 : x + 7;
    w.input->Move(engine::ui::PointerInput::kMouse, {x, 400});
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(MouseMove);

void ShowAndHideAView(benchmark::State& state) {
  Window w;
  // Looked up before the loop because the path no longer holds while the view is parked under the
  // pool.
  engine::GameObject* view = w.canvas->Object().Find("Window/PlayerInventory");
  engine::GameObject* pool = w.canvas->Pool();
  engine::GameObject* layer = w.canvas->Layer(engine::ui::LayerID::Window);
  const std::size_t before = allocations;
  for (auto _ : state) {
    view->SetParent(pool);  // hidden: parked under the inactive pool
    benchmark::DoNotOptimize(w.canvas->DrawList().size());
    // Returning the view to its layer ends the iteration in the state it began with. The list is
    // fetched after both moves, so the time covers an update for hiding and one for showing.
    view->SetParent(layer);
    benchmark::DoNotOptimize(w.canvas->DrawList().size());
  }
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                benchmark::Counter::kAvgIterations);
}
BENCHMARK(ShowAndHideAView);

}  // namespace

// Replacing the global allocation functions with malloc and free is what GCC's
// mismatched-new-delete check cannot see through once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  // The default array form of new calls this function, so arrays are counted too.
  ++allocations;
  // malloc may return null for a size of zero, but operator new has to return a usable pointer, so
  // at least one byte is requested.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so it has to go back through free, which
// accepts null. Replace these functions only together.
void operator delete(void* p) noexcept {
  std::free(p);
}
// The compiler may call this form when it knows the size; free does not need it.
void operator delete(void* p, std::size_t /*size*/) noexcept {
  std::free(p);
}
