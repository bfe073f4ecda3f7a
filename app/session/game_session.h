#pragma once
// One run of the game: the engine, the content, the save slot and the services the scenes
// use, booted from the loading scene into the main scene. The headless runner and the
// desktop client both play through a session.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/content/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/module.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/localization/localization.h"
#include "engine/physics/physics_world.h"
#include "engine/save/save_system.h"
#include "engine/services/analytics.h"
#include "engine/services/display.h"
#include "engine/services/web.h"
#include "engine/terrain/island_cache.h"
#include "game/setup/game_modules.h"

namespace Keldara {

struct SessionOptions {
  std::filesystem::path contentDir;
  std::filesystem::path saveDir;  // empty: the per-user data directory
  bool newGame = false;
  std::optional<std::uint64_t> seed;
  double autoSaveSeconds = 60;
  bool echoLog = true;
  engine::LogLevel echoLevel = engine::LogLevel::Info;  // the lowest level echoed
  // The device's native screen size (tests set a phone's; the client reports the desktop's).
  engine::ScreenSize nativeScreen{1920, 1080};
  // What starts outside programs (the web opener); null: real processes. Tests record.
  engine::ProgramStarter* programs = nullptr;
};

class GameSession {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Opens the slot and runs the loading scene until the main scene is up. False with
  // `error` (content that does not load, no usable slot, a main scene that never came).
  bool Boot(std::string& error);
  // Saves nothing; throws the running game away and boots again from the slot.
  bool Restart(std::string& error);
  // Runs each frame of a boot (the loading scene, at start and on `Restart`) in place of a
  // plain engine step, so that the client can draw it. Null: plain steps.
  using BootFrame = std::function<void(engine::Engine&, double seconds)>;
  void SetBootFrame(BootFrame frame) { bootFrame_ = std::move(frame); }
  // Tells the game it quits (it saves) and stops.
  void Quit();

  void Frames(int count, double frameSeconds = kFrameSeconds);
  // Runs `seconds` of real time in frames of 1/60 s.
  void Advance(double seconds);

  engine::Engine& GetEngine() { return *engine_; }
  const engine::TypeRegistry& Types() const { return registries_.types; }
  const GameRegistries& Registries() const { return registries_; }
  engine::ContentLibrary& Content() { return *content_; }
  engine::SaveSystem& Saves() { return *saves_; }
  // The services the modules started (see game/setup/game_modules.cpp).
  engine::localization::Localization& Localization() {
    return Service<engine::localization::Localization>();
  }
  engine::audio::AudioSystem& Audio() { return Service<engine::audio::AudioSystem>(); }
  // The named inputs the player's controls and the console feed.
  engine::Input& Input() { return Service<engine::Input>(); }
  engine::physics::PhysicsWorld& Physics() { return Service<engine::physics::PhysicsWorld>(); }
  engine::Display& GetDisplay() { return display_; }
  const SessionOptions& Options() const { return options_; }
  // Set by the console's `clock`: the wall clock then stays where it is set.
  engine::ManualWallClock* ManualClock() { return manualClock_; }
  engine::ManualWallClock& UseManualClock();

 private:
  bool Start(bool newGame, std::string& error);
  void Stop();

  template <typename T>
  T& Service() {
    return *engine_->GetServices().Find<T>();
  }

  SessionOptions options_;
  std::vector<engine::Module> modules_ = GameModules();
  GameRegistries registries_{modules_};
  std::unique_ptr<engine::ContentLibrary> content_;
  std::unique_ptr<engine::FileAnalytics> analytics_;
  // Kept across restarts, so `load` reuses the island generated at boot.
  std::unique_ptr<engine::IslandCache> islands_;
  engine::Display display_{options_.nativeScreen};
  engine::SpawnedPrograms programs_;
  std::unique_ptr<engine::WebBrowser> browser_;
  // The modules' services: those that outlive the engine (components may still reach them
  // while the engine goes) and those that are gone before it.
  std::vector<std::shared_ptr<void>> outlivingServices_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<std::shared_ptr<void>> engineServices_;
  std::unique_ptr<engine::SaveSystem> saves_;
  engine::ManualWallClock* manualClock_ = nullptr;
  std::optional<std::int64_t> manualTicks_;
  BootFrame bootFrame_;
};

// The content folder next to the program, or the source tree's when run from a build.
std::filesystem::path DefaultContentDir(const char* argv0);

}  // namespace Keldara
