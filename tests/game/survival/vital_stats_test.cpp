/*
 * Pins the rules by which the stat models store a value and report it: what a write is clamped to,
 * which writes raise events, and what a restored record may do that a write may not. The fixture
 * joins the events of health and food into one string, so a test can check their order as well as
 * their number. Ordinary writes end up between 0 and the current maximum, which is the base value
 * plus bonuses. A restored record may lie above that maximum until the next write.
 */
#include "game/survival/vital_stats.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "../game_fixture.h"

namespace Keldara::Models {
namespace {

class VitalStats : public Testing::GameFixture {
 protected:
  VitalStats() {
    health = AddModel<PlayerHealthModel>("Health");
    food = AddModel<PlayerFoodModel>("Food");
    // Set here so that the sums below rest on a known base: 100 plus a bonus of 20 gives 120.
    health->fullHealth = 100;
    s1 = health->OnChanged().Subscribe([this] { events += "changed;"; });
    s2 = health->OnDeath().Subscribe([this] { events += "death;"; });
    s3 = food->OnChanged().Subscribe([this] { events += "food;"; });
  }
  PlayerHealthModel* health = nullptr;
  PlayerFoodModel* food = nullptr;
  std::string events;
  engine::Subscription s1, s2, s3;
};

TEST_F(VitalStats, HealthCrossingZeroRaisesChangedThenDeathOnce) {
  health->SetHealth(10);
  // Drops what the setup write raised, so that only the crossing is compared.
  events.clear();
  health->SetHealth(-5);
  EXPECT_EQ(health->Health(), 0);
  EXPECT_EQ(events, "changed;death;");
  // Health already at 0 stays silent on further writes of 0 or less, so death is not raised twice.
  // Food differs: the first case of the next test writes -1 over 0 and does raise its event.
  health->SetHealth(-5);
  health->SetHealth(0);
  EXPECT_EQ(events, "changed;death;");
}

TEST_F(VitalStats, WritesOfTheOtherStats) {
  struct Case {
    float before, write, after;
    const char* events;
  };
  const Case cases[] = {
      {0, -1, 0, "food;"},  // clamped to what was stored: still raised
      {50, 50, 50, ""},     // equal write: nothing
      {50, 150, 100, "food;"},
      {50, 20, 20, "food;"},
  };
  for (const Case& c : cases) {
    // Puts the stat at its starting value. Any event this raises is cleared before the write under
    // test.
    food->SetFood(c.before);
    events.clear();
    food->SetFood(c.write);
    EXPECT_EQ(food->Food(), c.after) << c.before << " <- " << c.write;
    EXPECT_EQ(events, c.events) << c.before << " <- " << c.write;
  }
}

// With the bonus the maximum is 120, so 115 fits. Without it the maximum is 100 and the value
// follows down. That single call raises changed twice.
TEST_F(VitalStats, LoweredBonusPullsTheValueDownRaisedOneDoesNotTopUp) {
  health->SetEquipmentBonus(20);
  health->SetHealth(115);
  events.clear();
  health->SetEquipmentBonus(0);
  EXPECT_EQ(health->Health(), 100);
  EXPECT_EQ(events, "changed;changed;");

  // Resets while the maximum is still 100, so the bonus added afterwards leaves health at 100 of
  // 120 and no longer full.
  health->ResetHealth();
  health->SetEquipmentBonus(20);
  EXPECT_EQ(health->Health(), 100);
  EXPECT_FALSE(health->IsFull());
  EXPECT_EQ(health->FullHealth(), 120);
}

// A negative maximum would turn the range upside down. Taken as 0 it leaves one legal value, so
// both 5 and -1 end at 0.
TEST_F(VitalStats, NegativeMaximumCountsAsZero) {
  food->fullFood = -10;
  food->SetFood(5);
  EXPECT_EQ(food->Food(), 0);
  EXPECT_EQ(food->FullFood(), 0);
  EXPECT_EQ(ClampStat(-1, -10), 0);
  EXPECT_EQ(ClampStat(5, -10), 0);
}

TEST_F(VitalStats, RestoredRecordIsKeptAboveTheMaximumAndRaisesChanged) {
  events.clear();
  health->ApplyData(R"({"health":150})");
  EXPECT_EQ(health->Health(), 150);
  EXPECT_EQ(events, "changed;");
  health->ApplyData("");
  health->ApplyData("null");
  EXPECT_EQ(health->Health(), 150);
  // This writes 150 over 150, yet it must still clamp. Skipping equal writes before looking at the
  // maximum would leave the restored excess in place.
  health->SetHealth(health->Health());  // next write clamps
  EXPECT_EQ(health->Health(), 100);
}

TEST_F(VitalStats, RecordThatDoesNotParseKeepsTheCurrentOneAndNamesTheKey) {
  // The key is what tells a reader of the log which saved record was refused.
  health->SetKey("PlayerHealthModel");
  health->SetHealth(42);
  // A wrong type and broken JSON each log one error and leave the whole record as it was, still
  // 42.
  health->ApplyData(R"({"health": "lots"})");
  health->ApplyData("{not json");
  EXPECT_EQ(health->Health(), 42);
  EXPECT_EQ(Log().Count(engine::LogLevel::Error), 2U);
  EXPECT_TRUE(Log().HasContaining(engine::LogLevel::Error, "\"PlayerHealthModel\""));
  EXPECT_EQ(health->RecordData(), R"({"health":42.0})");
}

TEST_F(VitalStats, StaminaRunningFlagRaisesOnlyOnChange) {
  auto* stamina = AddModel<PlayerStaminaModel>("Stamina");
  int changes = 0;
  auto s = stamina->OnIsRuningChanged.Subscribe([&] { ++changes; });
  stamina->SetIsRuning(true);
  stamina->SetIsRuning(true);
  stamina->SetIsRuning(false);
  // Three writes make two changes, false to true and back. The repeated true is silent.
  EXPECT_EQ(changes, 2);
}

TEST_F(VitalStats, NonFiniteWritesAreRefusedWithAWarningAndKeepTheOldValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  health->SetHealth(40);
  food->SetFood(30);
  health->SetEquipmentBonus(10);
  events.clear();
  // Leaves only the warnings of the loop to be counted: three bad values times four setters make
  // 12.
  engine.GetLog().Clear();
  for (const float bad : {nan, inf, -inf}) {
    health->SetHealth(bad);
    food->SetFood(bad);
    health->SetEquipmentBonus(bad);
    food->SetPlayerAttributesBonus(bad);
  }
  EXPECT_EQ(health->Health(), 40);
  EXPECT_EQ(food->Food(), 30);
  // The bonus of 10 from before the loop is still in force, so the maximum stays 110.
  EXPECT_EQ(health->FullHealth(), 110);
  EXPECT_EQ(food->FullFood(), 100);
  EXPECT_EQ(events, "");
  EXPECT_EQ(engine.GetLog().Count(engine::LogLevel::Warning), 12U);
  EXPECT_EQ(health->RecordData(), R"({"health":40.0})");
}

// Above the maximum is kept (a bonus may come back); below 0 or not finite is brought into
// [0, maximum], and a restored 0 is no silent walk past the death event of a later write.
TEST_F(VitalStats, RestoredValuesOutsideTheRangeAreBroughtIntoIt) {
  struct Case {
    const char* record;
    float health;
  };
  // A number past the float range does not read: the record is refused, the value kept.
  for (const Case c : {Case{R"({"health":150})", 150}, Case{R"({"health":-50})", 0},
                       Case{R"({"health":42.5})", 42.5F}, Case{R"({"health":1e39})", 42.5F}}) {
    SCOPED_TRACE(c.record);
    health->ApplyData(c.record);
    EXPECT_EQ(health->Health(), c.health);
    EXPECT_EQ(health->RecordData().find("null"), std::string::npos);
  }
  // The two helpers treat NaN differently: restoring gives the maximum, here 80, while clamping
  // gives 0. An infinite maximum simply sets no upper limit, so 5 stays 5.
  EXPECT_EQ(RestoredStat(std::numeric_limits<float>::quiet_NaN(), 80), 80);
  EXPECT_EQ(RestoredStat(-std::numeric_limits<float>::infinity(), 80), 0);
  EXPECT_EQ(ClampStat(std::numeric_limits<float>::quiet_NaN(), 80), 0);
  EXPECT_EQ(ClampStat(5, std::numeric_limits<float>::infinity()), 5);
}

}  // namespace
}  // namespace Keldara::Models
