#pragma once
// The two ways an animated view plays its show and hide: the view's animator (a "Show" or
// "Hide" trigger whose animation raises "_Show" or "_Hide" at its closing moment) or a
// fade of the view's canvas group. Both run the view's closing call exactly once.

#include <functional>
#include <string_view>

#include "engine/animation/animator.h"
#include "engine/core/event.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "game/framework/views.h"

namespace Keldara {

class AnimatorViewAnimator : public engine::Component, public IViewAnimator {
 public:
  engine::animation::Animator* animator = nullptr;

  void Play(std::string_view trigger, std::function<void()> done) override;

 protected:
  void OnDisabled() override;

 private:
  std::function<void()> pending;
  std::string closingEvent;
  engine::Subscription events;
};

// Fades the canvas group in or out over `duration` seconds of real time, so that popups
// opened while the game is paused still animate.
class FadeViewAnimator : public engine::Component, public IViewAnimator {
 public:
  engine::ui::CanvasGroup* group = nullptr;
  float duration = 0.2F;

  void Play(std::string_view trigger, std::function<void()> done) override;
};

void RegisterViewAnimatorTypes(engine::TypeRegistry& types);

}  // namespace Keldara
