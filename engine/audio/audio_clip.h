#pragma once
// Audio clips by name. A clip is described by a recipe of synthesised layers (a tone or
// noise with a frequency sweep and an envelope) instead of recorded samples, so content
// holds no binary audio and every program (the client's mixer, tests) hears the same.
//
// content/audio/clips.json:
//   {"clips": [{"name": "buttonClick", "length": 0.08,
//               "layers": [{"wave": "square", "frequency": 1200, "frequencyEnd": 800,
//                           "gain": 0.3, "start": 0, "length": 0.08,
//                           "envelope": {"attack": 0.002, "decay": 0.03, "sustain": 0.2,
//                                        "release": 0.04}}]}]}
// In a layer only "wave" and "frequency" are required: "frequencyEnd" defaults to
// "frequency", "gain" to 1, "start" to 0, "length" to the rest of the clip, and the
// envelope to full level throughout.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine::audio {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Attack to full level, decay to the sustain level, hold, and release to silence at the
// layer's end (seconds; the sustain is a level in [0, 1]).
struct Envelope {
  float attack = 0;
  float decay = 0;
  float sustain = 1;
  float release = 0;
};

struct SoundLayer {
  Wave wave = Wave::Sine;
  float frequency = 440;     // Hz; for noise, how often a new random value is drawn
  float frequencyEnd = 440;  // swept linearly over the layer
  float gain = 1;
  float start = 0;   // seconds into the clip
  float length = 0;  // seconds
  Envelope envelope;
};

struct AudioClip {
  std::string name;
  float length = 0;  // seconds; a non-looping source stops here
  std::vector<SoundLayer> layers;
};

// The clip's signal at `time` seconds, in [-1, 1]; silent outside [0, length). A pure
// function of the time, so a mixer may render any stretch of a clip in any order.
float SampleAt(const AudioClip& clip, double time);

// The clips of the content, by name. Clips live as long as the library, so pointers to them
// stay valid.
class ClipLibrary {
 public:
  // Parses `text`; `source` names it in the errors. A bad clip is reported (file, clip,
  // field, what was expected) and left out; the good ones are kept.
  static ClipLibrary Parse(std::string_view text, std::string_view source,
                           std::vector<std::string>& errors);
  static ClipLibrary Load(const std::filesystem::path& path, std::vector<std::string>& errors);

  const AudioClip* Find(std::string_view name) const;
  std::size_t Size() const { return clips_.size(); }
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace engine::audio
