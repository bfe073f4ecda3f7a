#pragma once
// The engine: clocks, the main loop, the scenes, routines, and the shared services a
// component reaches through `GetEngine()` (log, random source, wall clock).
//
// One frame (`Tick`): pending starts, then as many fixed physics steps as the accumulated
// scaled time holds, then the frame step, the routines, the late frame step, and finally
// the deferred destruction.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component_list.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/pause.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

// Services that are not scene components (the type registry, localisation, analytics, the
// save store), found by type. Owned by whoever adds them, usually the program's start-up.
class Services {
 public:
  template <typename T>
  void Add(T& service) {
    items_[Key<std::remove_cv_t<T>>()] =
        const_cast<std::remove_const_t<T>*>(&service);  // NOLINT: Find<const T> gives it back const
  }
  template <typename T>
  void Remove() {
    items_.erase(Key<std::remove_cv_t<T>>());
  }
  // Asked for many times a frame: found by an address per type, not by comparing type names.
  template <typename T>
  T* Find() const {
    const auto it = items_.find(Key<std::remove_cv_t<T>>());
    return it == items_.end() ? nullptr : static_cast<T*>(it->second);
  }

 private:
  template <typename T>
  static const void* Key() {
    static const char key = 0;  // one per type in the program
    return &key;
  }
  std::unordered_map<const void*, void*> items_;
};

// Progress of an asynchronous scene load, as the loading bar reads it: it climbs to 0.9
// while the scene is prepared and reports done once the new scene is active.
class SceneLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  int buildIndex = -1;
  int framesLeft = 0;
};

class Engine {
 public:
  using SceneBuilder = std::function<void(Scene&)>;

  Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The engine the calling code belongs to: the one running a frame, loading a scene or
  // going away, and otherwise the one last made current (by default the newest). Registries
  // that must be one per game (the model registry, the controllers and views systems) are
  // services of their engine found through it, so two engines in one process (as tests
  // make) never share or clear each other's.
  static Engine* Current();
  void MakeCurrent();

  // One frame of `realDeltaSeconds` of real time.
  void Tick(double realDeltaSeconds);

  const Time& GetTime() const { return time_; }
  // The scale the frame uses: 0 while any pause request is held, else the one set.
  float TimeScale() const { return time_.timeScale; }
  // The scale of the running game (the console's `timescale`); pauses do not change it.
  void SetTimeScale(float scale) {
    runningTimeScale_ = scale < 0 ? 0 : scale;
    ApplyTimeScale();
  }
  float RunningTimeScale() const { return runningTimeScale_; }
  void HoldPause(PauseOwner owner) {
    pauses_.Hold(owner);
    ApplyTimeScale();
  }
  void ReleasePause(PauseOwner owner) {
    pauses_.Release(owner);
    ApplyTimeScale();
  }
  const PauseRequests& Pauses() const { return pauses_; }

  Log& GetLog() { return log_; }
  Random& GetRandom() { return random_; }
  const WallClock& Clock() const { return *clock_; }
  // Replaces the wall clock (tests, the console's `clock`).
  void SetClock(std::unique_ptr<WallClock> clock) { clock_ = std::move(clock); }

  // The scene being played (null before the first load) and the scene of objects that
  // survive scene loads.
  Scene* ActiveScene() const { return active_.get(); }
  Scene& PersistentScene() { return *persistent_; }
  // Marks a root object to survive later scene loads.
  void KeepAcrossLoads(GameObject* object);

  // Scenes by build index, as content describes them.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  // Replaces the active scene now.
  Scene& LoadScene(int buildIndex);
  // Replaces the active scene over the next frames; the returned progress is polled.
  std::shared_ptr<SceneLoad> LoadSceneAsync(int buildIndex);
  bool HasScene(int buildIndex) const { return builders_.count(buildIndex) > 0; }

  // Routines, owned by components (see Component::StartRoutine).
  RoutineHandle StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutines(const Component& owner);
  std::size_t RoutineCount() const { return routines_.size(); }

  Services& GetServices() { return services_; }

  // The live components of type T of every scene, as they keep themselves listed (see
  // component_list.h).
  template <typename T>
  ComponentList<T>& Listed() {
    std::unique_ptr<ComponentListBase>& slot = lists_[typeid(T)];
    if (!slot) slot = std::make_unique<ComponentList<T>>();
    return static_cast<ComponentList<T>&>(*slot);
  }

  // The application's focus, pause and quit notifications, raised by the program.
  void NotifyFocus(bool hasFocus) { onFocus_.Invoke(hasFocus); }
  void NotifyPause(bool paused) { onPause_.Invoke(paused); }
  void NotifyQuit() { onQuit_.Invoke(); }
  Event<bool>& OnFocus() { return onFocus_; }
  Event<bool>& OnPause() { return onPause_; }
  Event<>& OnQuit() { return onQuit_; }

  // Engine-level stages for services that are not components (physics world, tweens, UI).
  Event<>& OnBeforePhysicsStep() { return onBeforePhysicsStep_; }
  Event<>& OnAfterPhysicsStep() { return onAfterPhysicsStep_; }
  Event<>& OnBeforeFrame() { return onBeforeFrame_; }
  Event<>& OnAfterFrame() { return onAfterFrame_; }
  Event<>& OnSceneLoaded() { return onSceneLoaded_; }

  // At most this much scaled time is turned into physics steps in one frame, so a long
  // stall does not spiral.
  static constexpr double kMaxStepTimePerFrame = 0.3333;

 private:
  struct RoutineEntry {
    std::uint64_t id;
    Ref<Component> owner;
    Routine::Handle handle;
  };

  // Makes an engine current for a scope and restores the previous one after it.
  class CurrentScope {
   public:
    explicit CurrentScope(Engine& engine);
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;
    ~CurrentScope();

   private:
    Engine* previous_;
  };

  void RunPhysicsSteps(double scaledDelta);
  void RunRoutines();
  void Resume(RoutineEntry& entry);
  bool WaitOver(WaitState& wait) const;
  void ArmWait(WaitState& wait) const;
  void AdvanceLoad();
  void ForEachScene(void (Scene::*step)());

  void ApplyTimeScale() { time_.timeScale = pauses_.AnyHeld() ? 0.0F : runningTimeScale_; }

  Time time_;
  float runningTimeScale_ = 1;
  PauseRequests pauses_;
  double accumulator_ = 0;
  Log log_;
  Random random_;
  std::unique_ptr<WallClock> clock_;
  // Before the scenes: their components leave the lists as they go.
  std::map<std::type_index, std::unique_ptr<ComponentListBase>> lists_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::map<int, SceneEntry> builders_;
  std::shared_ptr<SceneLoad> load_;
  std::vector<RoutineEntry> routines_;
  std::uint64_t nextRoutineId_ = 1;
  Services services_;
  Event<bool> onFocus_, onPause_;
  Event<> onQuit_;
  Event<> onBeforePhysicsStep_, onAfterPhysicsStep_, onBeforeFrame_, onAfterFrame_, onSceneLoaded_;
};

// The service of type T of the current engine, or null.
template <typename T>
T* FindCurrent() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetServices().Find<T>() : nullptr;
}

}  // namespace engine
