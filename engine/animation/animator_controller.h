#pragma once
// Animator controllers: the parameters, clips, layers, states and transitions an `Animator`
// runs, written in content (JSON) or in code, checked once and shared by every animator
// that uses them.
//
// Content form (every key but the names optional):
//   {
//     "parameters": [{"name": "Attack", "type": "trigger"},
//                    {"name": "AttackSpeed", "type": "float", "default": 1}],
//     "clips": [{"name": "Swing", "length": 0.8,
//                "events": [{"name": "OnAnimatorItemUse", "time": 0.4},
//                           {"name": "SwingDone", "normalizedTime": 1}]}],
//     "layers": [{"name": "Base", "defaultState": "Idle",
//                 "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}},
//                            {"name": "Swing", "clip": "Swing", "speedParameter": "AttackSpeed"}],
//                 "transitions": [
//                   {"from": "Idle", "to": "Swing", "conditions": [{"parameter": "Attack"}]},
//                   {"from": "Swing", "to": "Idle", "exitTime": 1}]}]
//   }
// A transition without "from" leaves any state. Condition modes: "if" and "ifNot" (bools;
// "if" for triggers), "greater" and "less" (floats and ints), "equals" and "notEqual"
// (ints), compared with "threshold". "exitTime" is counted in clip lengths from the moment
// the state began: 1 is the end of the clip's first pass.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"

namespace engine::animation {

// A controller that cannot be used; the text says where and why.
class AnimatorError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define ENGINE_ANIMATION_PARAMETER_TYPES(X) \
  X(Float, 0, "float")                      \
  X(Int, 1, "int")                          \
  X(Bool, 2, "bool")                        \
  X(Trigger, 3, "trigger")
ENGINE_NAMED_ENUM_SPELT(ParameterType, std::uint8_t, ENGINE_ANIMATION_PARAMETER_TYPES);
#define ENGINE_ANIMATION_CONDITION_MODES(X) \
  X(If, 0, "if")                            \
  X(IfNot, 1, "ifNot")                      \
  X(Greater, 2, "greater")                  \
  X(Less, 3, "less")                        \
  X(Equals, 4, "equals")                    \
  X(NotEqual, 5, "notEqual")
ENGINE_NAMED_ENUM_SPELT(ConditionMode, std::uint8_t, ENGINE_ANIMATION_CONDITION_MODES);

struct ParameterDef {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

struct ClipEvent {
  std::string name;
  float time = 0;  // seconds into the clip
};

struct Clip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<ClipEvent> events;

  Clip& AddEvent(std::string eventName, float seconds) {
    events.push_back({std::move(eventName), seconds});
    return *this;
  }
  // An event at a share of the clip: 0 its start, 1 its end.
  Clip& AddEventAtNormalizedTime(std::string eventName, float normalizedTime) {
    return AddEvent(std::move(eventName), normalizedTime * length);
  }
};

struct Condition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct TransitionDef {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<Condition> conditions;  // all must hold
  std::optional<float> exitTime;      // clip lengths since the state began
  bool canTransitionToSelf = false;   // for transitions from any state
};

struct StateDef {
  std::string name;
  std::string clip;  // a clip's name; empty for a state without a clip (length 0)
  float speed = 1;
  std::string speedParameter;  // a float parameter that multiplies the speed
};

struct LayerDef {
  std::string name;
  float weight = 1;          // the base layer always weighs 1
  std::string defaultState;  // empty: the first state
  std::vector<StateDef> states;
  std::vector<TransitionDef> transitions;
};

struct AnimatorDefinition {
  std::vector<ParameterDef> parameters;
  std::vector<Clip> clips;
  std::vector<LayerDef> layers;
};

class AnimatorController {
 public:
  struct ResolvedCondition {
    int parameter = 0;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
  };
  struct Transition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<ResolvedCondition> conditions;
    float exitTime = -1;  // below 0: none
    bool canTransitionToSelf = false;
  };
  struct State {
    std::string name;
    int clip = -1;  // index in Clips(), -1 for none
    float speed = 1;
    int speedParameter = -1;
    std::vector<int> transitions;  // indices in the layer's transitions, in order
  };
  struct Layer {
    std::string name;
    float weight = 1;
    int defaultState = 0;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> anyStateTransitions;
  };

  // Checks and resolves a definition; throws AnimatorError naming the layer, state,
  // transition or clip at fault.
  static std::shared_ptr<const AnimatorController> Build(const AnimatorDefinition& definition,
                                                         std::string name = "");
  // Reads the content form above; errors start with `name`.
  static std::shared_ptr<const AnimatorController> FromJson(const nlohmann::json& json,
                                                            std::string name = "");
  static AnimatorDefinition ParseDefinition(const nlohmann::json& json);

  const std::string& Name() const { return name_; }
  const std::vector<ParameterDef>& Parameters() const { return parameters_; }
  const std::vector<Clip>& Clips() const { return clips_; }
  const std::vector<Layer>& Layers() const { return layers_; }
  int ParameterIndex(std::string_view name) const;  // -1 when missing
  int LayerIndex(std::string_view name) const;
  int StateIndex(int layer, std::string_view name) const;
  const Clip* ClipOf(const State& state) const {
    return state.clip >= 0 ? &clips_[static_cast<std::size_t>(state.clip)] : nullptr;
  }

 private:
  AnimatorController() = default;

  std::string name_;
  std::vector<ParameterDef> parameters_;
  std::vector<Clip> clips_;
  std::vector<Layer> layers_;
  std::map<std::string, int, std::less<>> parameterIndex_;
};

}  // namespace engine::animation
