/*
 * Resolves a clip name to a clip and an object to its audio source, then plays a one-shot; the
 * name overload ends in the pointer overload, which checks both.
 */
#include "engine/character/character_audio.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace engine::character {

audio::AudioSource* CharacterAudio::Source() const {
  // Searched again on every call while the field is null, since the result is not stored.
  return audioSource ? audioSource : Object().GetComponent<audio::AudioSource>();
}

bool CharacterAudio::Play(const audio::AudioClip* clip, float volume) {
  audio::AudioSource* source = Source();
  if (!source || !clip) {
    // When both are missing, the warning reports only the source.
    GetEngine().GetLog().Warning("CharacterAudio " + Object().Path() +
                                 (source ? ": no clip to play" : ": there is no audio source"));
    return false;
  }
  source->PlayOneShot(clip, volume);
  return true;
}

bool CharacterAudio::Play(std::string_view clipName, float volume) {
  const audio::AudioSystem* system = GetEngine().GetServices().Find<audio::AudioSystem>();
  if (!system) {
    GetEngine().GetLog().Warning("CharacterAudio: there is no audio system to play \"" +
                                 std::string(clipName) + "\"");
    return false;
  }
  return Play(system->FindClip(clipName), volume);
}

}  // namespace engine::character
