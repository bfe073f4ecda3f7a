#pragma once
// The game's sound on the computer's audio device: each frame the engine's voices are
// mixed (engine/audio's mixer) and queued to SDL's audio device a little ahead of time, on
// the main thread. Without a device (a build server, no sound card) it stays silent and
// the game runs on.

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace Keldara::Client {

class AudioOutput {
 public:
  // How far ahead of the device the sound is mixed.
  static constexpr double kLeadSeconds = 0.06;

  AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  ~AudioOutput();

  bool IsOpen() const { return device_ != 0; }
  // Why there is no device, when there is none.
  const std::string& Error() const { return error_; }

  // Mixes what `audio` plays now (null: nothing) and tops the device's queue up.
  void Update(const engine::audio::AudioSystem* audio);

 private:
  bool subsystem_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::string error_;
  engine::audio::Mixer mixer_;
  std::vector<engine::audio::Voice> voices_;
  std::vector<float> buffer_;
};

}  // namespace Keldara::Client
