#pragma once
// Sounds played at the character: footsteps, landings, hits, a breaking tool. They play as
// one-shots on the character's audio source, so they follow it and overlap each other.

#include <string_view>

#include "engine/core/object.h"

namespace engine::audio {
class AudioSource;
struct AudioClip;
}  // namespace engine::audio

namespace engine::character {

class CharacterAudio final : public Component {
 public:
  audio::AudioSource* audioSource = nullptr;  // null: the first audio source on the object

  // Plays the clip once at `volume` of the source's volume; false (after a warning) when
  // there is no source or no clip.
  bool Play(const audio::AudioClip* clip, float volume = 1);
  // The clip of this name in the engine's audio system.
  bool Play(std::string_view clipName, float volume = 1);

  audio::AudioSource* Source() const;
};

}  // namespace engine::character
