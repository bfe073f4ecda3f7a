#pragma once
// Audio sources and the listener: the model of what is heard. Nothing here makes a sound;
// the client's mixer reads the playing voices (see AudioSystem) and synthesises them.
//
// A source plays one clip at a time (optionally looping) and any number of overlapping
// one-shots. Playback runs on real frame time, scaled by the pitch: the time scale does not
// hold it, so the sounds of a paused game (a button click in the settings popup, the lose
// sound at death) still play out and end. A clip started during a frame begins to advance
// in the next frame. Disabling a source stops it.
//
// Content names a source's clip ("clip": "buttonClick"); the name is resolved against the
// library of the `AudioSystem` found among the engine's services when the source is
// created.

#include <glm/glm.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/one_shots.h"
#include "engine/core/component_list.h"
#include "engine/core/object.h"

namespace engine {
class TypeRegistry;
}

namespace engine::audio {

class AudioSource;

// One sound being played, as the mixer needs it.
struct Voice {
  const AudioSource* source = nullptr;  // null for a sound at a point (the audio system's)
  std::uint32_t serial = 0;             // with `source`, names the voice for as long as it plays
  const AudioClip* clip = nullptr;
  float volume = 0;        // listener volume x source volume x one-shot scale
  float pitch = 1;         // playback speed
  float spatialBlend = 0;  // 0: heard as is (interface sounds); 1: placed at `position`
  glm::vec3 position{0.0F};
  bool loop = false;
  double time = 0;  // seconds into the clip
};

class AudioSource : public Component {
 public:
  static constexpr float kMaxPitch = 3;
  static constexpr std::size_t kMaxOneShots = 16;  // the oldest is dropped beyond this

  AudioSource();

  const AudioClip* Clip() const { return clip_; }
  // Changing the clip stops the clip that was playing (one-shots play on).
  void SetClip(const AudioClip* clip);
  // The clip of this name in the audio system's library; a name it lacks is logged and
  // leaves the source without a clip.
  void SetClipByName(const std::string& name);
  const std::string& ClipName() const { return clipName_; }
  float Volume() const { return std::clamp(volume_, 0.0F, 1.0F); }
  void SetVolume(float volume);  // clamped to [0, 1]
  float Pitch() const { return std::clamp(pitch_, 0.0F, kMaxPitch); }
  void SetPitch(float pitch);  // clamped to [0, kMaxPitch]
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float SpatialBlend() const { return std::clamp(spatialBlend_, 0.0F, 1.0F); }
  void SetSpatialBlend(float blend);  // clamped to [0, 1]
  bool PlayOnEnable() const { return playOnEnable_; }
  void SetPlayOnEnable(bool play) { playOnEnable_ = play; }

  // Plays the clip from its start (restarting it when it plays already). A source that is
  // disabled or has no clip logs a warning and stays silent.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  // Plays `clip` once over whatever else this source plays, at `volumeScale` of its volume.
  // It ends with the source: a sound that must outlive its object (a projectile put away
  // as it strikes) is played at a point through the audio system instead.
  void PlayOneShot(const AudioClip* clip, float volumeScale = 1);

  // Whether the clip plays (one-shots are counted by `OneShotCount`).
  bool IsPlaying() const { return playing_; }
  double Time() const { return main_.time; }
  std::size_t OneShotCount() const { return oneShots_.Size(); }

  // Appends this source's voices, with `listenerVolume` applied.
  void CollectVoices(float listenerVolume, std::vector<Voice>& out) const;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnFrame() override;
  void OnDisabled() override;

 private:
  Playback Start(const AudioClip* clip, float volumeScale);
  Voice MakeVoice(const Playback& playback, float listenerVolume, bool loop) const;
  void Warn(const char* what) const;

  friend void RegisterAudioTypes(TypeRegistry& types);

  // Configuration (content may set these directly, so they are clamped where used).
  std::string clipName_;
  const AudioClip* clip_ = nullptr;
  float volume_ = 1;
  float pitch_ = 1;
  float spatialBlend_ = 0;
  bool loop_ = false;
  bool playOnEnable_ = false;

  bool playing_ = false;
  Playback main_;
  OneShots<kMaxOneShots> oneShots_;
  std::uint32_t nextSerial_ = 1;
  ListEntry<AudioSource> entry_;  // in the engine's list while enabled, for the mixer
};

// Where the sounds are heard from (the player's camera). The mixer places spatial voices
// relative to the first live listener.
class AudioListener : public Component {
 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  ListEntry<AudioListener> entry_;
};

// Registers AudioSource (fields "clip", "volume", "pitch", "loop", "spatialBlend",
// "playOnEnable"; "IsPlaying"; "Play", "Stop") and AudioListener.
void RegisterAudioTypes(TypeRegistry& types);

}  // namespace engine::audio
