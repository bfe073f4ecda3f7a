/*
 * Checks how food and water run down over time and how an empty stat eats into health, counted in
 * physics steps of 0.02 s. The fixture puts the models on the shared holder, and each test adds
 * just the controllers it needs, which then work on those models as steps pass. A timer fires on
 * the first step past its interval, not on the one that reaches it, so a 2 s interval takes 101
 * steps. The step counts below all rest on that rule.
 */
#include "game/survival/hunger_thirst.h"

#include <gtest/gtest.h>

#include "../game_fixture.h"
#include "game/survival/vital_stats.h"

namespace Keldara {
namespace {

using namespace Models;

class HungerThirst : public Testing::GameFixture {
 protected:
  // The models go on the holder before a test adds a controller, so a controller finds them there
  // from its first step.
  HungerThirst() {
    holder->playerHealthModel = health = AddModel<PlayerHealthModel>("Health");
    holder->playerFoodModel = food = AddModel<PlayerFoodModel>("Food");
    holder->playerWaterModel = water = AddModel<PlayerWaterModel>("Water");
    holder->hungerThirstDamageModel = AddModel<HungerThirstDamageModel>("Damage");
  }
  template <typename T>
  T* AddController() {
    // Each controller gets an object of its own, so a test can switch one off without touching
    // another.
    return scene->CreateObject("Controller")->AddComponent<T>();
  }
  PlayerHealthModel* health = nullptr;
  PlayerFoodModel* food = nullptr;
  PlayerWaterModel* water = nullptr;
};

// After firing, a timer starts again from zero and does not carry the overshoot. Water with its 3
// s interval therefore falls every 151 steps, not every 150, and four falls of 2 leave 92.
TEST_F(HungerThirst, FoodAndWaterDropOnTheFirstStepPastTheirInterval) {
  AddController<Controllers::PlayerHungerController>();
  AddController<Controllers::PlayerThirstController>();
  water->reduceTimeStep = 3;
  water->reduceValue = 2;
  PhysicsSteps(150);  // exactly 3 s
  EXPECT_EQ(water->Water(), 100);
  PhysicsSteps(1);
  EXPECT_EQ(water->Water(), 98);
  PhysicsSteps(599);  // 751 steps in all: the first past 15 s
  EXPECT_EQ(food->Food(), 100);
  PhysicsSteps(1);
  EXPECT_EQ(food->Food(), 99);
  EXPECT_EQ(water->Water(), 92);  // at steps 151, 302, 453 and 604
}

TEST_F(HungerThirst, TimeScaleZeroStopsTheDrain) {
  AddController<Controllers::PlayerHungerController>();
  engine.SetTimeScale(0);
  // At normal speed 60 s are 3000 steps, enough for three drops of food at steps 751, 1502 and
  // 2253.
  Seconds(60);
  EXPECT_EQ(food->Food(), 100);
}

TEST_F(HungerThirst, LastBitOfFoodClampsToZeroAndStarvationBegins) {
  food->reduceTimeStep = 0.1F;
  food->SetFood(0.5F);
  AddController<Controllers::PlayerHungerController>();
  AddController<Controllers::HungerThirstDamageController>();
  // 0.1 s is five steps, so the sixth takes a whole point from the half that is left, and the
  // result stops at 0.
  PhysicsSteps(6);
  EXPECT_EQ(food->Food(), 0);
  PhysicsSteps(101);  // the damage timer starts counting once food is empty
  EXPECT_FLOAT_EQ(health->Health(), 95);
}

TEST_F(HungerThirst, StarvationTakesTheSameShareWhetherOneOrBothAreEmpty) {
  AddController<Controllers::HungerThirstDamageController>();
  food->SetFood(0);
  PhysicsSteps(101);
  EXPECT_FLOAT_EQ(health->Health(), 95);
  water->SetWater(0);
  // With both stats empty the next interval again costs 5, not 10.
  PhysicsSteps(101);
  EXPECT_FLOAT_EQ(health->Health(), 90);
  food->SetFood(10);
  water->SetWater(10);  // eating and drinking stop the loss at once
  PhysicsSteps(500);
  EXPECT_FLOAT_EQ(health->Health(), 90);
}

TEST_F(HungerThirst, InterruptedStarvationResumesWithTheRemainder) {
  AddController<Controllers::HungerThirstDamageController>();
  food->SetFood(0);
  PhysicsSteps(75);  // 1.5 s
  food->SetFood(50);
  // The fed steps neither advance the damage timer nor reset it: 75 + 25 steps make exactly 2 s,
  // and one more is past it.
  PhysicsSteps(300);
  food->SetFood(0);
  PhysicsSteps(25);  // 2.0 s in all: not past the interval yet
  EXPECT_FLOAT_EQ(health->Health(), 100);
  PhysicsSteps(1);
  EXPECT_FLOAT_EQ(health->Health(), 95);
}

TEST_F(HungerThirst, DisabledControllerKeepsItsTimer) {
  auto* hunger = AddController<Controllers::PlayerHungerController>();
  PhysicsSteps(500);
  hunger->Object().SetActive(false);
  // Were these steps counted, food would already have dropped. Were the timer reset, the 251 steps
  // that follow would be too few. Only 500 + 251 = 751 active steps give the drop.
  PhysicsSteps(1000);
  hunger->Object().SetActive(true);
  PhysicsSteps(250);
  EXPECT_EQ(food->Food(), 100);
  PhysicsSteps(1);
  EXPECT_EQ(food->Food(), 99);
}

TEST_F(HungerThirst, StarvationKillsFromFullHealthInTwentySteps) {
  AddController<Controllers::HungerThirstDamageController>();
  int deaths = 0;
  auto sub = health->OnDeath().Subscribe([&] { ++deaths; });
  food->SetFood(0);
  // Nineteen losses of 5 leave 5 health, and the twentieth brings it to 0.
  PhysicsSteps(101 * 19);
  EXPECT_GT(health->Health(), 0);
  PhysicsSteps(101);
  EXPECT_EQ(health->Health(), 0);
  EXPECT_EQ(deaths, 1);
  // Four more damage intervals fit in here, and none may report the death again.
  PhysicsSteps(500);
  EXPECT_EQ(deaths, 1);
}

}  // namespace
}  // namespace Keldara
