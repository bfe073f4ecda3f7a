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

void SoundModel::SetIsSoundsOn(bool on) {
  data_.isSoundsOn = on;
  if (engine::audio::AudioSystem* audio = FindAudio(GetEngine())) {
    audio->SetListenerVolume(on ? 1.0F : 0.0F);
  }
  OnSoundOnChanged.Invoke();
}

void GeneralSoundsModel::OnCreated() {
  engine::Engine& e = GetEngine();
  clips.buttonClick = Resolve(e, sounds.buttonClick);
  clips.questComplete = Resolve(e, sounds.questComplete);
  clips.questStarted = Resolve(e, sounds.questStarted);
  clips.levelUp = Resolve(e, sounds.levelUp);
  clips.itemBroken = Resolve(e, sounds.itemBroken);
  clips.consume = Resolve(e, sounds.consume);
  clips.pickup = Resolve(e, sounds.pickup);
  clips.craft = Resolve(e, sounds.craft);
  clips.lose = Resolve(e, sounds.lose);
}

engine::audio::AudioSource* GeneralSoundsModel::Source() {
  engine::GameObject* player = ModelsHolder::Get(&ModelsHolder::playerGO);
  engine::GameObject& where = player && player->ActiveInHierarchy() ? *player : Object();
  auto* source = where.GetComponent<engine::audio::AudioSource>();
  return source ? source : where.AddComponent<engine::audio::AudioSource>();
}

void GeneralSoundsModel::PlaySound(const engine::audio::AudioClip* clip) {
  if (!clip) return;
  Source()->PlayOneShot(clip);
}

void GeneralSoundsModel::PlaySoundNamed(const std::string& name) {
  if (name.empty()) {
    GetEngine().GetLog().Warning("PlaySound needs a clip name");
    return;
  }
  PlaySound(Resolve(GetEngine(), name));
}

}  // namespace Models

namespace Views {

void PlaySingleSound::Play() {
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
