/*
 * Keeps one running state per controller layer and moves it along in the late frame step. Advance
 * takes the layers in order, and AdvanceLayer alternates between taking transitions and running
 * time up to the next exit point, while FireEvents calls subscribers for the stretch just covered.
 * Parameter values and layer runs are plain vectors indexed by the controller's own indices, so
 * they must be rebuilt by Rebind when the controller changes. Subscribers may replay, rebind or
 * destroy the animator, so each callback is followed by a check before any member is touched
 * again. The codec at the end reads and writes the controller field.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"

namespace engine::animation {

namespace {
// Times closer than this count as the same moment (float frame times add up unevenly).
constexpr double kEpsilon = 1e-6;
// Transitions one layer may take in one update; more means states that hand over to each
// other without time passing, and the rest of the update is dropped.
constexpr int kMaxStepsPerUpdate = 64;

using Transition = AnimatorController::Transition;
using State = AnimatorController::State;
}  // namespace

Animator::Animator() {
  ReceiveSteps(kLateFrameStep);
}

// Starts over even when handed the controller already in use. A null controller leaves no layers
// and no values, so the layer getters answer with their empty results.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  Rebind();
}

// Negative and non-finite speeds become 0, which holds the clips still; animation time never runs
// backwards.
void Animator::SetSpeed(float speed) {
  speed_ = std::isfinite(speed) ? std::max(speed, 0.0F) : 0.0F;
}

void Animator::Rebind() {
  // Raised before the vectors are cleared, so that an update which is waiting on a callback sees
  // the change and stops instead of indexing the rebuilt layers.
  ++generation_;
  bound_ = controller_.get();
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const ParameterDef& p : controller_->Parameters()) {
    // Only a bool takes its boolean default; a trigger starts unset whatever its definition says.
    values_.push_back(
        {p.defaultFloat, p.defaultInt, p.type == ParameterType::Bool && p.defaultBool});
  }
  const auto& layers = controller_->Layers();
  layers_.resize(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    layers_[i].weight = layers[i].weight;
    // Marked as just entered, so events at time 0 are raised by the next Advance and not from
    // here.
    Enter(i, layers[i].defaultState, 0, true);
  }
}

// Enabling again with the same controller keeps the states and parameter values as they were.
void Animator::OnEnabled() {
  if (bound_ != controller_.get()) Rebind();  // set by the content loader
}

void Animator::OnLateFrame() {
  const Time& time = GetTime();
  Advance(updateMode_ == AnimatorUpdateMode::Unscaled ? time.unscaledDeltaTime : time.deltaTime);
}

// ---- parameters ----

void Animator::Warn(std::string_view name, std::string_view what) const {
  // Keyed by the parameter name alone and kept across Rebind: a name already reported as missing
  // stays silent if it later has the wrong type.
  if (!warned_.insert(std::string(name)).second) return;
  GetEngine().GetLog().Warning("Animator on \"" + Object().Path() + "\": parameter \"" +
                               std::string(name) + "\" " + std::string(what));
}

const Animator::ParameterValue* Animator::Find(std::string_view name, ParameterType type) const {
  // Until the controller is bound, `values_` belongs to a different one and its indices would not
  // match. Sets are then dropped and reads answer 0 or false, without a warning.
  if (!controller_ || bound_ != controller_.get()) return nullptr;
  const int index = controller_->ParameterIndex(name);
  if (index < 0) {
    Warn(name, "does not exist");
    return nullptr;
  }
  const ParameterType actual = controller_->Parameters()[static_cast<std::size_t>(index)].type;
  if (actual != type) {
    Warn(name, "is a " + EnumName(actual) + ", not a " + EnumName(type));
    return nullptr;
  }
  return &values_[static_cast<std::size_t>(index)];
}

Animator::ParameterValue* Animator::Find(std::string_view name, ParameterType type) {
  // `as_const` selects the const overload; without it this function would call itself. Casting the
  // const away is allowed because this object is not const here.
  return const_cast<ParameterValue*>(std::as_const(*this).Find(name, type));
}

// The value is stored unchecked. A NaN makes both "greater" and "less" fail, and StateSpeed turns
// it into speed 0.
void Animator::SetFloat(std::string_view name, float value) {
  if (ParameterValue* p = Find(name, ParameterType::Float)) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
  const ParameterValue* p = Find(name, ParameterType::Float);
  return p ? p->f : 0.0F;
}
void Animator::SetInt(std::string_view name, int value) {
  if (ParameterValue* p = Find(name, ParameterType::Int)) p->i = value;
}
int Animator::GetInt(std::string_view name) const {
  const ParameterValue* p = Find(name, ParameterType::Int);
  return p ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  if (ParameterValue* p = Find(name, ParameterType::Bool)) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
  const ParameterValue* p = Find(name, ParameterType::Bool);
  return p && p->b;
}
// A trigger is a flag, not a count: set twice before a transition uses it, it still allows one
// transition.
void Animator::SetTrigger(std::string_view name) {
  if (ParameterValue* p = Find(name, ParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (ParameterValue* p = Find(name, ParameterType::Trigger)) p->b = false;
}
bool Animator::IsTriggerSet(std::string_view name) const {
  const ParameterValue* p = Find(name, ParameterType::Trigger);
  return p && p->b;
}
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->ParameterIndex(name) >= 0;
}

// ---- layers and states ----

const Animator::LayerRun* Animator::Run(int layer) const {
  // Tested while still signed, so the -1 that LayerIndex gives for a missing name ends here and is
  // not cast to a huge index.
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return nullptr;
  return &layers_[static_cast<std::size_t>(layer)];
}

int Animator::LayerIndex(std::string_view name) const {
  return controller_ ? controller_->LayerIndex(name) : -1;
}

float Animator::LayerWeight(int layer) const {
  const LayerRun* run = Run(layer);
  return run ? run->weight : 0.0F;
}

void Animator::SetLayerWeight(int layer, float weight) {
  // The base layer always counts in full.
  if (layer <= 0 || layer >= static_cast<int>(layers_.size()) || !std::isfinite(weight)) return;
  layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0F, 1.0F);
}

// Unchecked: the caller must pass a layer that exists in the bound controller.
const State& Animator::StateOf(std::size_t layer) const {
  const auto& states = controller_->Layers()[layer].states;
  return states[static_cast<std::size_t>(layers_[layer].state)];
}

// The view points into the controller's own string, so it must not outlive the controller.
std::string_view Animator::CurrentStateName(int layer) const {
  return Run(layer) ? std::string_view(StateOf(static_cast<std::size_t>(layer)).name)
                    : std::string_view();
}

bool Animator::IsInState(std::string_view state, int layer) const {
  return Run(layer) && CurrentStateName(layer) == state;
}

float Animator::StateTime(int layer) const {
  const LayerRun* run = Run(layer);
  return run ? static_cast<float>(run->time) : 0.0F;
}

float Animator::NormalizedTime(int layer) const {
  const LayerRun* run = Run(layer);
  if (!run) return 0.0F;
  const double length = StateLength(StateOf(static_cast<std::size_t>(layer)));
  // Passes add up for a looping clip: 2 s into a 0.8 s clip gives 2.5. A state of length 0 counts
  // as finished and answers 1.
  return length > 0 ? static_cast<float>(run->time / length) : 1.0F;
}

double Animator::StateLength(const State& state) const {
  const Clip* clip = controller_->ClipOf(state);
  return clip ? clip->length : 0.0;
}

double Animator::StateSpeed(const State& state) const {
  double speed = state.speed;
  // Read again for each stretch of an update, so a parameter changed by an event handler already
  // applies to the next stretch.
  if (state.speedParameter >= 0) speed *= values_[static_cast<std::size_t>(state.speedParameter)].f;
  return std::isfinite(speed) ? std::max(speed, 0.0) : 0.0;
}

// The state is set before StateOf is asked, since the `fired` flags must match the new clip's
// events. They start cleared, so a state entered again within one update may raise its events
// again. The weight is left alone.
void Animator::Enter(std::size_t layer, int state, double time, bool entered) {
  LayerRun& run = layers_[layer];
  run.state = state;
  run.time = time;
  run.entered = entered;
  const Clip* clip = controller_->ClipOf(StateOf(layer));
  run.fired.assign(clip ? clip->events.size() : 0, 0);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  if (!Run(layer)) return;
  const int index = controller_->StateIndex(layer, state);
  if (index < 0) {
    GetEngine().GetLog().Warning("Animator on \"" + Object().Path() + "\": layer " +
                                 std::to_string(layer) + " has no state \"" + std::string(state) +
                                 "\"");
    return;
  }
  // Raised only once the state is known to exist. Called from an event handler, this ends the
  // running update, and the rest of that frame's time is dropped for this layer and those after
  // it.
  ++generation_;
  const auto l = static_cast<std::size_t>(layer);
  const double length =
      StateLength(controller_->Layers()[l].states[static_cast<std::size_t>(index)]);
  const double share = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0F) : 0.0;
  // Starting at 0 still raises the events at 0. Starting at 0.5 of a 0.8 s clip sets the time to
  // 0.4, and an event at exactly 0.4 is passed over, because a stretch leaves out its starting
  // point.
  Enter(l, index, share * length, share <= 0);
}

// ---- transitions ----

bool Animator::Holds(const Transition& t) const {
  const auto& params = controller_->Parameters();
  // An empty condition list holds, so a transition with only an exit time waits for that time and
  // nothing else.
  return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const auto& c) {
    const ParameterValue& v = values_[static_cast<std::size_t>(c.parameter)];
    const bool isInt = params[static_cast<std::size_t>(c.parameter)].type == ParameterType::Int;
    const double value = isInt ? v.i : v.f;
    switch (c.mode) {
      case ConditionMode::If:
        return v.b;
      case ConditionMode::IfNot:
        return !v.b;
      case ConditionMode::Greater:
        return value > c.threshold;
      case ConditionMode::Less:
        return value < c.threshold;
      case ConditionMode::Equals:
        // Ints are compared with the rounded threshold: 2.6 matches 3.
        return v.i == static_cast<int>(std::lround(c.threshold));
      case ConditionMode::NotEqual:
        return v.i != static_cast<int>(std::lround(c.threshold));
    }
    return false;
  });
}

bool Animator::Eligible(std::size_t layer, const Transition& t) const {
  const LayerRun& run = layers_[layer];
  // Without this, a transition from any state whose bool stays true would restart its own target
  // at every step. A transition that names its state in "from" is not held back.
  if (t.from < 0 && t.to == run.state && !t.canTransitionToSelf) return false;
  // The tolerance accepts 0.7999995 s as the end of a 0.8 s clip. In a state without a clip the
  // exit point is 0, so it has been reached on entry.
  if (t.exitTime >= 0 && run.time + kEpsilon < t.exitTime * StateLength(StateOf(layer))) {
    return false;
  }
  return Holds(t);
}

void Animator::Take(std::size_t layer, const Transition& t) {
  const auto& params = controller_->Parameters();
  for (const auto& c : t.conditions) {
    if (params[static_cast<std::size_t>(c.parameter)].type == ParameterType::Trigger) {
      // Values are shared by all layers, which run in index order: a trigger used up by layer 0 is
      // no longer set when layer 1 looks at it.
      values_[static_cast<std::size_t>(c.parameter)].b = false;  // used up
    }
  }
  Enter(layer, t.to, 0, true);
}

// Transitions from any state come before the state's own, each group in its listed order, and the
// first eligible one wins. It returns right after Take because the current state, and with it the
// list to search, has changed.
bool Animator::TryTransition(std::size_t layer) {
  const auto& def = controller_->Layers()[layer];
  for (int index : def.anyStateTransitions) {
    const Transition& t = def.transitions[static_cast<std::size_t>(index)];
    if (Eligible(layer, t)) {
      Take(layer, t);
      return true;
    }
  }
  for (int index : StateOf(layer).transitions) {
    const Transition& t = def.transitions[static_cast<std::size_t>(index)];
    if (Eligible(layer, t)) {
      Take(layer, t);
      return true;
    }
  }
  return false;
}

// ---- time ----

bool Animator::StillValid(const Guard& guard) {
  // Through the handle: when the animator is gone, nothing of it may be read.
  const Animator* self = guard.self.Get();
  // An animator that was live when the update began stops once it is disabled. One advanced by
  // hand while disabled carries on.
  return self && self->generation_ == guard.generation &&
         !(guard.wasLive && !self->IsActiveAndEnabled());
}

void Animator::Advance(float seconds) {
  if (!controller_) return;
  if (bound_ != controller_.get()) Rebind();
  const double dt = std::isfinite(seconds) ? std::max(static_cast<double>(seconds), 0.0) : 0.0;
  // Cleared once per update, not per stretch, which is what limits a looping clip to one firing of
  // each event in a long frame.
  for (LayerRun& run : layers_) std::fill(run.fired.begin(), run.fired.end(), 0);
  const auto keep = controller_;  // a callback may replace it; the update still reads it
  // Taken after the possible Rebind above, whose own change of generation would otherwise end this
  // update at its first event.
  const Guard guard{Handle<Animator>(), generation_, IsActiveAndEnabled()};
  for (std::size_t layer = 0; layer < layers_.size(); ++layer) {
    // The speed is read for each layer, so SetSpeed from a handler affects the later layers of
    // this update but not the current one. On false it returns at once, as the animator may no
    // longer exist.
    if (!AdvanceLayer(layer, dt * speed_, guard)) return;
  }
}

bool Animator::AdvanceLayer(std::size_t layer, double seconds, const Guard& guard) {
  const auto& def = controller_->Layers()[layer];
  double remaining = seconds;
  for (int step = 0; step < kMaxStepsPerUpdate; ++step) {
    if (layers_[layer].entered) {
      // Cleared before the callbacks, because a handler may call Play, which sets the flag anew,
      // or destroy the animator. Start events come before any transition, so a state left at once
      // still raises them.
      layers_[layer].entered = false;
      const double now = layers_[layer].time;
      if (!FireEvents(layer, now, now, true, guard)) return false;
    }
    if (TryTransition(layer)) continue;

    const LayerRun& run = layers_[layer];
    const State& state = StateOf(layer);
    const double speed = StateSpeed(state);
    const double advance = remaining * speed;
    // Ends the layer's update when no time is left or the state stands still; it also keeps the
    // division by `speed` below from dividing by 0.
    if (!(advance > 0)) return true;
    const double length = StateLength(state);
    const double from = run.time;
    double cut = from + advance;
    // The earliest exit-time transition reached in this stretch whose conditions hold.
    const Transition* exit = nullptr;
    const auto consider = [&](int index) {
      const Transition& t = def.transitions[static_cast<std::size_t>(index)];
      if (t.exitTime < 0 || (t.from < 0 && t.to == run.state && !t.canTransitionToSelf)) return;
      const double point = t.exitTime * length;
      // Points at or before `from` are left out because TryTransition has just turned them down.
      // `cut` shrinks with each match, so a later candidate must be strictly earlier to replace
      // it, and on a tie the first one listed stays.
      if (point <= from + kEpsilon || point > cut + kEpsilon || !Holds(t)) return;
      if (exit && point >= cut) return;
      exit = &t;
      cut = point;
    };
    for (int index : def.anyStateTransitions) consider(index);
    for (int index : state.transitions) consider(index);

    // Events up to and including the exit point fire before the transition is taken, so one at the
    // clip's end is still raised with an exit time of 1. Handlers see the old state and, through
    // StateTime, the time at which the stretch began.
    if (!FireEvents(layer, from, cut, false, guard)) return false;
    layers_[layer].time = cut;
    // Converts clip time back to animator time. With 0.3 s left at speed 2, from 0.7 in a 0.8 s
    // clip with exit time 1, `cut` falls from 1.3 to 0.8; that uses 0.05 s and leaves 0.25 s for
    // the next state.
    remaining = std::max(remaining - (cut - from) / speed, 0.0);
    if (!exit) return true;
    Take(layer, *exit);
  }
  return true;
}

bool Animator::FireEvents(std::size_t layer, double from, double to, bool inclusive,
                          const Guard& guard) {
  const State& state = StateOf(layer);
  const Clip* clip = controller_->ClipOf(state);
  // Events passed while the layer weighs 0 are skipped, not saved for later.
  if (!clip || clip->events.empty() || layers_[layer].weight <= 0) return true;
  const double length = clip->length;
  // Shifting the lower bound keeps neighbouring stretches from sharing an event: one at 0.4 fires
  // in the stretch that ends at 0.4 and is not due again in the one that begins there.
  const double lower = inclusive ? from - kEpsilon : from + kEpsilon;
  // A clip has a few events: they are gathered on the stack (a strike each second for every
  // enemy must not reach the heap), in a list only for a clip with many.
  using Due = std::pair<double, std::size_t>;
  constexpr std::size_t kOnStack = 8;
  std::array<Due, kOnStack> stack{};
  std::vector<Due> many;
  if (clip->events.size() > kOnStack) many.resize(clip->events.size());
  Due* due = many.empty() ? stack.data() : many.data();
  std::size_t count = 0;
  for (std::size_t i = 0; i < clip->events.size(); ++i) {
    if (layers_[layer].fired[i]) continue;
    double when = clip->events[i].time;
    // For a looping clip the event's time is moved to the pass being played: with length 1, an
    // event at 0.25 and a stretch from 2.5 to 3.5, ceil(2.25) = 3 passes are added and it is due
    // at 3.25. Without a loop it keeps its single time and is not due again once the clip has run
    // past it.
    if (clip->loop && length > 0) {
      // The first pass through the event at or after `lower`.
      when += std::max(std::ceil((lower - when) / length), 0.0) * length;
    }
    if (when < lower || when > to + kEpsilon) continue;
    // In time order, equal times in clip order.
    std::size_t at = count++;
    for (; at > 0 && due[at - 1].first > when; --at) due[at] = due[at - 1];
    due[at] = {when, i};
  }
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t index = due[k].second;
    // Marked before the callback, since afterwards the layer may have been rebuilt or be gone.
    layers_[layer].fired[index] = 1;
    const ClipEvent& e = clip->events[index];
    // Reports the event's place in the clip, not the looped time in `when`. The names are views
    // into the controller, which Advance holds for the whole update.
    onEvent_.Invoke(AnimationEvent{e.name, state.name, static_cast<int>(layer), e.time});
    if (!StillValid(guard)) return false;
  }
  return true;
}

Subscription Animator::SubscribeEvent(std::string name, std::function<void()> handler) {
  return onEvent_.Subscribe(
      [name = std::move(name), handler = std::move(handler)](const AnimationEvent& e) {
        // Matches on the name alone, so the same event name in another state or layer also calls
        // the handler.
        if (e.name == name) handler();
      });
}

void Animator::Register(TypeRegistry& registry) {
  // The loader fills `controller_` directly, without SetController; the comparison with `bound_`
  // in OnEnabled and Advance is what notices it and rebinds.
  registry.Register<Animator>("Animator")
      .Field("controller", &Animator::controller_)
      .Field("speed", &Animator::speed_)
      .Field("updateMode", &Animator::updateMode_);
}

}  // namespace engine::animation

using engine::animation::AnimatorController;
using engine::animation::AnimatorError;

void engine::FieldCodec<std::shared_ptr<const AnimatorController>>::Read(
    const engine::Json& j, std::shared_ptr<const AnimatorController>& out, ReadContext& ctx) {
  if (j.is_null()) {
    out.reset();
    return;
  }
  try {
    if (j.is_string()) {
      const std::string name = j.get<std::string>();
      const engine::Json* asset = ctx.findAsset ? ctx.findAsset(name) : nullptr;
      if (!asset) throw FieldError("no animator controller named \"" + name + "\"");
      // The asset's name is passed on so that the controller carries it and Write can give it
      // back; one written in place gets none.
      out = AnimatorController::FromJson(*asset, name);
      return;
    }
    if (j.is_object()) {
      out = AnimatorController::FromJson(j);
      return;
    }
  } catch (const AnimatorError& e) {
    // Restated as the field error used for the other failures here, with the controller's own
    // message kept.
    throw FieldError(e.what());
  }
  throw FieldError("expected the name of an animator controller or a controller");
}

engine::Json engine::FieldCodec<std::shared_ptr<const AnimatorController>>::Write(
    const std::shared_ptr<const AnimatorController>& value) {
  // A null controller and one without a name both come out as JSON null, which Read takes as no
  // controller.
  return value && !value->Name().empty() ? engine::Json(value->Name()) : engine::Json();
}
