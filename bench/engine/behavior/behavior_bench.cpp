// A hundred enemies' trees of the usual shape: stand still while stunned, chase the target
// while it is seen (a conditional abort both ways), else patrol between two points picked
// at random with a pause. Sight flips every second for each enemy (staggered), so chases
// start and stop all the time. Every allocation of the program is counted (the global
// operator new is replaced below); "allocations" is the count of one steady frame.

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/behavior/behavior_tree.h"
#include "engine/behavior/movement_task.h"
#include "engine/behavior/task_registry.h"
#include "engine/behavior/tree_definition.h"
#include "engine/content/content_json.h"
#include "engine/core/engine.h"

namespace {

using engine::behavior::Status;

constexpr int kEnemies = 100;
constexpr float kFrame = 1.0F / 60.0F;

const char* kEnemyTree = R"({
  "variables": {
    "Stuned": {"type": "bool"}, "Sees": {"type": "bool"},
    "TargetObject": {"type": "object"}, "RunSpeed": {"type": "float", "value": 5},
    "Waypoint": {"type": "vector3"},
    "PointA": {"type": "vector3", "value": [10, 0, 0]},
    "PointB": {"type": "vector3", "value": [-10, 0, 4]}},
  "events": {"TakeDamage": ["object"]},
  "root": {"task": "Selector", "children": [
    {"task": "Sequence", "name": "Stunned", "abort": "lowerPriority", "children": [
      {"task": "CompareVariable", "variable": "Stuned", "value": true},
      {"task": "Wait", "duration": 0.5}]},
    {"task": "Sequence", "name": "Chase", "abort": "both", "children": [
      {"task": "CompareVariable", "variable": "Sees", "value": true},
      {"task": "MoveTo", "name": "Run", "target": {"variable": "TargetObject"},
       "speed": {"variable": "RunSpeed"}, "arriveDistance": 1.5},
      {"task": "Wait", "duration": 0.3}]},
    {"task": "Sequence", "name": "Patrol", "children": [
      {"task": "RandomSelector", "children": [
        {"task": "SetVariable", "variable": "Waypoint", "value": {"variable": "PointA"}},
        {"task": "SetVariable", "variable": "Waypoint", "value": {"variable": "PointB"}}]},
      {"task": "MoveTo", "name": "Walk", "targetPosition": {"variable": "Waypoint"}, "speed": 2},
      {"task": "Wait", "duration": 1}]}]}})";

// Walks straight towards its destination, as a navigation agent would on open ground.
class StraightMover final : public engine::Component, public engine::behavior::IMover {
 public:
  StraightMover() { ReceiveSteps(engine::kFrameStep); }
  bool SetDestination(const glm::vec3& destination) override {
    destination_ = destination;
    hasPath_ = true;
    return true;
  }
  float RemainingDistance() const override {
    return hasPath_ ? glm::length(destination_ - Position()) : 0.0F;
  }
  bool HasPath() const override { return hasPath_; }
  bool PathPending() const override { return false; }
  void Stop() override { hasPath_ = false; }
  float Speed() const override { return speed_; }
  void SetSpeed(float metresPerSecond) override { speed_ = metresPerSecond; }
  glm::vec3 Position() const override { return GetTransform().Position(); }

 protected:
  void OnFrame() override {
    if (!hasPath_) return;
    const glm::vec3 to = destination_ - Position();
    const float step = speed_ * GetTime().deltaTime;
    const float left = glm::length(to);
    GetTransform().SetPosition(left <= step ? destination_ : Position() + to / left * step);
  }

 private:
  glm::vec3 destination_{0.0F};
  float speed_ = 0;
  bool hasPath_ = false;
};

// Flips each enemy's sight every second, staggered, as a sensing task would.
class Sight final : public engine::Component {
 public:
  explicit Sight(int phase) : phase_(phase) { ReceiveSteps(engine::kFrameStep); }
  engine::behavior::BehaviorTree* tree = nullptr;

 protected:
  void OnFrame() override {
    const auto frame = static_cast<int>(GetTime().frameCount) + phase_;
    tree->GetTree().Variables().SetValue("Sees", (frame / 60) % 2 == 0);
  }

 private:
  int phase_;
};

struct Arena {
  Arena() {
    engine::behavior::RegisterStockTasks(registry);
    library.Add("enemy", engine::ParseContentJson(kEnemyTree, "behavior/enemy.json"),
                "behavior/enemy.json");
    engine.GetLog().SetEcho(false);
    engine.GetServices().Add<engine::behavior::TreeLibrary>(library);
    engine.RegisterScene(0, "arena", [](engine::Scene&) {});
    engine::Scene& scene = engine.LoadScene(0);
    player = scene.CreateObject("Player");
    for (int i = 0; i < kEnemies; ++i) {
      engine::GameObject* enemy = scene.CreateObject("Enemy");
      enemy->GetTransform().SetPosition(
          {std::cos(static_cast<float>(i)) * 20.0F, 0, std::sin(static_cast<float>(i)) * 20.0F});
      enemy->AddComponent<StraightMover>();
      auto* tree = enemy->AddComponent<engine::behavior::BehaviorTree>("enemy");
      tree->GetTree().Variables().SetValue("TargetObject", player->Handle());
      enemy->AddComponent<Sight>(i * 7)->tree = tree;
      trees.push_back(tree);
    }
  }
  // The player walks in a circle, so chasers follow a moving target.
  void Frame() {
    angle += kFrame;
    player->GetTransform().SetPosition({std::cos(angle) * 5.0F, 0, std::sin(angle) * 5.0F});
    engine.Tick(kFrame);
  }

  engine::behavior::TaskRegistry registry;
  engine::behavior::TreeLibrary library{registry};
  engine::Engine engine;
  engine::GameObject* player = nullptr;
  std::vector<engine::behavior::BehaviorTree*> trees;
  float angle = 0;
};

// One frame of the engine with the hundred enemies (trees, movers and sight).
void BM_HundredEnemyTreesFrame(benchmark::State& state) {
  Arena arena;
  for (int i = 0; i < 600; ++i) arena.Frame();  // every branch has run by now
  std::size_t counted = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    arena.Frame();
    counted += bench::Allocations() - before;
    ++frames;
  }
  int chasing = 0;
  for (auto* tree : arena.trees) chasing += tree->RunningTaskName() == "Run" ? 1 : 0;
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(frames));
  state.counters["chasing"] = benchmark::Counter(chasing);
  if (arena.engine.GetLog().Count(engine::LogLevel::Error) != 0) {
    state.SkipWithError(arena.engine.GetLog().Entries().back().text.c_str());
  }
}
BENCHMARK(BM_HundredEnemyTreesFrame)->Unit(benchmark::kMicrosecond);

// The trees alone: a hundred ticks of the same trees (movers and sight left standing).
void BM_HundredEnemyTreesTickOnly(benchmark::State& state) {
  Arena arena;
  for (int i = 0; i < 600; ++i) arena.Frame();
  std::vector<engine::behavior::Tree*> trees;
  for (auto* tree : arena.trees) trees.push_back(&tree->GetTree());
  std::size_t counted = 0;
  std::size_t frames = 0;
  int flip = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    ++flip;
    for (std::size_t i = 0; i < trees.size(); ++i) {
      // A tenth of them change their mind each frame.
      if ((static_cast<int>(i) + flip) % 10 == 0) {
        auto& sees = trees[i]->Variables().Get<bool>("Sees");
        sees.SetValue(!sees.Value());
      }
      benchmark::DoNotOptimize(trees[i]->Tick(kFrame));
    }
    counted += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(frames));
}
BENCHMARK(BM_HundredEnemyTreesTickOnly)->Unit(benchmark::kMicrosecond);

// A frame with the hundred enemies switched off (a pool at rest): nothing of theirs runs.
void BM_HundredTreesDisabled(benchmark::State& state) {
  Arena arena;
  for (int i = 0; i < 60; ++i) arena.Frame();
  for (auto* tree : arena.trees) tree->Object().SetActive(false);
  arena.Frame();
  std::size_t counted = 0;
  std::size_t frames = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    arena.Frame();
    counted += bench::Allocations() - before;
    ++frames;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(frames));
}
BENCHMARK(BM_HundredTreesDisabled)->Unit(benchmark::kMicrosecond);

}  // namespace
