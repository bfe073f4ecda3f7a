#pragma once
// The game's audio: the clip library, the listener volume (the master volume that the
// sound setting switches between 1 and 0, kept here so it survives scene loads), and the
// query the client's mixer asks each frame: which voices play, how loud and where.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

namespace engine {
class Engine;
}

namespace engine::audio {

// Where and how the listener hears; the origin looking down -Z when there is no listener.
struct ListenerPose {
  bool present = false;
  glm::vec3 position{0.0F};
  glm::vec3 forward{0.0F, 0.0F, -1.0F};
  glm::vec3 up{0.0F, 1.0F, 0.0F};
};

class AudioSystem {
 public:
  AudioSystem(Engine& engine, ClipLibrary clips);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  const ClipLibrary& Clips() const { return clips_; }
  // A clip by name, or null (with a warning naming it) when the library lacks it.
  const AudioClip* FindClip(std::string_view name) const;

  float ListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);  // clamped to [0, 1]

  // The first live listener of the persistent scene, then of the active scene.
  const AudioListener* ActiveListener() const;
  ListenerPose Listener() const;

  // Every voice of every live source in the persistent and the active scene, with the
  // listener volume applied. `out` is cleared first; a mixer may reuse it every frame.
  void CollectVoices(std::vector<Voice>& out) const;
  std::vector<Voice> Voices() const;

 private:
  Engine& engine_;
  ClipLibrary clips_;
  float listenerVolume_ = 1;
};

}  // namespace engine::audio
