#include "game/survival/vital_stats.h"

#include <gtest/gtest.h>

#include "../game_fixture.h"

namespace Keldara::Models {
namespace {

class VitalStats : public Testing::GameFixture {
 protected:
  VitalStats() {
    health = AddModel<PlayerHealthModel>("Health");
    food = AddModel<PlayerFoodModel>("Food");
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
  events.clear();
  health->SetHealth(-5);
  EXPECT_EQ(health->Health(), 0);
  EXPECT_EQ(events, "changed;death;");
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
    food->SetFood(c.before);
    events.clear();
    food->SetFood(c.write);
    EXPECT_EQ(food->Food(), c.after) << c.before << " <- " << c.write;
    EXPECT_EQ(events, c.events) << c.before << " <- " << c.write;
  }
}

TEST_F(VitalStats, LoweredBonusPullsTheValueDownRaisedOneDoesNotTopUp) {
  health->SetEquipmentBonus(20);
  health->SetHealth(115);
  events.clear();
  health->SetEquipmentBonus(0);
  EXPECT_EQ(health->Health(), 100);
  EXPECT_EQ(events, "changed;changed;");

  health->ResetHealth();
  health->SetEquipmentBonus(20);
  EXPECT_EQ(health->Health(), 100);
  EXPECT_FALSE(health->IsFull());
  EXPECT_EQ(health->FullHealth(), 120);
}

TEST_F(VitalStats, NegativeMaximumClampsToTheMaximum) {
  food->fullFood = -10;
  food->SetFood(5);
  EXPECT_EQ(food->Food(), -10);
  EXPECT_EQ(ClampStat(-1, -10), 0);
}

TEST_F(VitalStats, RestoredRecordIsKeptAboveTheMaximumAndRaisesChanged) {
  events.clear();
  health->ApplyData(R"({"health":150})");
  EXPECT_EQ(health->Health(), 150);
  EXPECT_EQ(events, "changed;");
  health->ApplyData("");
  health->ApplyData("null");
  EXPECT_EQ(health->Health(), 150);
  health->SetHealth(health->Health());  // next write clamps
  EXPECT_EQ(health->Health(), 100);
}

TEST_F(VitalStats, RecordThatDoesNotParseKeepsTheCurrentOneAndNamesTheKey) {
  health->SetKey("PlayerHealthModel");
  health->SetHealth(42);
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
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace Keldara::Models
