/*
 * Takes hits for the player: filters them, reduces them by armour, lowers the health model, then
 * tells listeners and plays the hit sound. The armour models are optional, but without a health
 * model a hit does nothing. Timed invulnerability is a flag cleared by a routine, so it depends on
 * the component staying enabled.
 */
#include "game/combat/player_damageable.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/format.h"
#include "game/framework/models_holder.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace {

// Ignoring armour also skips the damage floor: a hit of 2 stays 2, while the same hit through
// armour is raised to the default floor of 5.
float DamageAfterArmor(const DamageInfo& info, const ModelsHolder& holder) {
  // A hit that ignores armour still never heals.
  if (info.ignorArmor) return info.damage < 0 ? 0 : info.damage;
  const float armor = holder.playerArmorModel ? holder.playerArmorModel->Armor() : 0;
  return holder.armorModel
             ? holder.armorModel->CalculateDamage(info.damage, armor)
             : ReduceByArmor(info.damage, armor, Models::ArmorModel::kDefaultMinDamage);
}

}  // namespace

void PlayerDamageable::DoDamage(const DamageInfo& info) {
  const ModelsHolder* holder = ModelsHolder::Instance();
  Models::PlayerHealthModel* health = ModelsHolder::Get(&ModelsHolder::playerHealthModel);
  if (!health || immunity || invulnerability || health->Health() <= 0) return;
  if (!std::isfinite(info.damage)) {
    // Such a value would make the saved health unreadable.
    GetEngine().GetLog().Warning("PlayerDamageable: ignored a hit of " +
                                 engine::ShortestFloat(info.damage) + " damage");
    return;
  }
  const float damage = DamageAfterArmor(info, *holder);
  // Read before the change, so that the death check below can tell a killing hit from one on an
  // empty health model.
  const float before = health->Health();
  health->SetHealth(before - damage);
  OnTakeDamage.Invoke(damage, info.fromTarget);
  // Runs after the OnTakeDamage listeners, so health is judged as they left it.
  if (before > 0 && health->IsEmpty()) OnDeathFrom.Invoke(info.fromTarget);
  PlayHitSound();
}

void PlayerDamageable::SetInvulnerability(float seconds) {
  if (!IsActiveAndEnabled()) {
    // No routine could clear it again.
    GetEngine().GetLog().Warning("PlayerDamageable: invulnerability asked for while switched off");
    return;
  }
  invulnerability = true;
  // Earlier routines are not stopped. After a call for 5 seconds and, 2 seconds later, one for 1
  // second, the flag clears at second 3.
  StartRoutine(ClearInvulnerabilityAfter(seconds));
}

engine::Routine PlayerDamageable::ClearInvulnerabilityAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  invulnerability = false;
}

void PlayerDamageable::PlayHitSound() {
  if (hitSound.empty()) return;
  const auto* audio = GetEngine().GetServices().Find<engine::audio::AudioSystem>();
  if (!audio) return;  // a game without sound (headless tools)
  const engine::audio::AudioClip* clip = audio->FindClip(hitSound);
  if (!clip) return;  // reported by the library
  // The assigned source wins; otherwise the object is searched each time a sound plays.
  engine::audio::AudioSource* source =
      audioSource ? audioSource : Object().GetComponent<engine::audio::AudioSource>();
  if (!source) {
    GetEngine().GetLog().Warning("PlayerDamageable: there is no audio source on \"" +
                                 Object().Path() + "\" to play \"" + hitSound + "\"");
    return;
  }
  source->PlayOneShot(clip);
}

// Without this reset the flag would still be set on the next enable, with nothing left to clear
// it. Immunity has no timer and is kept.
void PlayerDamageable::OnDisabled() {
  // The engine has already stopped this component's routines.
  invulnerability = false;
}

}  // namespace Keldara
