/*
 * Checks what a hit does to the player: the health it takes, the events it raises and their order,
 * the sound it plays, and the states in which it is ignored. The fixture wires a PlayerDamageable
 * to health and armour models and to a real audio system with one clip. Its subscriptions append
 * to one shared string, so a test clears that string after its set-up and then compares the whole
 * sequence.
 */
#include "game/combat/player_damageable.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "../game_fixture.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/survival/vital_stats.h"

namespace Keldara {
namespace {

// Targets belong to the enemies; damage code only passes them on, so an opaque address with
// a life token of its own stands in for one.
struct FakeTarget {
  std::shared_ptr<engine::LifeToken> token = std::make_shared<engine::LifeToken>();
  // The cast pointer is good only for comparing addresses; there is no Target behind it. The token
  // decides whether the handle still resolves: once alive is false, it reads as null.
  engine::Ref<Target> Handle() { return {reinterpret_cast<Target*>(this), token}; }
};

// The clip's name has to match the hitSound set in the fixture. Parsing it from text keeps these
// tests independent of the shipped audio content.
engine::audio::ClipLibrary HitClip() {
  std::vector<std::string> errors;
  return engine::audio::ClipLibrary::Parse(
      R"({"clips": [{"name": "playerHit", "length": 0.2, "layers": [{"wave": "noise", "frequency": 900}]}]})",
      "clips", errors);
}

class PlayerDamage : public Testing::GameFixture {
 protected:
  PlayerDamage() : audio(engine, HitClip()) {
    // Registered before the audio source and the damageable are added to the player below.
    engine.GetServices().Add(audio);
    holder->playerHealthModel = health = AddModel<Models::PlayerHealthModel>("Health");
    holder->armorModel = AddModel<Models::ArmorModel>("Armor");
    holder->playerArmorModel = armor = AddModel<Models::PlayerArmorModel>("PlayerArmor");
    engine::GameObject* player = scene->CreateObject("Player");
    sound = player->AddComponent<engine::audio::AudioSource>();
    damageable = player->AddComponent<PlayerDamageable>();
    damageable->hitSound = "playerHit";
    subs += health->OnChanged().Subscribe([this] { events += "changed;"; });
    subs += health->OnDeath().Subscribe([this] { events += "death;"; });
    subs +=
        damageable->OnTakeDamage.Subscribe([this](float damage, const engine::Ref<Target>& from) {
          // Records the number of sounds started so far, which shows whether an event came before
          // or after the hit sound.
          events += "take " + std::to_string(static_cast<int>(damage)) + Sounds() + ";";
          lastFrom = from.Get();
        });
    subs += damageable->OnDeathFrom.Subscribe([this](const engine::Ref<Target>& from) {
      events += "death from" + Sounds() + ";";
      deathFrom = from.Get();
    });
  }
  // The audio system is a member of this class and is destroyed before the base fixture's engine,
  // so the engine must let go of it first.
  void TearDown() override { engine.GetServices().Remove<engine::audio::AudioSystem>(); }

  std::string Sounds() const { return " (" + std::to_string(sound->OneShotCount()) + " sounds)"; }
  void Hit(float damage, bool ignorArmor = false) {
    damageable->DoDamage(DamageInfo(damage, {}, ignorArmor));
  }

  engine::audio::AudioSystem audio;
  engine::audio::AudioSource* sound = nullptr;
  Models::PlayerHealthModel* health = nullptr;
  Models::PlayerArmorModel* armor = nullptr;
  PlayerDamageable* damageable = nullptr;
  std::string events;
  Target* lastFrom = nullptr;
  Target* deathFrom = nullptr;
  // Declared last and therefore destroyed first, ahead of the string and pointers its callbacks
  // write to.
  engine::Subscriptions subs;
};

TEST_F(PlayerDamage, ArmourAndItsFloorUnlessTheHitIgnoresIt) {
  struct Case {
    float armor, health, damage;
    bool ignorArmor;
    float after, reported;
  };
  // With the default floor of 5, 12 against 20 armour takes 5, and 30 against 5 takes 25. Ignoring
  // armour skips the floor as well, so a hit of 3 takes just 3. A negative hit counts as 0 but is
  // still reported.
  const Case cases[] = {
      {20, 100, 12, false, 95, 5},  // the floor
      {20, 100, 12, true, 88, 12}, {0, 100, 3, false, 95, 5}, {0, 100, 3, true, 97, 3},
      {5, 100, 30, false, 75, 25}, {0, 3, 10, false, 0, 10},  // overkill reports the whole hit
      {0, 50, -4, true, 50, 0},                               // a hit never heals
  };
  for (const Case& c : cases) {
    // Half goes in as equipment and half as attributes, so the expected numbers hold only if both
    // parts are added.
    armor->SetEquipmentArmorBonus(c.armor / 2);
    armor->SetAttributArmorBonus(c.armor / 2);
    health->SetHealth(c.health);
    // No case expects -1, so an event that never arrives shows up as a failure.
    float reported = -1;
    auto s = damageable->OnTakeDamage.Subscribe(
        [&](float d, const engine::Ref<Target>&) { reported = d; });
    Hit(c.damage, c.ignorArmor);
    EXPECT_EQ(health->Health(), c.after) << c.damage << " against armour " << c.armor;
    EXPECT_EQ(reported, c.reported) << c.damage << " against armour " << c.armor;
  }
}

TEST_F(PlayerDamage, ProtectedOrDeadPlayerIgnoresHits) {
  struct Case {
    const char* name;
    bool immunity, invulnerability;
    float health;
  };
  const Case cases[] = {
      {"immune", true, false, 50}, {"invulnerable", false, true, 50}, {"dead", false, false, 0}};
  for (const Case& c : cases) {
    damageable->SetImmunity(c.immunity);
    damageable->SetInvulnerabilityFlag(c.invulnerability);
    health->SetHealth(c.health);
    // Setting the health can raise events of its own, so the record is emptied just before the
    // hit.
    events.clear();
    Hit(30, true);
    EXPECT_EQ(health->Health(), c.health) << c.name;
    EXPECT_EQ(events, "") << c.name;
    EXPECT_EQ(sound->OneShotCount(), 0U) << c.name;
  }
}

TEST_F(PlayerDamage, KillingBlowAnnouncesTheHitThenTheKillerThenPlaysTheSound) {
  FakeTarget wolf;
  health->SetHealth(10);
  events.clear();
  damageable->DoDamage(DamageInfo(40, wolf.Handle()));
  // The health model speaks first, then the damageable. Both of its events still count 0 sounds,
  // so the sound starts after them. The reported damage is the whole 40, not the 10 health that
  // was left.
  EXPECT_EQ(events, "changed;death;take 40 (0 sounds);death from (0 sounds);");
  EXPECT_EQ(sound->OneShotCount(), 1U);
  EXPECT_EQ(deathFrom, reinterpret_cast<Target*>(&wolf));

  health->ResetHealth();
  events.clear();
  Hit(10);  // from the world: no attacker, and not a kill
  // The one sound counted here is from the killing blow; this hit's own sound follows the event.
  EXPECT_EQ(events, "changed;take 10 (1 sounds);");
  EXPECT_EQ(sound->OneShotCount(), 2U);
  EXPECT_EQ(lastFrom, nullptr);
}

TEST_F(PlayerDamage, AttackerGoneBeforeItsHitLandsReadsAsNone) {
  FakeTarget archer;
  const DamageInfo arrow(100, archer.Handle());
  // The handle was made while the attacker lived and is checked only when read, so an arrow
  // already in flight loses its attacker but keeps its damage.
  archer.token->alive = false;
  EXPECT_EQ(arrow.FromTarget(), nullptr);
  damageable->DoDamage(arrow);
  EXPECT_EQ(health->Health(), 0);
  // deathFrom starts out null, so only this search proves that the event was raised at all.
  EXPECT_NE(events.find("death from"), std::string::npos);
  EXPECT_EQ(deathFrom, nullptr);
}

TEST_F(PlayerDamage, HitThatIsNotANumberIsIgnoredAndReported) {
  // Ignoring armour keeps the armour calculation from altering the value first.
  Hit(std::numeric_limits<float>::quiet_NaN(), true);
  Hit(std::numeric_limits<float>::infinity(), true);
  EXPECT_EQ(health->Health(), 100);
  EXPECT_EQ(events, "");
  EXPECT_EQ(Log().Count(engine::LogLevel::Warning), 2U);
}

// The flag is shared and the first wait to finish clears it: after 1.1 seconds it is off, although
// the first call asked for 5.
TEST_F(PlayerDamage, OverlappingInvulnerabilityEndsAtTheEarliestEnd) {
  damageable->SetInvulnerability(5);
  damageable->SetInvulnerability(1);
  Seconds(0.9);
  EXPECT_TRUE(damageable->Invulnerability());
  Seconds(0.2);
  EXPECT_FALSE(damageable->Invulnerability());
}

TEST_F(PlayerDamage, InvulnerabilityRunsOnGameTime) {
  damageable->SetInvulnerability(1);
  engine.SetTimeScale(0);  // dead, or the settings are open
  // At time scale 0 these five seconds use up none of the one second, so 1.1 more are needed
  // afterwards.
  Seconds(5);
  EXPECT_TRUE(damageable->Invulnerability());
  engine.SetTimeScale(1);
  Seconds(1.1);
  EXPECT_FALSE(damageable->Invulnerability());
}

TEST_F(PlayerDamage, SwitchingOffClearsInvulnerabilityAndItsWaits) {
  damageable->SetInvulnerability(1);
  damageable->Object().SetActive(false);
  EXPECT_FALSE(damageable->Invulnerability());
  damageable->SetInvulnerability(10);  // nothing could end it while off
  EXPECT_FALSE(damageable->Invulnerability());
  damageable->Object().SetActive(true);
  damageable->SetInvulnerability(3);
  // This is past the first call's 1 second and short of the new 3. A wait that survived switching
  // off would have cleared the flag by now.
  Seconds(1.5);  // the first wait does not clear the new one
  EXPECT_TRUE(damageable->Invulnerability());
}

}  // namespace
}  // namespace Keldara
