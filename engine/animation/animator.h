#pragma once
// The animator component: runs an `AnimatorController`'s layers on game time and raises the
// named events of the clips at the moments they are reached (a swing's moment of impact,
// the end of a show animation), so that the timing of the game follows its animations.
//
// Each frame, after the frame step and the routines (the late frame step), every layer
// advances by the frame's scaled time (or real time, for `Unscaled`) times the animator's
// speed and the state's speed. Transitions are checked as time passes: a transition whose
// conditions hold is taken at once, one with an exit time at the exact moment its time is
// reached, and the rest of the frame's time runs on in the new state. Triggers stay set
// until a transition uses them. Events fire in time order; within one update an event of a
// state fires at most once, however long the frame (a hitch does not replay a looping
// clip's events). Layers of weight 0 still advance but raise no events.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animator_controller.h"
#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine::animation {

struct AnimationEvent {
  std::string_view name;
  std::string_view state;
  int layer = 0;
  float clipTime = 0;  // seconds into the clip where the event sits
};

#define ENGINE_ANIMATION_UPDATE_MODES(X) \
  X(Scaled, 0)                           \
  X(Unscaled, 1)
ENGINE_NAMED_ENUM(AnimatorUpdateMode, std::uint8_t, ENGINE_ANIMATION_UPDATE_MODES);

class Animator final : public Component {
 public:
  Animator();

  // Replaces the controller and starts over from its defaults (see Rebind).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& Controller() const { return controller_; }

  float Speed() const { return speed_; }
  void SetSpeed(float speed);  // 0 or more
  AnimatorUpdateMode UpdateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  // Parameters. An unknown name, or one of another type, is logged once as a warning;
  // reads then answer 0 or false.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int value);
  int GetInt(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Layers by index (0 is the base layer, always of weight 1).
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  int LayerIndex(std::string_view name) const;  // -1 when missing
  float LayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // clamped to 0..1

  // The current state of a layer: its name (empty without a controller), the clip time run
  // since it began (seconds), and that time in clip lengths (1 = the first pass ended).
  std::string_view CurrentStateName(int layer = 0) const;
  bool IsInState(std::string_view state, int layer = 0) const;
  float StateTime(int layer = 0) const;
  float NormalizedTime(int layer = 0) const;

  // Jumps to a state at a share of its clip; events before that point do not fire.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Back to the default states, parameter values and layer weights.
  void Rebind();
  // Advances every layer by `seconds` of animator time (before speed); the late frame step
  // calls it with the frame's time. A zero advance still raises events at the start of a
  // state just entered.
  void Advance(float seconds);

  Event<const AnimationEvent&>& OnAnimationEvent() { return onEvent_; }
  // Calls `handler` for every event of this name.
  [[nodiscard]] Subscription SubscribeEvent(std::string name, std::function<void()> handler);

  // Registers the component with the type registry: fields "controller" (the name of an
  // asset holding a controller, or a controller written in place), "speed" and
  // "updateMode" ("Scaled" or "Unscaled").
  static void Register(TypeRegistry& registry);

 protected:
  void OnEnabled() override;
  void OnLateFrame() override;

 private:
  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct LayerRun {
    int state = 0;
    double time = 0;      // clip time since the state began
    bool entered = true;  // events at the start of the state are still due
    float weight = 1;
    std::vector<char> fired;  // per event of the current clip, within this update
  };

  // What an update must find unchanged after each event callback to carry on.
  struct Guard {
    Ref<Animator> self;
    std::uint64_t generation = 0;
    bool wasLive = false;
  };

  ParameterValue* Find(std::string_view name, ParameterType type);
  const ParameterValue* Find(std::string_view name, ParameterType type) const;
  void Warn(std::string_view name, std::string_view what) const;
  const LayerRun* Run(int layer) const;
  const AnimatorController::State& StateOf(std::size_t layer) const;
  double StateLength(const AnimatorController::State& state) const;
  double StateSpeed(const AnimatorController::State& state) const;
  bool Holds(const AnimatorController::Transition& t) const;
  // Whether the layer's current state may take `t` now (exit time passed, conditions hold).
  bool Eligible(std::size_t layer, const AnimatorController::Transition& t) const;
  void Take(std::size_t layer, const AnimatorController::Transition& t);
  void Enter(std::size_t layer, int state, double time, bool entered);
  bool TryTransition(std::size_t layer);
  // Advances one layer; false when an event callback changed the animator under it (it
  // may even be gone: then nothing of it is touched again).
  bool AdvanceLayer(std::size_t layer, double seconds, const Guard& guard);
  // Fires the events of the current state that fall in (from, to], or in [from, to] when
  // `inclusive`; false as above.
  bool FireEvents(std::size_t layer, double from, double to, bool inclusive, const Guard& guard);
  static bool StillValid(const Guard& guard);

  std::shared_ptr<const AnimatorController> controller_;
  const AnimatorController* bound_ = nullptr;  // what `layers_` and `values_` were built for
  std::vector<ParameterValue> values_;
  std::vector<LayerRun> layers_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Scaled;
  std::uint64_t generation_ = 0;  // bumped by Play, Rebind and SetController
  Event<const AnimationEvent&> onEvent_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine::animation

// Content names a controller by asset name or writes it in place.
template <>
struct engine::FieldCodec<std::shared_ptr<const engine::animation::AnimatorController>> {
  static void Read(const Json& j, std::shared_ptr<const engine::animation::AnimatorController>& out,
                   ReadContext& ctx);
  static Json Write(const std::shared_ptr<const engine::animation::AnimatorController>& value);
};
