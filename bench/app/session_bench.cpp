// The main scene with every default controller on: the time of one frame, and the heap
// bench::Allocations() of one steady frame (standing and walking) and of a show-hide cycle of each
// view configuration that the game can build; and `load` and new runs of the program up to
// their first frame. Every allocation of the program is counted
// (bench/support/allocations.cpp replaces the global operator new); the counters report them per
// frame or per cycle, and a steady game makes none.

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <new>
#include <string>

#include "app/session/game_session.h"
#include "engine/character/character_locomotion.h"
#include "engine/core/enum_names.h"
#include "game/framework/models_holder.h"
#include "game/framework/view_config.h"
#include "game/framework/views_system.h"
#include "game/inventory/quantity_picker.h"
#include "game/shell/question_popup.h"
#include "game/survival/vital_stats.h"

namespace {

using Keldara::ViewConfigID;

// A new game in a fresh save folder, booted into the main scene.
class Game {
 public:
  explicit Game(benchmark::State& state)
      : dir_(std::filesystem::temp_directory_path() / "keldara-bench-session") {
    std::filesystem::remove_all(dir_);
    Keldara::SessionOptions options;
    options.contentDir = KELDARA_SOURCE_DIR "/content";
    options.saveDir = dir_;
    options.newGame = true;
    options.echoLog = false;
    options.autoSaveSeconds = 0;
    session_ = std::make_unique<Keldara::GameSession>(options);
    std::string error;
    if (!session_->Boot(error)) state.SkipWithError(error.c_str());
    ok_ = error.empty();
  }
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  bool Ok() const { return ok_; }
  Keldara::GameSession& Session() { return *session_; }
  engine::character::CharacterLocomotion* Player() const {
    const Keldara::ModelsHolder* holder = Keldara::ModelsHolder::Instance();
    engine::GameObject* player = holder ? holder->playerGO : nullptr;
    return player ? player->GetComponentInChildren<engine::character::CharacterLocomotion>(true)
                  : nullptr;
  }
  // Fails the benchmark with the game's first error, if it logged any.
  void ReportErrors(benchmark::State& state) {
    for (const auto& entry : session_->GetEngine().GetLog().Entries()) {
      if (entry.level == engine::LogLevel::Error) {
        state.SkipWithError(entry.text.c_str());
        return;
      }
    }
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Keldara::GameSession> session_;
  bool ok_ = false;
};

void MainSceneFrame(benchmark::State& state) {
  Game game(state);
  if (!game.Ok()) return;
  game.Session().Frames(120);  // settled
  std::size_t counted = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    game.Session().Frames(1);
    counted += bench::Allocations() - before;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
  game.ReportErrors(state);
}
BENCHMARK(MainSceneFrame);

// The player walks forward ("Vertical" held) and is brought back every few seconds, with
// the clock and the count stopped while it lands again.
void MainSceneFrameWalking(benchmark::State& state) {
  Game game(state);
  if (!game.Ok()) return;
  engine::character::CharacterLocomotion* player = game.Player();
  if (!player) {
    state.SkipWithError("there is no player");
    return;
  }
  game.Session().Frames(120);
  const glm::vec3 start = player->FeetPosition();
  game.Session().Input().SetAxis("Vertical", 1);
  // Walked to and fro until the enemies' pool holds all the bodies the walk brings out (the
  // spawners along the way, the hunters that follow, the bodies lying about).
  for (int walk = 0; walk < 30; ++walk) {
    game.Session().Frames(240);
    player->Teleport(start);
    game.Session().Frames(60);
  }
  std::size_t counted = 0;
  int frames = 0;
  for (auto _ : state) {
    if (++frames % 240 == 0) {
      state.PauseTiming();
      player->Teleport(start);
      game.Session().Frames(60);
      state.ResumeTiming();
    }
    const std::size_t before = bench::Allocations();
    game.Session().Frames(1);
    counted += bench::Allocations() - before;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
  state.counters["moving"] = player->IsMoving() ? 1 : 0;
  game.Session().Input().SetAxis("Vertical", 0);
  game.ReportErrors(state);
}
BENCHMARK(MainSceneFrameWalking);

// The data a configuration's controller needs, as the game gives it.
Keldara::ViewData DataFor(ViewConfigID id) {
  switch (id) {
    case ViewConfigID::QuestionPopup:
      return std::make_shared<Keldara::Views::QuestionPopupViewControllerData>(
          "Increase the maximum carry weight for some coins?", "Yes", "No", [] {}, [] {});
    case ViewConfigID::QuantityPickerPopup:
      return std::make_shared<Keldara::QuantityPickerData>(7);
    default:
      return nullptr;
  }
}

// One iteration shows and hides a view of every configuration the game can build (its
// template and its controller class are there); the counter of each is its bench::Allocations() per
// cycle after two warm-up cycles.
void ShowHideEveryView(benchmark::State& state) {
  Game game(state);
  if (!game.Ok()) return;
  game.Session().Frames(60);
  Keldara::ViewsSystem* views = Keldara::ViewsSystem::Instance();
  const auto* registry =
      game.Session().GetEngine().GetServices().Find<const Keldara::ViewsRegistry>();
  if (!views || !registry) {
    state.SkipWithError("there is no views system");
    return;
  }
  struct Shown {
    ViewConfigID id;
    Keldara::ViewData data;
    std::size_t counted = 0;
  };
  std::vector<Shown> configs;
  for (const auto& [id, config] : Keldara::ViewsMapper::Datas()) {
    const std::string* provided = views->viewsProvider[config.viewID];
    const std::string name = provided ? *provided : engine::EnumName(config.viewID);
    if (registry->FindTemplate(name) &&
        (config.Controller.empty() || registry->FindController(config.Controller))) {
      configs.push_back({id, DataFor(id)});
    }
  }
  for (int warm = 0; warm < 2; ++warm) {
    for (Shown& s : configs) views->Hide(views->Show(s.id, nullptr, s.data));
  }
  for (auto _ : state) {
    for (Shown& s : configs) {
      const std::size_t before = bench::Allocations();
      views->Hide(views->Show(s.id, nullptr, s.data));
      s.counted += bench::Allocations() - before;
    }
  }
  std::size_t total = 0;
  for (const Shown& s : configs) {
    total += s.counted;
    state.counters[engine::EnumName(s.id)] = benchmark::Counter(
        static_cast<double>(s.counted) / static_cast<double>(state.iterations()));
  }
  state.counters["configurations"] = static_cast<double>(configs.size());
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(total) / static_cast<double>(state.iterations()));
  game.ReportErrors(state);
}
BENCHMARK(ShowHideEveryView);

// The console's `load`: the running game goes, the slot is read again and the loading scene
// runs until the main scene's first frame is done.
void BM_LoadToFirstFrame(benchmark::State& state) {
  Game game(state);
  if (!game.Ok()) return;
  game.Session().Frames(1);  // the first frame builds the navigation mesh and caches it
  std::string error;
  for (auto _ : state) {
    if (!game.Session().Restart(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    game.Session().Frames(1);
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

namespace {

// A stand-in of the island to come, made as a copy of the content with one more scene part:
// 60 characters moving as the player does, and 1,500 chests with saved inventories.
constexpr int kStandInCharacters = 60;
constexpr int kStandInChests = 1500;

std::filesystem::path MakeStandInContent() {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "keldara-bench-standin-content";
  fs::remove_all(root);
  fs::copy(KELDARA_SOURCE_DIR "/content", root, fs::copy_options::recursive);
  engine::Json objects = engine::Json::array();
  for (int i = 0; i < kStandInCharacters; ++i) {
    const float x = 30.0F + static_cast<float>(i % 10) * 4.0F;
    const float z = -45.0F + static_cast<float>(i / 10) * 4.0F;
    objects.push_back({{"name", "Character" + std::to_string(i)},
                       {"position", {x, 30.0F, z}},
                       {"components",
                        {{{"type", "CharacterLocomotion"},
                          {"fields",
                           {{"radius", 0.4},
                            {"height", 1.8},
                            {"walkSpeed", 4},
                            {"stepHeight", 0.35},
                            {"slopeLimit", 45},
                            {"groundSnapDistance", 0.3}}}}}}});
  }
  for (int i = 0; i < kStandInChests; ++i) {
    const float x = -150.0F + static_cast<float>(i % 40) * 7.5F;
    const float z = -150.0F + static_cast<float>(i / 40) * 7.5F;
    objects.push_back(
        {{"name", "Chest" + std::to_string(i)},
         {"position", {x, 20.0F, z}},
         {"components",
          {{{"type", "MyInventory"}, {"fields", {{"inventoryName", "Chest"}, {"maxStacks", 4}}}},
           {{"type", "MyInventorySaver"}, {"fields", {{"Key", "Chest" + std::to_string(i)}}}}}}});
  }
  std::ofstream(root / "scenes/main/standin.json") << engine::Json{{"objects", objects}}.dump(1);
  engine::Json scene;
  std::ifstream(root / "scenes/main.json") >> scene;
  auto& parts = scene["parts"];
  parts.insert(parts.end() - 1, "main/standin.json");  // before the controllers system
  std::ofstream(root / "scenes/main.json") << scene.dump(2);
  return root;
}

class StandIn {
 public:
  explicit StandIn(benchmark::State& state)
      : dir_(std::filesystem::temp_directory_path() / "keldara-bench-standin") {
    std::filesystem::remove_all(dir_);
    Keldara::SessionOptions options;
    options.contentDir = MakeStandInContent();
    options.saveDir = dir_;
    options.newGame = true;
    options.echoLog = false;
    options.autoSaveSeconds = 0;
    session_ = std::make_unique<Keldara::GameSession>(options);
    std::string error;
    if (!session_->Boot(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    session_->Frames(600);  // the characters land and settle
    for (int i = 0; i < kStandInCharacters; ++i) {
      engine::GameObject* o =
          session_->GetEngine().ActiveScene()->Find("Character" + std::to_string(i));
      if (auto* c = o ? o->GetComponent<engine::character::CharacterLocomotion>() : nullptr) {
        characters_.push_back({c, c->FeetPosition()});
      }
    }
    ok_ = static_cast<int>(characters_.size()) == kStandInCharacters;
    if (!ok_) state.SkipWithError("the stand-in's characters are missing");
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;
  ~StandIn() {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }

  bool Ok() const { return ok_; }
  Keldara::GameSession& Session() { return *session_; }
  void Walk(bool walking) {
    for (auto& [c, start] : characters_) {
      c->SetMoveInput(walking ? glm::vec2(0, 1) : glm::vec2(0));
      if (!walking) c->Teleport(start);
    }
  }
  void BackToStart() {
    for (auto& [c, start] : characters_) c->Teleport(start);
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Keldara::GameSession> session_;
  std::vector<std::pair<engine::character::CharacterLocomotion*, glm::vec3>> characters_;
  bool ok_ = false;
};

void StandInFrame(benchmark::State& state, bool walking) {
  StandIn island(state);
  if (!island.Ok()) return;
  island.Walk(walking);
  island.Session().Frames(60);
  std::size_t counted = 0;
  int frames = 0;
  for (auto _ : state) {
    if (walking && ++frames % 240 == 0) {
      state.PauseTiming();
      island.BackToStart();
      island.Session().Frames(30);
      state.ResumeTiming();
    }
    const std::size_t before = bench::Allocations();
    island.Session().Frames(1);
    counted += bench::Allocations() - before;
  }
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
}
void BM_StandInFrame(benchmark::State& state) {
  StandInFrame(state, false);
}
void BM_StandInFrameWalking(benchmark::State& state) {
  StandInFrame(state, true);
}
BENCHMARK(BM_StandInFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandInFrameWalking)->Unit(benchmark::kMicrosecond);

// Saving the stand-in: every record rewritten, and a save after one change.
void BM_StandInFullSave(benchmark::State& state) {
  StandIn island(state);
  if (!island.Ok()) return;
  std::string error;
  for (auto _ : state) {
    island.Session().Saves().SaveInFullNext();
    if (!island.Session().Saves().Save(error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_StandInFullSave)->Unit(benchmark::kMillisecond);

void BM_StandInSaveOneChange(benchmark::State& state) {
  StandIn island(state);
  if (!island.Ok()) return;
  std::string error;
  auto* health = Keldara::ModelsHolder::Get(&Keldara::ModelsHolder::playerHealthModel);
  float value = 50;
  for (auto _ : state) {
    if (health) health->SetHealth(value = value > 60 ? 50 : value + 1);
    if (!island.Session().Saves().Save(error)) state.SkipWithError(error.c_str());
  }
}
BENCHMARK(BM_StandInSaveOneChange)->Unit(benchmark::kMillisecond);

}  // namespace
