/*
 * Drives the game frame by frame: `Tick` moves the clocks, runs the scenes' steps and the
 * routines, and leaves a pending scene load for the very end. Calls in progress mark their engine
 * as current through a scope object, backed by a list of live engines that guards against
 * restoring a destroyed one. Routines are coroutine handles owned by `routines_`; stopping one
 * only clears its owner, and `RunRoutines` destroys it later. Waits are armed against the clocks
 * that `Tick` has already moved for the frame.
 */
#include "engine/core/engine.h"

#include <algorithm>

namespace engine {

namespace {

// Main thread only: the live engines, oldest first, and the current one.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
Engine* current = nullptr;

// Compares addresses only, so it may be asked about an engine that is already destroyed.
bool IsLive(const Engine* engine) {
  const auto& live = LiveEngines();
  return std::find(live.begin(), live.end(), engine) != live.end();
}

}  // namespace

Engine* Engine::Current() {
  return current;
}

void Engine::MakeCurrent() {
  current = this;
}

Engine::CurrentScope::CurrentScope(Engine& engine) : previous_(current) {
  current = &engine;
}

Engine::CurrentScope::~CurrentScope() {
  // The previous engine may have been destroyed inside the scope. The current one then stays if it
  // is live, else the newest live engine takes over.
  if (previous_ && IsLive(previous_)) {
    current = previous_;
  } else if (!IsLive(current)) {
    current = LiveEngines().empty() ? nullptr : LiveEngines().back();
  }
}

Engine::Engine()
    : clock_(std::make_unique<SystemWallClock>()),
      persistent_(std::make_unique<Scene>(*this, "Persistent")) {
  LiveEngines().push_back(this);
  current = this;
}

Engine::~Engine() {
  {
    // The engine is still listed as live here, and its lists and services still exist while the
    // scenes go.
    const CurrentScope scope(*this);  // the scenes' destroy steps still reach this engine
    active_.reset();
    persistent_.reset();
  }
  auto& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The scope above may have restored this very engine as the current one.
  if (current == this) current = live.empty() ? nullptr : live.back();
  for (auto& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

void Engine::ForEachScene(void (Scene::*step)()) {
  (persistent_.get()->*step)();
  // Read after the persistent scene's step, so if that step replaced the active scene, the new one
  // runs.
  if (active_) (active_.get()->*step)();
}

void Engine::Tick(double realDeltaSeconds) {
  const CurrentScope scope(*this);
  if (realDeltaSeconds < 0) realDeltaSeconds = 0;
  ++time_.frameCount;  // the frame now running; routines armed before it resume in it
  const double scaled = realDeltaSeconds * time_.timeScale;
  time_.unscaledDeltaTime = static_cast<float>(realDeltaSeconds);
  time_.deltaTime = static_cast<float>(scaled);
  time_.unscaledTime += realDeltaSeconds;
  time_.time += scaled;

  ForEachScene(&Scene::RunStarts);
  RunPhysicsSteps(scaled);
  // Starts that became pending during the physics steps run before the frame step.
  ForEachScene(&Scene::RunStarts);
  onBeforeFrame_.Invoke();
  ForEachScene(&Scene::RunFrame);
  RunRoutines();
  ForEachScene(&Scene::RunLateFrame);
  onAfterFrame_.Invoke();
  ForEachScene(&Scene::FlushDestroyed);
  // Last, so that a scene is not replaced while the steps above are still walking it.
  AdvanceLoad();
}

void Engine::RunPhysicsSteps(double scaledDelta) {
  // Time over the cap is dropped, not carried over: a 0.5 s frame adds 0.3333, which at a step of
  // 0.02 gives 16 steps and leaves about 0.0133.
  accumulator_ += std::min(scaledDelta, kMaxStepTimePerFrame);
  // Must be above zero, since the loop ends only by subtracting it.
  const double step = time_.fixedDeltaTime;
  // A little tolerance so that 1/60 s frames give exactly 50 steps a second.
  while (accumulator_ + 1e-9 >= step) {
    accumulator_ -= step;
    const float frameDelta = time_.deltaTime;
    time_.deltaTime = time_.fixedDeltaTime;  // inside a physics step, the step is the delta
    onBeforePhysicsStep_.Invoke();
    ForEachScene(&Scene::RunPhysicsStep);
    onAfterPhysicsStep_.Invoke();
    time_.deltaTime = frameDelta;
    // Advanced after the step, so code inside it sees the time at which the step begins.
    time_.fixedTime += step;
    ++time_.physicsStepCount;
  }
  // The tolerance can take the last step slightly early and leave a tiny negative rest.
  if (accumulator_ < 0) accumulator_ = 0;
}

// Moves the whole tree: a child is followed up to its root first. Null, or an object already in
// the persistent scene, changes nothing.
void Engine::KeepAcrossLoads(GameObject* object) {
  if (!object) return;
  while (object->Parent()) object = object->Parent();
  if (&object->GetScene() != persistent_.get()) object->GetScene().MoveRootTo(object, *persistent_);
}

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  builders_[buildIndex] = {std::move(name), std::move(builder)};
}

Scene& Engine::LoadScene(int buildIndex) {
  const CurrentScope scope(*this);
  const auto it = builders_.find(buildIndex);
  // `ActiveScene()` is null while the old scene is torn down. This happens for an unknown index
  // too, which ends in an empty scene without raising `onSceneLoaded_`.
  active_.reset();  // the old scene's objects run their disable and destroy steps
  if (it == builders_.end()) {
    log_.Error("There is no scene with build index " + std::to_string(buildIndex));
    active_ = std::make_unique<Scene>(*this, "Empty", buildIndex);
    return *active_;
  }
  active_ = std::make_unique<Scene>(*this, it->second.name, buildIndex);
  it->second.builder(*active_);
  onSceneLoaded_.Invoke();
  return *active_;
}

// One load is pending at a time: a second call replaces the first, whose progress object then
// never reports done.
std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(int buildIndex) {
  load_ = std::make_shared<SceneLoad>();
  load_->buildIndex = buildIndex;
  load_->framesLeft = 3;  // a few frames of preparation, as a real load would take
  return load_;
}

void Engine::AdvanceLoad() {
  if (!load_) return;
  auto load = load_;
  if (load->framesLeft > 0) {
    --load->framesLeft;
    // With 3 frames to go, successive ticks report 0.3, 0.6 and 0.9; the fourth loads the scene.
    load->progress_ = 0.9F * static_cast<float>(3 - load->framesLeft) / 3.0F;
    return;
  }
  // Cleared before loading, so a load requested by the scene's builder or a listener is kept for
  // later ticks.
  load_.reset();
  LoadScene(load->buildIndex);
  load->progress_ = 1.0F;
  load->done_ = true;
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // Listed before its first run, so that the routine can already be stopped from inside. That run
  // may start others and move the entries, hence the search by id afterwards.
  routines_.push_back({nextRoutineId_++, owner.Handle(), h});
  const std::uint64_t id = routines_.back().id;
  h.resume();  // runs up to its first wait
  const auto it = std::find_if(routines_.begin(), routines_.end(),
                               [&](const RoutineEntry& e) { return e.id == id; });
  if (it == routines_.end()) return {};  // stopped while it ran
  if (it->handle.done()) {
    it->handle.destroy();
    routines_.erase(it);
    return {};
  }
  ArmWait(it->handle.promise().wait);
  return {id};
}

void Engine::StopRoutine(RoutineHandle handle) {
  const auto it = std::find_if(routines_.begin(), routines_.end(),
                               [&](const RoutineEntry& e) { return e.id == handle.id; });
  if (it == routines_.end()) return;
  // Destroying a running coroutine from inside itself is not allowed: mark and reap later.
  it->owner.Reset();
}

void Engine::StopRoutines(const Component& owner) {
  // Only marks entries, so a routine may stop its own owner's routines while `RunRoutines` is
  // walking the list.
  for (auto& e : routines_) {
    if (e.owner.Get() == &owner) e.owner.Reset();
  }
}

void Engine::ArmWait(WaitState& wait) const {
  // A wait is armed once; arming it again would push its target back. Two game seconds armed at
  // time 10 end at 12, and at time scale 0 they stand still while real seconds run on.
  if (wait.armed) return;
  wait.armed = true;
  wait.frame = time_.frameCount;
  if (wait.kind == WaitKind::GameSeconds) wait.target = time_.time + wait.amount;
  if (wait.kind == WaitKind::RealSeconds) wait.target = time_.unscaledTime + wait.amount;
}

bool Engine::WaitOver(WaitState& wait) const {
  if (wait.frame == time_.frameCount) return false;  // never in the frame the wait began
  switch (wait.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameSeconds:
      // The tolerance absorbs rounding in the summed frame times, which could otherwise cost one
      // more frame.
      return time_.time + 1e-9 >= wait.target;
    case WaitKind::RealSeconds:
      return time_.unscaledTime + 1e-9 >= wait.target;
    case WaitKind::Until:
      return !wait.until || wait.until();
  }
  return true;
}

void Engine::RunRoutines() {
  // Routines started during this pass wait for the next frame.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.owner || !e.handle || e.handle.done()) continue;
    if (!WaitOver(e.handle.promise().wait)) continue;
    // Copied because `e` dangles if the resumed routine starts another and the vector grows.
    const std::uint64_t id = e.id;
    Routine::Handle h = e.handle;
    h.resume();
    // `routines_` may have grown: find the entry again.
    const auto it = std::find_if(routines_.begin(), routines_.end(),
                                 [&](const RoutineEntry& r) { return r.id == id; });
    if (it != routines_.end() && !it->handle.done()) ArmWait(it->handle.promise().wait);
  }
  // Reap finished and stopped routines.
  auto dead = [](RoutineEntry& e) {
    if (e.owner && !e.handle.done()) return false;
    // Destroys the coroutine as part of the test, relying on `remove_if` asking once per entry.
    e.handle.destroy();
    return true;
  };
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), dead), routines_.end());
}

}  // namespace engine

namespace engine {

std::string_view PauseOwnerName(PauseOwner owner) {
  switch (owner) {
    case PauseOwner::Settings:
      return "Settings";
    case PauseOwner::Death:
      return "Death";
    case PauseOwner::RatePrompt:
      return "RatePrompt";
    case PauseOwner::Advert:
      return "Advert";
  }
  // Reached only by a number cast to the enumeration that matches no listed owner.
  return "?";
}

}  // namespace engine
