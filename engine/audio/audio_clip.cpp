/*
 * Reads sound clips described in JSON and computes their samples from simple waves on demand.
 * Parse goes through the "clips" array with ReadClip and ReadLayer, which return false with a
 * ClipProblem at the first fault; that clip is reported and left out, and the rest still load.
 * Harmless oddities are gathered as notes and reported too. SampleAt keeps no state: it adds up
 * the layers sounding at a time, each being wave times gain times envelope. It counts on the
 * ranges the readers enforce, such as a layer length above 0, which it divides by.
 */
#include "engine/audio/audio_clip.h"

#include <nlohmann/json.hpp>

#include "engine/content/content_json.h"
#include "engine/core/json_number.h"
#include "engine/core/json_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <sstream>
#include <utility>

namespace engine::audio {
namespace {

using Json = nlohmann::json;

// ReadWave's error text spells out the same names, so a new wave has to be added in both places,
// and in LayerSample's switch.
constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves = {{{"sine", Wave::Sine},
                                                                      {"square", Wave::Square},
                                                                      {"triangle", Wave::Triangle},
                                                                      {"saw", Wave::Saw},
                                                                      {"noise", Wave::Noise}}};
constexpr float kMaxFrequency = 48000;
// In seconds. It also caps the envelope's attack, decay and release.
constexpr float kMaxClipLength = 600;

// ---- synthesis ----

// A deterministic value in [-1, 1] for each step of a noise layer.
float NoiseValue(std::uint64_t step, std::uint64_t layer) {
  // The added 1 keeps step 0 of layer 0 from starting at zero, which the shifts and
  // multiplications below would leave at zero. The layer's term gives two noise layers different
  // values at the same step.
  std::uint64_t x = step * 0x9E3779B97F4A7C15ULL + layer * 0xD1B54A32D192ED03ULL + 1;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  // The top 53 bits fit a double exactly. Scaling brings them to 0 up to 1, then to -1 up to 1: a
  // value of 2^52 becomes 0.5 and then 0.
  return static_cast<float>(static_cast<double>(x >> 11) * 0x1.0p-53 * 2.0 - 1.0);
}

// `t` is in seconds since the layer began. With attack 0.1, decay 0.2 and sustain 0.5, the level
// is 0.5 at t = 0.05, 0.75 at t = 0.2 and 0.5 from 0.3 on. An attack or decay of 0 never enters
// its branch, so nothing is divided by zero.
float EnvelopeLevel(const SoundLayer& layer, double t) {
  const Envelope& e = layer.envelope;
  double level = e.sustain;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  }
  const double untilEnd = layer.length - t;
  // The release is counted back from the layer's end and scales whatever level the other stages
  // gave, so it may overlap them. In a 1 s layer with release 0.2, the level at t = 0.9 is halved.
  if (e.release > 0 && untilEnd < e.release) level *= untilEnd / e.release;
  return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

float LayerSample(const SoundLayer& layer, std::size_t index, double t) {
  // Cycles so far of a linear sweep: the integral of the frequency over time.
  const double sweep = (layer.frequencyEnd - layer.frequency) / (2.0 * layer.length);
  // From 100 to 300 Hz over 1 s, `sweep` is 100 and the layer has run 75 cycles at 0.5 s and 200
  // at the end. Multiplying the current frequency by t would give 300 at the end, too fast a
  // sweep.
  const double cycles = layer.frequency * t + sweep * t * t;
  const double frac = cycles - std::floor(cycles);
  double value = 0;
  switch (layer.wave) {
    case Wave::Sine:
      value = std::sin(2.0 * std::numbers::pi * frac);
      break;
    case Wave::Square:
      value = frac < 0.5 ? 1.0 : -1.0;
      break;
    case Wave::Triangle:
      // Runs from -1 at the start of a cycle through 0 at a quarter to 1 at the middle, and back.
      value = 1.0 - 4.0 * std::abs(frac - 0.5);
      break;
    case Wave::Saw:
      value = 2.0 * frac - 1.0;
      break;
    case Wave::Noise:
      // One value is held for a whole cycle, so the frequency sets how often the noise changes: at
      // 1000 Hz, every millisecond.
      value = NoiseValue(static_cast<std::uint64_t>(std::floor(cycles)), index);
      break;
  }
  return static_cast<float>(value) * layer.gain * EnvelopeLevel(layer, t);
}

// ---- parsing ----

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Where a clip went wrong: the JSON pointer of the value and what was expected.
struct ClipProblem {
  std::string path;
  std::string message;
};

// Reads an optional number member of the object at `path` into `out` within [min, max]
// (`min` itself excluded when `positive`); false with `problem` set when it is present but
// wrong.
bool ReadNumber(const Json& object, const std::string& path, const char* field, float min,
                float max, bool positive, float& out, ClipProblem& problem) {
  const auto it = object.find(field);
  // An absent field leaves `out` untouched, so callers put their default there beforehand and
  // check for required fields themselves.
  if (it == object.end()) return true;
  const auto n = JsonNumberAs<float>(*it);
  if (!n || *n < min || *n > max || (positive && *n <= min)) {
    std::ostringstream range;
    range << "expected a number " << (positive ? "above " : "from ") << min << " to " << max
          << ", found " << it->dump();
    problem = {JsonPointerChild(path, field), range.str()};
    return false;
  }
  out = *n;
  return true;
}

// Gives the unexpected keys quoted and separated by commas, or an empty text when there are none.
std::string UnknownFields(const Json& object, std::initializer_list<std::string_view> known) {
  std::string unknown;
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      unknown.append(unknown.empty() ? "" : ", ").append(Quoted(key));
  }
  return unknown;
}

bool ReadEnvelope(const Json& j, const std::string& path, Envelope& e, ClipProblem& problem) {
  if (!j.is_object()) {
    problem = {path, "expected an object with attack, decay, sustain and release"};
    return false;
  }
  // The chain stops at the first bad field, so `problem` describes that one. Times are not
  // compared with the layer's length; in a short layer the later stages are simply not reached.
  return ReadNumber(j, path, "attack", 0, kMaxClipLength, false, e.attack, problem) &&
         ReadNumber(j, path, "decay", 0, kMaxClipLength, false, e.decay, problem) &&
         ReadNumber(j, path, "sustain", 0, 1, false, e.sustain, problem) &&
         ReadNumber(j, path, "release", 0, kMaxClipLength, false, e.release, problem);
}

bool ReadWave(const Json& layer, const std::string& path, Wave& wave, ClipProblem& problem) {
  const auto it = layer.find("wave");
  if (it != layer.end() && it->is_string()) {
    for (const auto& [name, value] : kWaves) {
      if (name == it->get_ref<const std::string&>()) {
        wave = value;
        return true;
      }
    }
  }
  // A missing wave, one that is not a text and an unknown name all end here; the wave has no
  // default.
  problem = {JsonPointerChild(path, "wave"),
             "expected one of sine, square, triangle, saw, noise, found " +
                 (it == layer.end() ? std::string("nothing") : it->dump())};
  return false;
}

bool ReadLayer(const Json& j, const std::string& path, float clipLength, SoundLayer& layer,
               ClipProblem& problem, std::vector<ClipProblem>& notes) {
  if (!j.is_object()) {
    problem = {path, "expected an object"};
    return false;
  }
  // Asked for separately because ReadNumber takes an absent field as fine.
  if (!j.contains("frequency")) {
    problem = {JsonPointerChild(path, "frequency"), "required"};
    return false;
  }
  // Marks the length as not given. A written length must be above 0, so the two cannot be
  // confused.
  layer.length = -1;
  bool ok = ReadWave(j, path, layer.wave, problem) &&
            ReadNumber(j, path, "frequency", 0, kMaxFrequency, true, layer.frequency, problem);
  // Set between the two reads, so that a layer without "frequencyEnd" ends on the frequency it
  // began with and keeps a steady pitch.
  layer.frequencyEnd = layer.frequency;
  ok = ok &&
       ReadNumber(j, path, "frequencyEnd", 0, kMaxFrequency, true, layer.frequencyEnd, problem) &&
       ReadNumber(j, path, "gain", 0, 1, false, layer.gain, problem) &&
       ReadNumber(j, path, "start", 0, clipLength, false, layer.start, problem) &&
       ReadNumber(j, path, "length", 0, clipLength, true, layer.length, problem);
  if (ok && j.contains("envelope")) {
    ok = ReadEnvelope(j["envelope"], JsonPointerChild(path, "envelope"), layer.envelope, problem);
  }
  if (!ok) return false;
  // A layer without a length lasts to the clip's end: starting at 0.5 in a 2 s clip, it gets 1.5
  // s.
  if (layer.length < 0) layer.length = clipLength - layer.start;
  // A layer starting right at the clip's end is left with length 0 and fails here. The small
  // factor forgives float rounding: a 2 s clip takes layers ending up to 2.0002 s, and SampleAt is
  // silent past 2 s anyway.
  if (layer.length <= 0 || layer.start + layer.length > clipLength * 1.0001F) {
    problem = {path, "the layer (start + length) must end within the clip's length"};
    return false;
  }
  const std::string unknown = UnknownFields(
      j, {"wave", "frequency", "frequencyEnd", "gain", "start", "length", "envelope"});
  if (!unknown.empty()) notes.push_back({path, "unknown fields " + unknown + " are ignored"});
  return true;
}

bool ReadClip(const Json& j, const std::string& path, AudioClip& clip, ClipProblem& problem,
              std::vector<ClipProblem>& notes) {
  if (!j.is_object()) {
    problem = {path, "expected an object with \"name\", \"length\" and \"layers\""};
    return false;
  }
  const auto name = j.find("name");
  // The type is tested before get_ref, which throws when the value is not a text.
  if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    problem = {JsonPointerChild(path, "name"), "expected a non-empty text"};
    return false;
  }
  clip.name = name->get<std::string>();
  clip.length = 0;
  if (!j.contains("length")) {
    problem = {JsonPointerChild(path, "length"), "required (seconds)"};
    return false;
  }
  // Read before the layers, since each layer's start and length are checked against it.
  if (!ReadNumber(j, path, "length", 0, kMaxClipLength, true, clip.length, problem)) return false;
  const auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty()) {
    problem = {JsonPointerChild(path, "layers"), "expected a non-empty array"};
    return false;
  }
  for (std::size_t i = 0; i < layers->size(); ++i) {
    SoundLayer layer;
    const std::string layerPath = JsonPointerChild(JsonPointerChild(path, "layers"), i);
    // One bad layer fails the whole clip. `clip` is then partly filled, and Parse drops it.
    if (!ReadLayer((*layers)[i], layerPath, clip.length, layer, problem, notes)) return false;
    clip.layers.push_back(layer);
  }
  const std::string unknown = UnknownFields(j, {"name", "length", "layers"});
  if (!unknown.empty()) notes.push_back({path, "unknown fields " + unknown + " are ignored"});
  return true;
}

}  // namespace

float SampleAt(const AudioClip& clip, double time) {
  // Written as a negation so that NaN is silent too; `time < 0` would let it through.
  if (!(time >= 0) || time >= clip.length) return 0;
  float sum = 0;
  // The index goes on to seed the noise, so changing the order of a clip's layers changes how its
  // noise layers sound.
  for (std::size_t i = 0; i < clip.layers.size(); ++i) {
    const SoundLayer& layer = clip.layers[i];
    const double t = time - layer.start;
    // The end is excluded, so of two layers that meet at one moment only the later one sounds
    // there.
    if (t >= 0 && t < layer.length) sum += LayerSample(layer, i, t);
  }
  // Layers add up freely: two at 1.0 and 0.8 make 1.8, which is cut to 1.
  return std::clamp(sum, -1.0F, 1.0F);
}

ClipLibrary ClipLibrary::Parse(std::string_view text, std::string_view source,
                               std::vector<std::string>& errors) {
  ClipLibrary library;
  const std::string file(source);
  const auto report = [&errors, &file](const std::string& path, const std::string& message) {
    errors.push_back(ContentIssue{file, path, message}.ToText());
  };
  Json root;
  try {
    root = ParseContentJson(text, file);
  } catch (const ContentError& e) {
    // Text that cannot be parsed leaves one error and an empty library instead of an exception.
    errors.emplace_back(e.what());
    return library;
  }
  const Json* clips = root.is_object() && root.contains("clips") ? &root["clips"] : nullptr;
  if (!clips || !clips->is_array()) {
    report("", "expected an object with a \"clips\" array");
    return library;
  }
  for (std::size_t i = 0; i < clips->size(); ++i) {
    const Json& entry = (*clips)[i];
    const std::string path = JsonPointerChild("/clips", i);
    // The clip's name leads its messages, so a reader finds it without counting entries.
    std::string of;
    // Looks at the name ahead of ReadClip, so the entry may be of any type. Without a usable name
    // the message has only its path.
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      of = "clip " + Quoted(entry["name"].get_ref<const std::string&>()) + ": ";
    AudioClip clip;
    ClipProblem problem;
    std::vector<ClipProblem> notes;
    if (!ReadClip(entry, path, clip, problem, notes)) {
      report(problem.path, of + problem.message);
      continue;
    }
    // Reached only for clips that were read in full, so a failed clip reports its problem alone.
    for (const auto& n : notes) report(n.path, of + n.message);
    // The repeated clip has been read and checked by now, so its notes are reported even though it
    // is dropped.
    if (library.clips_.count(clip.name) > 0) {
      report(path, of + "the name is used twice; the first clip is kept");
      continue;
    }
    library.clips_.emplace(clip.name, std::move(clip));
  }
  return library;
}

ClipLibrary ClipLibrary::Load(const std::filesystem::path& path, std::vector<std::string>& errors) {
  try {
    return Parse(ReadContentText(path, path.string()), path.string(), errors);
  } catch (const ContentError& e) {
    // Catches a failure to read the file; Parse already turns its own parsing errors into entries
    // of `errors`.
    errors.emplace_back(e.what());
    return {};
  }
}

// The result points into the library, so it must not be used after the library is gone; null means
// there is no such clip.
const AudioClip* ClipLibrary::Find(std::string_view name) const {
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

// Returns copies, which stay valid without the library.
std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace engine::audio
