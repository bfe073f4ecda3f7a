/*
 * Assembles an engine with its services, save system and two scenes, then steps it until the main
 * scene's controllers are initialized. Boot and restart share one start path, which reports
 * failure through `error` and leaves whatever was already built for the teardown to release.
 * Teardown runs in a fixed order, because services hold references into the engine and scenes may
 * reach services while they are destroyed. Content, registries and the island cache belong to the
 * session and survive a restart; the engine and save system are made anew.
 */
#include "app/session/game_session.h"

#include <cmath>

#include "engine/save/save_paths.h"
#include "game/framework/controllers.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace {
// At 1/60 s a step this allows about 7200 boot frames, however long they take in real time.
constexpr double kBootLimitSeconds = 120;  // of game time; a loading scene that never ends
}

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {
  content_ = std::make_unique<engine::ContentLibrary>(options_.contentDir, registries_.types);
}

GameSession::~GameSession() {
  Stop();
}

// The first call starts the manual clock at the engine's present time, so time does not jump. The
// engine owns the clock; the session keeps only a plain pointer, which is cleared when the engine
// goes.
engine::ManualWallClock& GameSession::UseManualClock() {
  if (!manualClock_) {
    auto clock = std::make_unique<engine::ManualWallClock>(engine_->Clock().NowTicks());
    manualClock_ = clock.get();
    engine_->SetClock(std::move(clock));
  }
  return *manualClock_;
}

bool GameSession::Boot(std::string& error) {
  if (!registries_.setupError.empty()) {
    error = registries_.setupError;
    return false;
  }
  return Start(options_.newGame, error);
}

bool GameSession::Restart(std::string& error) {
  // Must be read before the teardown, which destroys the clock with its engine; the new engine's
  // clock is then set to the same time.
  if (manualClock_) manualTicks_ = manualClock_->NowTicks();
  Stop();
  return Start(false, error);
}

void GameSession::Quit() {
  if (engine_) engine_->NotifyQuit();
}

// Also works after a start that failed halfway, since members not yet created are null or empty.
void GameSession::Stop() {
  // Unregistered before it is destroyed, so that scene code looking it up during teardown cannot
  // find a dead object.
  if (engine_) engine_->GetServices().Remove<engine::SaveSystem>();
  saves_.reset();  // no save while the scenes are torn down
  // Engine-bound services go while the engine still exists; the outliving ones wait until it and
  // its scenes are gone.
  engine::ReleaseInReverse(engineServices_);
  engine_.reset();
  browser_.reset();
  engine::ReleaseInReverse(outlivingServices_);
  manualClock_ = nullptr;
}

bool GameSession::Start(bool newGame, std::string& error) {
  engine_ = std::make_unique<engine::Engine>();
  engine::Engine& e = *engine_;
  e.GetLog().SetEcho(options_.echoLog);
  e.GetLog().SetEchoLevel(options_.echoLevel);
  if (options_.seed) e.GetRandom().Seed(*options_.seed);
  if (manualTicks_) UseManualClock().Set(*manualTicks_);

  std::string dirError;
  const auto saveDir = engine::PrepareSaveDirectory(options_.saveDir, dirError);
  if (!saveDir) {
    error = dirError;
    return false;
  }
  analytics_ = std::make_unique<engine::FileAnalytics>(*saveDir / "analytics.jsonl");
  analytics_->SetLog(&e.GetLog());
  analytics_->SetClock([&e] { return e.Clock().NowTicks(); });
  e.GetServices().Add<engine::IAnalytics>(*analytics_);
  if (!islands_) islands_ = std::make_unique<engine::IslandCache>(*saveDir);
  e.GetServices().Add<engine::IslandCache>(*islands_);
  e.GetServices().Add<const engine::TypeRegistry>(registries_.types);
  e.GetServices().Add<const ModelsHolderFields>(registries_.holderFields);
  e.GetServices().Add<const ViewsRegistry>(registries_.views);
  e.GetServices().Add<engine::ContentLibrary>(*content_);
  e.GetServices().Add<engine::Display>(display_);
  browser_ = std::make_unique<engine::WebBrowser>(
      e.GetLog(),
      options_.programs ? *options_.programs : static_cast<engine::ProgramStarter&>(programs_));
  e.GetServices().Add<engine::WebBrowser>(*browser_);
  engine::ModuleStart start(e, options_.contentDir, *saveDir);
  try {
    engine::StartModules(modules_, start);
  } catch (const std::exception& ex) {
    error = ex.what();
    return false;
  }
  // The session takes over the services only once every module has started.
  outlivingServices_ = std::move(start.Outliving());
  engineServices_ = std::move(start.EngineBound());

  saves_ = std::make_unique<engine::SaveSystem>(
      e, engine::SlotPath(*saveDir, 0),
      [this](const engine::SavedComponent& c) {
        // A component whose type is not registered yields an empty name.
        const engine::ComponentType* type = registries_.types.TypeOf(c);
        return type ? type->Name() : std::string();
      },
      options_.autoSaveSeconds);
  if (!saves_->Open(newGame, error)) return false;
  e.GetServices().Add<engine::SaveSystem>(*saves_);

  // A content error while a scene builds stops the boot with the file and place.
  auto contentError = std::make_shared<std::string>();
  // Makes a scene's builder. The main scene's builder may run inside a later frame, so a content
  // error is stored for the boot loop instead of thrown through the engine. The string is shared
  // because the engine keeps the builders after this method returns. Only the main scene has saved
  // state applied.
  auto build = [this, contentError](const std::string& file, bool applySaves) {
    return [this, contentError, file, applySaves](engine::Scene& scene) {
      try {
        content_->BuildScene(
            file, scene,
            [this, applySaves](engine::Scene& s) {
              if (applySaves) saves_->ApplyTo(s);
            },
            [this, applySaves](engine::Scene& /*scene*/) {
              if (applySaves) saves_->ApplyAfterEnable();
            });
      } catch (const engine::ContentError& ce) {
        *contentError = ce.what();
        engine_->GetLog().Error(ce.what());
      }
    };
  };
  e.RegisterScene(0, "Loading", build("scenes/loading.json", false));
  e.RegisterScene(1, "Main", build("scenes/main.json", true));
  e.LoadScene(0);
  if (!contentError->empty()) {
    error = *contentError;
    return false;
  }
  for (double t = 0; t < kBootLimitSeconds; t += kFrameSeconds) {
    if (!contentError->empty()) {
      error = *contentError;
      return false;
    }
    // Looked up again each pass, since the instance may appear only once the main scene is built.
    // An active main scene alone is not enough: its controllers must be initialized too.
    const ControllersSystem* controllers = ControllersSystem::Instance();
    if (e.ActiveScene() && e.ActiveScene()->BuildIndex() == 1 && controllers &&
        controllers->Initialized()) {
      return true;
    }
    if (bootFrame_) {
      // The callback has to step the engine itself, as the loop does not tick it in this case.
      bootFrame_(e, kFrameSeconds);
    } else {
      e.Tick(kFrameSeconds);
    }
  }
  error = "the main scene did not start within " + std::to_string(int(kBootLimitSeconds)) + " s";
  return false;
}

void GameSession::Frames(int count, double frameSeconds) {
  for (int i = 0; i < count; ++i) engine_->Tick(frameSeconds);
}

// Rounds to the nearest frame: 0.02 s is 1.2 frames and runs one, while 0.008 s is 0.48 and runs
// none.
void GameSession::Advance(double seconds) {
  // Whole frames of 1/60 s; the rounding keeps 1.0 s at exactly 60 frames.
  const long long frames = std::llround(seconds / kFrameSeconds);
  for (long long i = 0; i < frames; ++i) engine_->Tick(kFrameSeconds);
}

std::filesystem::path DefaultContentDir(const char* argv0) {
  std::error_code ec;
  // Resolves the link to the real executable, so starting through a symlink still finds the
  // content. A failure sets `ec` instead of throwing and leads to the built-in path.
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (!ec) {
    // For a program at /usr/bin/game these are /usr/bin/content, /usr/content and
    // /usr/share/keldara/content; the first match wins.
    for (const auto& candidate :
         {exe.parent_path() / "content", exe.parent_path().parent_path() / "content",
          exe.parent_path().parent_path() / "share" / "keldara" / "content"}) {
      // Looking for the scenes folder inside keeps an unrelated folder named "content" from
      // matching.
      if (std::filesystem::exists(candidate / "scenes")) return candidate;
    }
  }
  (void)argv0;
  return KELDARA_CONTENT_DIR;
}

}  // namespace Keldara
