#include "game/framework/view_animators.h"

#include "engine/core/engine.h"
#include "engine/tween/tweens.h"

namespace Keldara {

void AnimatorViewAnimator::Play(std::string_view trigger, std::function<void()> done) {
  if (!animator) {
    done();  // nothing to play: the view is shown or hidden at once
    return;
  }
  // A new animation cuts the running one short: its closing call still runs, once.
  if (pending) std::exchange(pending, {})();
  pending = std::move(done);
  closingEvent = "_" + std::string(trigger);
  if (!events.Active()) {
    events =
        animator->OnAnimationEvent().Subscribe([this](const engine::animation::AnimationEvent& e) {
          if (!pending || e.name != closingEvent) return;
          std::exchange(pending, {})();
        });
  }
  animator->SetTrigger(trigger);
}

void AnimatorViewAnimator::OnDisabled() {
  events.Reset();
}

void FadeViewAnimator::Play(std::string_view trigger, std::function<void()> done) {
  auto* tweens = GetEngine().GetServices().Find<engine::tween::Tweens>();
  if (!group || !tweens || duration <= 0) {
    if (group) group->alpha = trigger == ViewAnimateBase::TriggerIdShow ? 1.0F : 0.0F;
    done();
    return;
  }
  const bool show = trigger == ViewAnimateBase::TriggerIdShow;
  tweens->Kill(*group, true);  // a running show or hide completes (its closing call runs) first
  if (show) group->alpha = 0;
  tweens->Fade(*group, show ? 1.0F : 0.0F, duration).SetRealTime().OnComplete(std::move(done));
}

void RegisterViewAnimatorTypes(engine::TypeRegistry& types) {
  types.Register<AnimatorViewAnimator>("AnimatorViewAnimator")
      .Field("animator", &AnimatorViewAnimator::animator);
  types.Register<FadeViewAnimator>("FadeViewAnimator")
      .Field("group", &FadeViewAnimator::group)
      .Field("duration", &FadeViewAnimator::duration);
}

}  // namespace Keldara
