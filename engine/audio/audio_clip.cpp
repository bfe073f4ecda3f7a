#include "engine/audio/audio_clip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <sstream>
#include <utility>

namespace engine::audio {
namespace {

using Json = nlohmann::json;

constexpr std::array<std::pair<std::string_view, Wave>, 5> kWaves = {{{"sine", Wave::Sine},
                                                                      {"square", Wave::Square},
                                                                      {"triangle", Wave::Triangle},
                                                                      {"saw", Wave::Saw},
                                                                      {"noise", Wave::Noise}}};
constexpr float kMaxFrequency = 48000;
constexpr float kMaxClipLength = 600;

// ---- synthesis ----

// A deterministic value in [-1, 1] for each step of a noise layer.
float NoiseValue(std::uint64_t step, std::uint64_t layer) {
  std::uint64_t x = step * 0x9E3779B97F4A7C15ULL + layer * 0xD1B54A32D192ED03ULL + 1;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  x ^= x >> 31;
  return static_cast<float>(static_cast<double>(x >> 11) * 0x1.0p-53 * 2.0 - 1.0);
}

float EnvelopeLevel(const SoundLayer& layer, double t) {
  const Envelope& e = layer.envelope;
  double level = e.sustain;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    level = 1.0 - (1.0 - e.sustain) * (t - e.attack) / e.decay;
  }
  const double untilEnd = layer.length - t;
  if (e.release > 0 && untilEnd < e.release) level *= untilEnd / e.release;
  return static_cast<float>(std::clamp(level, 0.0, 1.0));
}

float LayerSample(const SoundLayer& layer, std::size_t index, double t) {
  // Cycles so far of a linear sweep: the integral of the frequency over time.
  const double sweep = (layer.frequencyEnd - layer.frequency) / (2.0 * layer.length);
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
      value = 1.0 - 4.0 * std::abs(frac - 0.5);
      break;
    case Wave::Saw:
      value = 2.0 * frac - 1.0;
      break;
    case Wave::Noise:
      value = NoiseValue(static_cast<std::uint64_t>(std::floor(cycles)), index);
      break;
  }
  return static_cast<float>(value) * layer.gain * EnvelopeLevel(layer, t);
}

// ---- parsing ----

std::string Quoted(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (const std::string_view p : parts) out.append(p);
  return out;
}

// Reads an optional number field into `out` within [min, max] (`min` itself excluded when
// `positive`); false with `error` set when it is present but wrong.
bool ReadNumber(const Json& object, const char* field, float min, float max, bool positive,
                float& out, std::string& error) {
  const auto it = object.find(field);
  if (it == object.end()) return true;
  const bool fits = it->is_number() && std::isfinite(it->get<double>()) &&
                    it->get<double>() >= min && it->get<double>() <= max &&
                    (!positive || it->get<double>() > min);
  if (!fits) {
    std::ostringstream range;
    range << Quoted(field) << ": expected a number " << (positive ? "above " : "from ") << min
          << " to " << max << ", found " << it->dump();
    error = range.str();
    return false;
  }
  out = it->get<float>();
  return true;
}

std::string UnknownFields(const Json& object, std::initializer_list<std::string_view> known) {
  std::string unknown;
  for (const auto& [key, value] : object.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end())
      unknown.append(unknown.empty() ? "" : ", ").append(Quoted(key));
  }
  return unknown;
}

bool ReadEnvelope(const Json& j, Envelope& e, std::string& error) {
  if (!j.is_object()) {
    error = "\"envelope\": expected an object with attack, decay, sustain and release";
    return false;
  }
  return ReadNumber(j, "attack", 0, kMaxClipLength, false, e.attack, error) &&
         ReadNumber(j, "decay", 0, kMaxClipLength, false, e.decay, error) &&
         ReadNumber(j, "sustain", 0, 1, false, e.sustain, error) &&
         ReadNumber(j, "release", 0, kMaxClipLength, false, e.release, error);
}

bool ReadWave(const Json& layer, Wave& wave, std::string& error) {
  const auto it = layer.find("wave");
  if (it != layer.end() && it->is_string()) {
    for (const auto& [name, value] : kWaves) {
      if (name == it->get_ref<const std::string&>()) {
        wave = value;
        return true;
      }
    }
  }
  error = "\"wave\": expected one of sine, square, triangle, saw, noise, found " +
          (it == layer.end() ? std::string("nothing") : it->dump());
  return false;
}

bool ReadLayer(const Json& j, float clipLength, SoundLayer& layer, std::string& error,
               std::vector<std::string>& notes) {
  if (!j.is_object()) {
    error = "expected an object";
    return false;
  }
  if (!j.contains("frequency")) {
    error = "\"frequency\": required";
    return false;
  }
  layer.length = -1;
  bool ok = ReadWave(j, layer.wave, error) &&
            ReadNumber(j, "frequency", 0, kMaxFrequency, true, layer.frequency, error);
  layer.frequencyEnd = layer.frequency;
  ok = ok && ReadNumber(j, "frequencyEnd", 0, kMaxFrequency, true, layer.frequencyEnd, error) &&
       ReadNumber(j, "gain", 0, 1, false, layer.gain, error) &&
       ReadNumber(j, "start", 0, clipLength, false, layer.start, error) &&
       ReadNumber(j, "length", 0, clipLength, true, layer.length, error);
  if (ok && j.contains("envelope")) ok = ReadEnvelope(j["envelope"], layer.envelope, error);
  if (!ok) return false;
  if (layer.length < 0) layer.length = clipLength - layer.start;
  if (layer.length <= 0 || layer.start + layer.length > clipLength * 1.0001F) {
    error = "the layer (start + length) must end within the clip's length";
    return false;
  }
  const std::string unknown = UnknownFields(
      j, {"wave", "frequency", "frequencyEnd", "gain", "start", "length", "envelope"});
  if (!unknown.empty()) notes.push_back("unknown fields " + unknown + " are ignored");
  return true;
}

bool ReadClip(const Json& j, AudioClip& clip, std::string& error, std::vector<std::string>& notes) {
  if (!j.is_object()) {
    error = "expected an object with \"name\", \"length\" and \"layers\"";
    return false;
  }
  const auto name = j.find("name");
  if (name == j.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
    error = "\"name\": expected a non-empty text";
    return false;
  }
  clip.name = name->get<std::string>();
  clip.length = 0;
  if (!j.contains("length")) {
    error = "\"length\": required (seconds)";
    return false;
  }
  if (!ReadNumber(j, "length", 0, kMaxClipLength, true, clip.length, error)) return false;
  const auto layers = j.find("layers");
  if (layers == j.end() || !layers->is_array() || layers->empty()) {
    error = "\"layers\": expected a non-empty array";
    return false;
  }
  for (std::size_t i = 0; i < layers->size(); ++i) {
    SoundLayer layer;
    std::vector<std::string> layerNotes;
    if (!ReadLayer((*layers)[i], clip.length, layer, error, layerNotes)) {
      error = Concat({"layers[", std::to_string(i), "]: ", error});
      return false;
    }
    for (auto& n : layerNotes) notes.push_back(Concat({"layers[", std::to_string(i), "]: ", n}));
    clip.layers.push_back(layer);
  }
  const std::string unknown = UnknownFields(j, {"name", "length", "layers"});
  if (!unknown.empty()) notes.push_back("unknown fields " + unknown + " are ignored");
  return true;
}

}  // namespace

float SampleAt(const AudioClip& clip, double time) {
  if (!(time >= 0) || time >= clip.length) return 0;
  float sum = 0;
  for (std::size_t i = 0; i < clip.layers.size(); ++i) {
    const SoundLayer& layer = clip.layers[i];
    const double t = time - layer.start;
    if (t >= 0 && t < layer.length) sum += LayerSample(layer, i, t);
  }
  return std::clamp(sum, -1.0F, 1.0F);
}

ClipLibrary ClipLibrary::Parse(std::string_view text, std::string_view source,
                               std::vector<std::string>& errors) {
  ClipLibrary library;
  const std::string where(source);
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    const std::string what = e.what();
    const std::size_t close = what.find("] ");
    errors.push_back(where + ": not valid JSON: " +
                     (close == std::string::npos ? what : what.substr(close + 2)));
    return library;
  }
  const Json* clips = root.is_object() && root.contains("clips") ? &root["clips"] : nullptr;
  if (!clips || !clips->is_array()) {
    errors.push_back(where + ": expected an object with a \"clips\" array");
    return library;
  }
  for (std::size_t i = 0; i < clips->size(); ++i) {
    const Json& entry = (*clips)[i];
    std::string at = where + ": clips[" + std::to_string(i) + "]";
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
      at.append(" ").append(Quoted(entry["name"].get_ref<const std::string&>()));
    AudioClip clip;
    std::string error;
    std::vector<std::string> notes;
    if (!ReadClip(entry, clip, error, notes)) {
      errors.push_back(Concat({at, ": ", error}));
      continue;
    }
    for (const auto& n : notes) errors.push_back(Concat({at, ": ", n}));
    if (library.clips_.count(clip.name) > 0) {
      errors.push_back(at + ": the name is used twice; the first clip is kept");
      continue;
    }
    library.clips_.emplace(clip.name, std::move(clip));
  }
  return library;
}

ClipLibrary ClipLibrary::Load(const std::filesystem::path& path, std::vector<std::string>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back(path.string() + ": cannot open the audio clips (missing or unreadable)");
    return {};
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  return Parse(contents.str(), path.string(), errors);
}

const AudioClip* ClipLibrary::Find(std::string_view name) const {
  const auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : &it->second;
}

std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> names;
  names.reserve(clips_.size());
  for (const auto& [name, clip] : clips_) names.push_back(name);
  return names;
}

}  // namespace engine::audio
