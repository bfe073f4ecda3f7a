#pragma once
// Republishes the engine's frame, physics-step, focus, pause and quit notifications as plain
// events. Each is raised only while it has a listener.

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace Keldara::Models {

class EngineEventsModel : public engine::Component {
 public:
  EngineEventsModel() { ReceiveSteps(engine::kFrameStep | engine::kPhysicsStep); }

  engine::Event<> OnFrameTick;
  engine::Event<> OnPhysicsTick;
  engine::Event<bool> OnFocusEvent;
  engine::Event<bool> OnPauseEvent;
  engine::Event<> OnQuitEvent;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;
  void OnPhysicsStep() override;

 private:
  engine::Subscriptions application;
};

}  // namespace Keldara::Models
