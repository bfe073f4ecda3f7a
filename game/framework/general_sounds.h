#pragma once
// The general sounds of the interface and of game events, played through one model that
// every subsystem reaches through the models holder.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace engine::audio {
class AudioSource;
}

namespace Keldara::Models {

// The clips of the general sounds, by their names in the clip library (set in the scene).
struct GeneralSounds {
  std::string buttonClick;
  std::string questComplete;
  std::string questStarted;
  std::string levelUp;
  std::string itemBroken;
  std::string consume;
  std::string pickup;
  std::string craft;
  std::string lose;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(GeneralSounds, buttonClick, questComplete,
                                              questStarted, levelUp, itemBroken, consume, pickup,
                                              craft, lose)
};

struct GeneralSoundClips {
  const engine::audio::AudioClip* buttonClick = nullptr;
  const engine::audio::AudioClip* questComplete = nullptr;
  const engine::audio::AudioClip* questStarted = nullptr;
  const engine::audio::AudioClip* levelUp = nullptr;
  const engine::audio::AudioClip* itemBroken = nullptr;
  const engine::audio::AudioClip* consume = nullptr;
  const engine::audio::AudioClip* pickup = nullptr;
  const engine::audio::AudioClip* craft = nullptr;
  const engine::audio::AudioClip* lose = nullptr;
};

class GeneralSoundsModel : public engine::Component {
 public:
  GeneralSounds sounds;

  // The clips named in `sounds`, found when the model is created (a name the library lacks
  // is reported then and leaves its clip empty).
  const GeneralSoundClips& Clips() const { return clips; }
  // Plays the clip once on the player's audio source (one is added when the player has
  // none); without a player, on the model's own object. An empty clip plays nothing.
  void PlaySound(const engine::audio::AudioClip* clip);
  // The clip of this name in the library (for the console and for widgets).
  void PlaySoundNamed(const std::string& name);
  void PlayButtonClick() { PlaySound(clips.buttonClick); }

 protected:
  void OnCreated() override;

 private:
  engine::audio::AudioSource* Source();
  GeneralSoundClips clips;
};

}  // namespace Keldara::Models
