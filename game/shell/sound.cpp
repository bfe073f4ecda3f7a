/*
 * Applies the saved sound setting to the audio listener and plays single clips by name. Muting
 * acts on the listener volume alone, so Play does not consult the setting.
 */
#include "game/shell/sound.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "game/framework/models_holder.h"

namespace Keldara {

namespace {

engine::audio::AudioSystem* FindAudio(engine::Engine& engine) {
  return engine.GetServices().Find<engine::audio::AudioSystem>();
}

// The clip of a name set in content; empty names stand for no sound.
const engine::audio::AudioClip* Resolve(engine::Engine& engine, const std::string& name) {
  if (name.empty()) return nullptr;
  engine::audio::AudioSystem* audio = FindAudio(engine);
  return audio ? audio->FindClip(name) : nullptr;
}

}  // namespace

namespace Models {

// The value is stored before the event is raised, so subscribers read the new one. Without an
// audio system the volume step is skipped, but the event still fires.
void SoundModel::SetIsSoundsOn(bool on) {
  data_.isSoundsOn = on;
  if (engine::audio::AudioSystem* audio = FindAudio(GetEngine())) {
    audio->SetListenerVolume(on ? 1.0F : 0.0F);
  }
  OnSoundOnChanged.Invoke();
}

}  // namespace Models

namespace Views {

void PlaySingleSound::Play() {
  // `resolved` is needed beside `clip` because a failed lookup also leaves null; without it every
  // play would search again.
  if (!resolved || resolvedName != sound) {
    clip = Resolve(GetEngine(), sound);
    resolvedName = sound;
    resolved = true;
  }
  if (Models::GeneralSoundsModel* sounds = ModelsHolder::Get(&ModelsHolder::generalSoundsModel)) {
    sounds->PlaySound(clip);
  }
}

}  // namespace Views

}  // namespace Keldara
