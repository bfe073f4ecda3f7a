/*
 * Focus, pause and quit come from engine subscriptions held while the component is enabled; frame
 * and physics ticks come through the overridden step methods.
 */
#include "game/framework/engine_events_model.h"

#include "engine/core/engine.h"

namespace Keldara::Models {

void EngineEventsModel::OnEnabled() {
  engine::Engine& e = GetEngine();
  application += e.OnFocus().Subscribe([this](bool focus) {
    if (OnFocusEvent.HasListeners()) OnFocusEvent.Invoke(focus);
  });
  application += e.OnPause().Subscribe([this](bool paused) {
    if (OnPauseEvent.HasListeners()) OnPauseEvent.Invoke(paused);
  });
  application += e.OnQuit().Subscribe([this] {
    if (OnQuitEvent.HasListeners()) OnQuitEvent.Invoke();
  });
}

void EngineEventsModel::OnDisabled() {
  // Drops the three subscriptions, whose lambdas hold `this`; OnEnabled makes them anew.
  application.Clear();
}

void EngineEventsModel::OnFrame() {
  if (OnFrameTick.HasListeners()) OnFrameTick.Invoke();
}

void EngineEventsModel::OnPhysicsStep() {
  if (OnPhysicsTick.HasListeners()) OnPhysicsTick.Invoke();
}

}  // namespace Keldara::Models
