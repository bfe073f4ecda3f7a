/*
 * Resolves clip names from content to clips once, at creation, and plays them on the player's
 * audio source or the model's own.
 */
#include "game/framework/general_sounds.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "game/framework/models_holder.h"

namespace Keldara::Models {

namespace {

// The clip of a name set in content; empty names stand for no sound.
const engine::audio::AudioClip* ResolveGeneralSound(engine::Engine& engine,
                                                    const std::string& name) {
  if (name.empty()) return nullptr;
  // A missing audio system also gives null, which PlaySound ignores, so the game runs on without
  // sound.
  auto* audio = engine.GetServices().Find<engine::audio::AudioSystem>();
  return audio ? audio->FindClip(name) : nullptr;
}

}  // namespace

// Names changed in `sounds` after this point do not reach `clips`.
void GeneralSoundsModel::OnCreated() {
  engine::Engine& e = GetEngine();
  clips.buttonClick = ResolveGeneralSound(e, sounds.buttonClick);
  clips.questComplete = ResolveGeneralSound(e, sounds.questComplete);
  clips.questStarted = ResolveGeneralSound(e, sounds.questStarted);
  clips.levelUp = ResolveGeneralSound(e, sounds.levelUp);
  clips.itemBroken = ResolveGeneralSound(e, sounds.itemBroken);
  clips.consume = ResolveGeneralSound(e, sounds.consume);
  clips.pickup = ResolveGeneralSound(e, sounds.pickup);
  clips.craft = ResolveGeneralSound(e, sounds.craft);
  clips.lose = ResolveGeneralSound(e, sounds.lose);
}

// Chosen anew for each sound, since the player can appear or be deactivated meanwhile; an inactive
// player counts as none. A source added here is found again on the next call.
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
  // Warned about here because ResolveGeneralSound takes an empty name as intended silence.
  if (name.empty()) {
    GetEngine().GetLog().Warning("PlaySound needs a clip name");
    return;
  }
  PlaySound(ResolveGeneralSound(GetEngine(), name));
}

}  // namespace Keldara::Models
