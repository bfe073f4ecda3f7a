#pragma once
// The game's audio: the clip library, the listener volume (the master volume that the
// sound setting switches between 1 and 0, kept here so it survives scene loads), sounds
// played at a point, and the query the client's mixer asks each frame: which voices play,
// how loud and where.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/one_shots.h"
#include "engine/core/event.h"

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
  static constexpr std::size_t kMaxPointSounds = 32;  // the oldest is dropped beyond this

  AudioSystem(Engine& engine, ClipLibrary clips);
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  const ClipLibrary& Clips() const { return clips_; }
  // A clip by name, or null (with a warning naming it) when the library lacks it.
  const AudioClip* FindClip(std::string_view name) const;

  float ListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);  // clamped to [0, 1]

  // Plays `clip` once at `position`, heard from there, at `volume` of the listener volume.
  // The audio system holds it, not an object, so it plays to its end whatever becomes of
  // what made it (a projectile put back in its pool in the step it strikes). Like a
  // source's sound it runs on real frame time and begins to advance in the frame after the
  // one that started it; loading a scene silences it. A null clip warns and plays nothing.
  void PlayClipAtPoint(const AudioClip* clip, const glm::vec3& position, float volume = 1);
  std::size_t PointSoundCount() const { return pointSounds_.Size(); }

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
  OneShots<kMaxPointSounds> pointSounds_;
  std::uint32_t nextPointSerial_ = 1;
  Subscription frame_;
  Subscription sceneLoaded_;
};

}  // namespace engine::audio
