#pragma once
// The player's damage intake: every hit aimed at the player arrives here. Hits are ignored
// while the player is immune, briefly invulnerable or already dead; the rest lose the
// player's armour (unless they ignore it) and come off the health model.

#include <string>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/combat/damage.h"

namespace engine::audio {
class AudioSource;
}

namespace Keldara {

namespace Models {

// Recomputed from equipment and talents, so not saved.
class PlayerArmorModel : public engine::Component {
 public:
  float Armor() const { return equipmentArmorBonus + attributArmorBonus; }
  float EquipmentArmorBonus() const { return equipmentArmorBonus; }
  float AttributArmorBonus() const { return attributArmorBonus; }
  void SetEquipmentArmorBonus(float v) { Set(equipmentArmorBonus, v); }
  void SetAttributArmorBonus(float v) { Set(attributArmorBonus, v); }

  engine::Event<> OnArmorChanged;

 private:
  void Set(float& part, float value) {
    if (value == part) return;
    part = value;
    OnArmorChanged.Invoke();
  }

  float equipmentArmorBonus = 0;
  float attributArmorBonus = 0;
};

}  // namespace Models

class PlayerDamageable : public engine::Component, public IDamageable {
 public:
  // Name of the clip played on every accepted hit; empty for none.
  std::string hitSound;
  // Where the player's sounds play; empty for the first audio source on the player object.
  engine::audio::AudioSource* audioSource = nullptr;

  // After every accepted hit, with the damage after armour and the attacker.
  engine::Event<float, engine::Ref<Target>> OnTakeDamage;
  // When a hit took the player from alive to dead.
  engine::Event<engine::Ref<Target>> OnDeathFrom;

  void DoDamage(const DamageInfo& info) override;

  bool Invulnerability() const { return invulnerability; }
  void SetInvulnerabilityFlag(bool value) { invulnerability = value; }
  bool Immunity() const { return immunity; }
  void SetImmunity(bool value) { immunity = value; }

  // Invulnerable for `seconds` of game time. Overlapping calls each clear the flag when
  // their own time is up, so the earliest end wins.
  void SetInvulnerability(float seconds);
  void PlayHitSound();

 protected:
  void OnDisabled() override;

 private:
  engine::Routine ClearInvulnerabilityAfter(float seconds);

  bool invulnerability = false;
  bool immunity = false;
};

}  // namespace Keldara
