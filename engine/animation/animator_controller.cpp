/*
 * Turns animator content in JSON, or a definition put together in code, into a read-only
 * controller whose states and transitions refer to each other by index instead of by name. The
 * Parse functions check shape: known keys, value types and number forms. Build then checks
 * meaning: duplicates, ranges and references. FromJson runs one after the other. The first problem
 * ends the work with an AnimatorError, whose text is led by the `where` string that each level
 * extends. Build resolves parameters and clips before layers, and states before transitions, since
 * each step looks up indices made by the one before.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <set>

#include "engine/core/json_number.h"

namespace engine::animation {

namespace {

using Json = nlohmann::json;

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Does not return, so callers go on to dereference a checked value without an else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw AnimatorError(where + ": " + what);
}

// ---- reading content ----

void CheckKeys(const Json& j, const std::string& where,
               std::initializer_list<std::string_view> allowed) {
  // Has to come before the loop: null or an empty array has no items to object to and would pass
  // for an object with every key left out.
  if (!j.is_object()) Fail(where, "expected an object");
  for (const auto& item : j.items()) {
    if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end()) {
      Fail(where, "unknown key " + Quoted(item.key()));
    }
  }
}

// Points into `j`, so the result lasts only as long as `j` does. Null means the key is absent; a
// key written with a JSON null is present, and the type checks of the readers turn it down.
const Json* Member(const Json& j, const char* key) {
  const auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// A missing key and an empty text both come back as "", and callers treat the two alike as "not
// given".
std::string ReadString(const Json& j, const char* key, const std::string& where) {
  const Json* v = Member(j, key);
  if (!v) return {};
  if (!v->is_string()) Fail(where, Quoted(key) + " must be a string");
  return v->get<std::string>();
}

// Demands only that the key is there. {"name": ""} gets through, and it is left to Build and
// CheckClip to refuse empty names.
std::string RequireString(const Json& j, const char* key, const std::string& where) {
  if (!Member(j, key)) Fail(where, "missing " + Quoted(key));
  return ReadString(j, key, where);
}

// Keeps "absent" apart from 0, so each caller picks its own default: 1 for a weight or speed, 0
// for a length, none for an exit time.
std::optional<float> ReadNumber(const Json& j, const char* key, const std::string& where) {
  const Json* v = Member(j, key);
  if (!v) return std::nullopt;
  const auto n = JsonNumberAs<float>(*v);
  if (!n) Fail(where, Quoted(key) + " must be " + JsonNumberExpectation<float>());
  return *n;
}

std::optional<bool> ReadBool(const Json& j, const char* key, const std::string& where) {
  const Json* v = Member(j, key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) Fail(where, Quoted(key) + " must be true or false");
  return v->get<bool>();
}

const Json& ReadArray(const Json& j, const char* key, const std::string& where) {
  // Static because a reference is returned: a missing list must still refer to something that
  // outlives the call. Callers then loop zero times without a special case.
  static const Json kEmpty = Json::array();
  const Json* v = Member(j, key);
  if (!v) return kEmpty;
  if (!v->is_array()) Fail(where, Quoted(key) + " must be an array");
  return *v;
}

// Builds the place name for errors. With `where` "layers[0] (Base)", list "states", index 1 and an
// element named Swing it gives "layers[0] (Base): states[1] (Swing)".
std::string Item(const std::string& where, const char* list, std::size_t i, const Json& j) {
  std::string at = where.empty() ? "" : where + ": ";
  at += std::string(list) + "[" + std::to_string(i) + "]";
  // Callers build this text before they check the element, so `j` may still be of any type here
  // and each test guards the next.
  if (j.is_object() && j.contains("name") && j["name"].is_string()) {
    at += " (" + j["name"].get<std::string>() + ")";
  }
  return at;
}

// An absent or empty text gives `fallback`; anything else must be one of the enum's spelt names.
template <typename E>
E ReadEnum(const Json& j, const char* key, E fallback, const std::string& where) {
  const std::string text = ReadString(j, key, where);
  if (text.empty()) return fallback;
  const auto value = EnumFromName<E>(text);
  if (!value) Fail(where, "unknown " + std::string(key) + " " + Quoted(text));
  return *value;
}

ParameterDef ParseParameter(const Json& j, const std::string& where) {
  CheckKeys(j, where, {"name", "type", "default"});
  ParameterDef p;
  p.name = RequireString(j, "name", where);
  // Read before the default, because the type decides which form the default may take and which
  // field receives it.
  p.type = ReadEnum(j, "type", ParameterType::Float, where);
  const Json* d = Member(j, "default");
  if (!d) return p;
  switch (p.type) {
    case ParameterType::Float:
      if (!JsonNumberAs<float>(*d)) {
        Fail(where, "default of a float must be " + JsonNumberExpectation<float>());
      }
      p.defaultFloat = *JsonNumberAs<float>(*d);
      break;
    case ParameterType::Int:
      // The integer test turns down 1.0 as well as 1.5, since the JSON library stores a literal
      // with a decimal point as a float. The second test refuses what cannot be had as an int.
      if (!d->is_number_integer() || !JsonNumberAs<int>(*d)) {
        Fail(where, "default of an int must be " + JsonNumberExpectation<int>());
      }
      p.defaultInt = *JsonNumberAs<int>(*d);
      break;
    case ParameterType::Bool:
      if (!d->is_boolean()) Fail(where, "default of a bool must be true or false");
      p.defaultBool = d->get<bool>();
      break;
    case ParameterType::Trigger:
      // Even a default of false is refused for a trigger.
      Fail(where, "a trigger has no default");
  }
  return p;
}

Clip ParseClip(const Json& j, const std::string& where, std::string fallbackName) {
  CheckKeys(j, where, {"name", "length", "loop", "events"});
  Clip clip;
  clip.name = ReadString(j, "name", where);
  // Clips of the top-level list come with an empty fallback, so a nameless one stays nameless and
  // CheckClip rejects it. Clips written inside a state come with "layer/state".
  if (clip.name.empty()) clip.name = std::move(fallbackName);
  // Must be known before the events are read, because normalised times are scaled by it: with
  // length 0.8, a normalizedTime of 0.5 is stored as 0.4 seconds.
  clip.length = ReadNumber(j, "length", where).value_or(0.0F);
  clip.loop = ReadBool(j, "loop", where).value_or(false);
  const Json& events = ReadArray(j, "events", where);
  for (std::size_t i = 0; i < events.size(); ++i) {
    const std::string at = Item(where, "events", i, events[i]);
    CheckKeys(events[i], at, {"name", "time", "normalizedTime"});
    const auto seconds = ReadNumber(events[i], "time", at);
    const auto share = ReadNumber(events[i], "normalizedTime", at);
    // The two are equal both when neither is given and when both are, so one comparison catches
    // either mistake.
    if (seconds.has_value() == share.has_value()) {
      Fail(at, "give exactly one of \"time\" and \"normalizedTime\"");
    }
    clip.events.push_back(
        {RequireString(events[i], "name", at), seconds ? *seconds : *share * clip.length});
  }
  return clip;
}

TransitionDef ParseTransition(const Json& j, const std::string& where) {
  CheckKeys(j, where, {"from", "to", "conditions", "exitTime", "canTransitionToSelf"});
  TransitionDef t;
  t.from = ReadString(j, "from", where);
  t.to = RequireString(j, "to", where);
  t.exitTime = ReadNumber(j, "exitTime", where);
  t.canTransitionToSelf = ReadBool(j, "canTransitionToSelf", where).value_or(false);
  const Json& conditions = ReadArray(j, "conditions", where);
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const std::string at = Item(where, "conditions", i, conditions[i]);
    CheckKeys(conditions[i], at, {"parameter", "mode", "threshold"});
    // With mode left out, {"parameter": "Attack"} is enough for a trigger or bool. For a float or
    // int the same shorthand parses, but Build refuses it because "if" does not fit those types.
    t.conditions.push_back({RequireString(conditions[i], "parameter", at),
                            ReadEnum(conditions[i], "mode", ConditionMode::If, at),
                            ReadNumber(conditions[i], "threshold", at).value_or(0.0F)});
  }
  return t;
}

// `clips` is the definition's shared list. Clips written inside states are appended to it, behind
// the top-level ones that ParseDefinition has already read.
LayerDef ParseLayer(const Json& j, const std::string& where, std::vector<Clip>& clips) {
  CheckKeys(j, where, {"name", "weight", "defaultState", "states", "transitions"});
  LayerDef layer;
  layer.name = RequireString(j, "name", where);
  layer.weight = ReadNumber(j, "weight", where).value_or(1.0F);
  layer.defaultState = ReadString(j, "defaultState", where);
  const Json& states = ReadArray(j, "states", where);
  for (std::size_t i = 0; i < states.size(); ++i) {
    const std::string at = Item(where, "states", i, states[i]);
    CheckKeys(states[i], at, {"name", "clip", "speed", "speedParameter"});
    StateDef state;
    state.name = RequireString(states[i], "name", at);
    state.speed = ReadNumber(states[i], "speed", at).value_or(1.0F);
    state.speedParameter = ReadString(states[i], "speedParameter", at);
    if (const Json* clip = Member(states[i], "clip")) {
      if (clip->is_object()) {
        // A clip written in place belongs to this state alone.
        clips.push_back(ParseClip(*clip, at + ": clip", layer.name + "/" + state.name));
        // Storing the name lets Build resolve both forms by the same lookup. For state Idle in
        // layer Base an unnamed clip is called "Base/Idle"; if that or its own name is already
        // taken, Build reports the clip as declared twice.
        state.clip = clips.back().name;
      } else {
        // Reached for every value that is not an object; ReadString refuses those that are not
        // texts.
        state.clip = ReadString(states[i], "clip", at);
      }
    }
    layer.states.push_back(std::move(state));
  }
  const Json& transitions = ReadArray(j, "transitions", where);
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    layer.transitions.push_back(
        ParseTransition(transitions[i], Item(where, "transitions", i, transitions[i])));
  }
  return layer;
}

// ---- checking ----

bool Finite(float v) {
  return std::isfinite(v);
}

// Changes the clip as well as checking it: afterwards each event lies within 0 to the length, and
// the events are in order of time.
void CheckClip(Clip& clip, const std::string& where) {
  if (clip.name.empty()) Fail(where, "a clip needs a name");
  // The finite test is needed beside the range test, because NaN compares false with 0 and would
  // pass as a length.
  if (!Finite(clip.length) || clip.length < 0) Fail(where, "length must be 0 or more seconds");
  for (ClipEvent& e : clip.events) {
    const std::string at = where + ": event " + Quoted(e.name);
    if (e.name.empty()) Fail(where, "an event needs a name");
    // Rounding of normalised times may land a hair outside the clip.
    constexpr float kSlack = 1e-4F;
    // For a clip of 0.8 s, an event at 0.80005 is accepted and then pulled back to 0.8, while one
    // at 0.8002 is an error.
    if (!Finite(e.time) || e.time < -kSlack || e.time > clip.length + kSlack) {
      Fail(at, "time " + std::to_string(e.time) + " s is outside the clip's " +
                   std::to_string(clip.length) + " s");
    }
    e.time = std::clamp(e.time, 0.0F, clip.length);
  }
  // Stable, so events that share a time keep the order in which they were declared.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
}

// Decides which comparisons a parameter type allows. Floats get no "equals" or "notEqual", and a
// trigger can only be tested for being set. A new type or mode needs its pairing added here, or
// Build will refuse it.
bool ModeFits(ConditionMode mode, ParameterType type) {
  switch (type) {
    case ParameterType::Trigger:
      return mode == ConditionMode::If;
    case ParameterType::Bool:
      return mode == ConditionMode::If || mode == ConditionMode::IfNot;
    case ParameterType::Float:
      return mode == ConditionMode::Greater || mode == ConditionMode::Less;
    case ParameterType::Int:
      return mode == ConditionMode::Greater || mode == ConditionMode::Less ||
             mode == ConditionMode::Equals || mode == ConditionMode::NotEqual;
  }
  return false;
}

std::string TransitionName(const TransitionDef& t) {
  return (t.from.empty() ? std::string("any state") : t.from) + " -> " + t.to;
}

}  // namespace

// Checks form only. A definition returned from here may still name unknown states, clips or
// parameters, which Build finds.
AnimatorDefinition AnimatorController::ParseDefinition(const Json& json) {
  const std::string where = "controller";
  CheckKeys(json, where, {"parameters", "clips", "layers"});
  AnimatorDefinition def;
  const Json& parameters = ReadArray(json, "parameters", where);
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    def.parameters.push_back(
        ParseParameter(parameters[i], Item("", "parameters", i, parameters[i])));
  }
  const Json& clips = ReadArray(json, "clips", where);
  for (std::size_t i = 0; i < clips.size(); ++i) {
    def.clips.push_back(ParseClip(clips[i], Item("", "clips", i, clips[i]), ""));
  }
  const Json& layers = ReadArray(json, "layers", where);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    def.layers.push_back(ParseLayer(layers[i], Item("", "layers", i, layers[i]), def.clips));
  }
  return def;
}

std::shared_ptr<const AnimatorController> AnimatorController::FromJson(const Json& json,
                                                                       std::string name) {
  AnimatorDefinition def;
  try {
    def = ParseDefinition(json);
  } catch (const AnimatorError& e) {
    // Parsing knows nothing of the controller's name, so it is put in front here. Build stays
    // outside the try because it adds the same prefix itself, and its errors would otherwise carry
    // it twice.
    throw AnimatorError((name.empty() ? "" : "animator " + Quoted(name) + ": ") + e.what());
  }
  return Build(def, std::move(name));
}

std::shared_ptr<const AnimatorController> AnimatorController::Build(
    const AnimatorDefinition& definition, std::string name) {
  // Made before `name` is moved into the controller below.
  const std::string prefix = name.empty() ? "animator" : "animator " + Quoted(name);
  // The constructor is private, which std::make_shared could not call, hence the plain new.
  std::shared_ptr<AnimatorController> c(new AnimatorController());
  c->name_ = std::move(name);
  c->parameters_ = definition.parameters;
  // Build works on copies, so CheckClip may clamp and sort events while the caller's definition
  // stays as it was.
  c->clips_ = definition.clips;

  for (std::size_t i = 0; i < c->parameters_.size(); ++i) {
    const ParameterDef& p = c->parameters_[i];
    if (p.name.empty()) Fail(prefix, "parameter " + std::to_string(i) + " needs a name");
    // Emplace leaves an existing entry alone and reports false, which is how a repeated name
    // shows. The stored number is the position in `parameters_`, and ParameterIndex relies on this
    // map when the layers are resolved below.
    if (!c->parameterIndex_.emplace(p.name, static_cast<int>(i)).second) {
      Fail(prefix, "parameter " + Quoted(p.name) + " is declared twice");
    }
  }
  // Needed only while building; finished states hold the clip's index, not its name.
  std::map<std::string, int, std::less<>> clipIndex;
  for (std::size_t i = 0; i < c->clips_.size(); ++i) {
    CheckClip(c->clips_[i], prefix + ": clip " + Quoted(c->clips_[i].name));
    if (!clipIndex.emplace(c->clips_[i].name, static_cast<int>(i)).second) {
      Fail(prefix, "clip " + Quoted(c->clips_[i].name) + " is declared twice");
    }
  }
  if (definition.layers.empty()) Fail(prefix, "needs at least one layer");

  std::set<std::string, std::less<>> layerNames;
  for (const LayerDef& ld : definition.layers) {
    const std::string where = prefix + ": layer " + Quoted(ld.name);
    if (ld.name.empty()) Fail(prefix, "a layer needs a name");
    if (!layerNames.insert(ld.name).second) Fail(where, "is declared twice");
    if (!Finite(ld.weight) || ld.weight < 0 || ld.weight > 1) Fail(where, "weight must be 0 to 1");
    if (ld.states.empty()) Fail(where, "needs at least one state");

    Layer layer;
    layer.name = ld.name;
    // The first layer gets weight 1 whatever the definition says, yet its written weight has
    // already been checked, so a first layer with weight 2 is still an error.
    layer.weight = c->layers_.empty() ? 1.0F : ld.weight;
    for (const StateDef& sd : ld.states) {
      const std::string at = where + ": state " + Quoted(sd.name);
      if (sd.name.empty()) Fail(where, "a state needs a name");
      const bool dup = std::any_of(layer.states.begin(), layer.states.end(),
                                   [&](const State& s) { return s.name == sd.name; });
      if (dup) Fail(at, "is declared twice");
      State state;
      state.name = sd.name;
      // Without a clip name the index stays -1, for which ClipOf returns null.
      if (!sd.clip.empty()) {
        const auto it = clipIndex.find(sd.clip);
        if (it == clipIndex.end()) Fail(at, "unknown clip " + Quoted(sd.clip));
        state.clip = it->second;
      }
      if (!Finite(sd.speed) || sd.speed < 0) Fail(at, "speed must be 0 or more");
      state.speed = sd.speed;
      if (!sd.speedParameter.empty()) {
        state.speedParameter = c->ParameterIndex(sd.speedParameter);
        // The test for -1 must come first, as the cast would turn it into a huge index.
        if (state.speedParameter < 0 ||
            c->parameters_[static_cast<std::size_t>(state.speedParameter)].type !=
                ParameterType::Float) {
          Fail(at, "speed parameter " + Quoted(sd.speedParameter) + " is not a float parameter");
        }
      }
      layer.states.push_back(std::move(state));
    }
    // Used only once all states of the layer are in place, so a transition may name any of them,
    // wherever it stands in the list.
    const auto stateIndex = [&](std::string_view n) {
      for (std::size_t i = 0; i < layer.states.size(); ++i) {
        if (layer.states[i].name == n) return static_cast<int>(i);
      }
      return -1;
    };
    // Index 0 is valid here because a layer without states was refused above.
    layer.defaultState = ld.defaultState.empty() ? 0 : stateIndex(ld.defaultState);
    if (layer.defaultState < 0) Fail(where, "unknown default state " + Quoted(ld.defaultState));

    for (const TransitionDef& td : ld.transitions) {
      const std::string at = where + ": transition " + TransitionName(td);
      Transition t;
      t.from = td.from.empty() ? -1 : stateIndex(td.from);
      // -1 stands both for "any state" and for "not found", so the definition's text is looked at
      // again to tell them apart.
      if (!td.from.empty() && t.from < 0) Fail(at, "unknown state " + Quoted(td.from));
      t.to = stateIndex(td.to);
      if (t.to < 0) Fail(at, "unknown state " + Quoted(td.to));
      if (td.exitTime) {
        // Negative values must be kept out: in the built transition, anything below 0 means that
        // there is no exit time.
        if (!Finite(*td.exitTime) || *td.exitTime < 0) Fail(at, "exit time must be 0 or more");
        t.exitTime = *td.exitTime;
      }
      // With neither, nothing would say when the transition is due.
      if (td.conditions.empty() && !td.exitTime) Fail(at, "needs a condition or an exit time");
      for (const Condition& cd : td.conditions) {
        const int p = c->ParameterIndex(cd.parameter);
        if (p < 0) Fail(at, "unknown parameter " + Quoted(cd.parameter));
        const ParameterType type = c->parameters_[static_cast<std::size_t>(p)].type;
        if (!ModeFits(cd.mode, type)) {
          Fail(at, "condition \"" + EnumName(cd.mode) + "\" does not fit " + EnumName(type) +
                       " parameter " + Quoted(cd.parameter));
        }
        t.conditions.push_back({p, cd.mode, cd.threshold});
      }
      t.canTransitionToSelf = td.canTransitionToSelf;
      // Taken before the push below, so it is the position the transition is about to have: 2 for
      // the third one.
      const int index = static_cast<int>(layer.transitions.size());
      if (t.from < 0) {
        // Each transition is listed in exactly one place, here or with its source state, and both
        // lists keep the order of declaration.
        layer.anyStateTransitions.push_back(index);
      } else {
        layer.states[static_cast<std::size_t>(t.from)].transitions.push_back(index);
      }
      layer.transitions.push_back(std::move(t));
    }
    // Added last, since the weight rule above knows the first layer by `layers_` still being
    // empty.
    c->layers_.push_back(std::move(layer));
  }
  return c;
}

// The map's transparent comparison finds a string_view without building a std::string.
int AnimatorController::ParameterIndex(std::string_view name) const {
  const auto it = parameterIndex_.find(name);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::LayerIndex(std::string_view name) const {
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    if (layers_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::StateIndex(int layer, std::string_view name) const {
  // The -1 that LayerIndex gives for a missing layer can be passed straight in and comes out as -1
  // again.
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return -1;
  const auto& states = layers_[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine::animation
