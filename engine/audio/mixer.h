#pragma once
// The mixer: turns the voices the audio system reports each frame into stereo samples for
// a device. Nothing here talks to a device; the client feeds what it mixes to one.
//
// A voice is followed from frame to frame by its source and serial. A new voice starts
// where the game's playback of it stands; a known one goes on from where the mixer left it,
// so the sound does not jump with the length of frames; a voice the game no longer reports
// stops. Volumes already hold the listener volume (the sound setting). Spatial voices are
// panned by the listener's right-hand side and fade with distance.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/audio_system.h"

namespace engine::audio {

class Mixer {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  // Spatial voices are heard at full volume up to this distance, then fade as its ratio to
  // the distance.
  static constexpr float kFullVolumeDistance = 2;

  explicit Mixer(int sampleRate = kDefaultSampleRate);

  int SampleRate() const { return sampleRate_; }
  // The voices of this frame and where they are heard from.
  void SetVoices(std::span<const Voice> voices, const ListenerPose& listener);
  // Writes the next stereo.size() / 2 frames, left and right interleaved, each in [-1, 1].
  void Mix(std::span<float> stereo);
  // Voices still sounding.
  std::size_t PlayingCount() const;

  // Left and right gains of a voice heard by `listener` (1 and 1 for a voice heard as is).
  static void Gains(const Voice& voice, const ListenerPose& listener, float& left, float& right);

 private:
  struct Playing {
    const AudioSource* source = nullptr;
    std::uint32_t serial = 0;
    const AudioClip* clip = nullptr;
    double time = 0;  // seconds into the clip
    float pitch = 1;
    float volume = 0;
    float left = 1, right = 1;
    bool loop = false;
    bool ended = false;  // played out here before the game noticed: stays silent
    bool reported = false;
  };

  int sampleRate_;
  std::vector<Playing> playing_;
};

}  // namespace engine::audio
