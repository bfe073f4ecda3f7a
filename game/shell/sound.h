#pragma once
// Sound: the on/off setting kept with the saved game (it sets the listener volume) and a
// widget that plays one of the general sounds (game/framework/general_sounds.h).

#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/save/saved_component.h"
#include "game/framework/general_sounds.h"

namespace engine::audio {
class AudioSource;
}

namespace Keldara {

namespace Models {

struct SoundData {
  bool isSoundsOn = true;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(SoundData, isSoundsOn)
};

class SoundModel : public engine::SavedComponentOf<SoundData> {
 public:
  bool IsSoundsOn() const { return data_.isSoundsOn; }
  // Stores the value, sets the listener volume to 1 or 0 and raises OnSoundOnChanged, also
  // when the value is the one stored.
  void SetIsSoundsOn(bool on);

  engine::Event<> OnSoundOnChanged;

 protected:
  void OnDataApplied() override { SetIsSoundsOn(data_.isSoundsOn); }
};

}  // namespace Models

namespace Views {

// Plays `sound` (a clip name) through the general sounds model; bound to a control's event.
class PlaySingleSound : public engine::Component {
 public:
  std::string sound;
  // The clip is found on the first play (and again when `sound` changed), so a name the
  // library lacks is reported once.
  void Play();

 private:
  const engine::audio::AudioClip* clip = nullptr;
  std::string resolvedName;
  bool resolved = false;
};

}  // namespace Views

}  // namespace Keldara
