/*
 * Eats items through the consume action and checks the effect on the stats, the stack and the
 * cooldown. A test gives the player a stack, calls the action and reads the result from the models
 * behind holder. The cooldown is shared between consumables, so a second meal either follows a
 * wait with Seconds or is expected to be refused. The last fixture adds an inventory cell whose
 * fill image shows the cooldown running down.
 */
#include <gtest/gtest.h>

#include "engine/ui/graphics.h"
#include "items_fixture.h"

namespace Keldara {
namespace {

using engine::LogLevel;
namespace inv = engine::inventory;

class Consume : public Testing::ItemsFixture {
 protected:
  Consume() { Seconds(1.05); }
  Models::ConsumeItemModel& Model() { return *holder->consumeItemModel; }
  bool Eat(const char* name) {
    // Looked up anew on each call, so no info from before an earlier meal is reused.
    const inv::ItemInfo info = Main().GetItemInfo(Def(name));
    return consume->TryInvoke(info, user);
  }
};

TEST_F(Consume, AddsTheFourAttributesToTheStatsAndUsesOneItem) {
  // Starting at 50 keeps clear of both limits, so the whole change shows: food 50 + 8 = 58, health
  // 50 - 5 = 45.
  holder->playerFoodModel->SetFood(50);
  holder->playerWaterModel->SetWater(50);
  holder->playerHealthModel->SetHealth(50);
  Give("RawMeat", 2);
  const inv::ItemDefinition* eaten = nullptr;
  auto s = Model().OnItemConsumed.Subscribe([&](const inv::ItemDefinition* d) { eaten = d; });
  ASSERT_TRUE(Eat("RawMeat"));
  EXPECT_EQ(holder->playerFoodModel->Food(), 58);
  EXPECT_EQ(holder->playerHealthModel->Health(), 45);  // raw meat hurts
  EXPECT_EQ(holder->playerWaterModel->Water(), 50);
  EXPECT_EQ(Count(Main(), "RawMeat"), 1);
  EXPECT_EQ(eaten, &Def("RawMeat"));
}

TEST_F(Consume, FullStatsStayAtTheLimitAndUnchangedStatsRaiseNothing) {
  Give("HealthPotion", 1);
  Give("Bread", 1);
  int manaChanges = 0;
  auto s = holder->playerManaModel->OnChanged().Subscribe([&] { ++manaChanges; });
  holder->playerHealthModel->SetHealth(90);
  ASSERT_TRUE(Eat("HealthPotion"));
  EXPECT_EQ(holder->playerHealthModel->Health(), 100);
  EXPECT_EQ(manaChanges, 0);
  // Waits out the potion's cooldown; without this the bread would be refused.
  Seconds(1.05);
  ASSERT_TRUE(Eat("Bread"));  // food is full: used up all the same
  EXPECT_EQ(holder->playerFoodModel->Food(), 100);
  EXPECT_EQ(Count(Main(), "Bread"), 0);
}

TEST_F(Consume, TheCooldownRunsOnRealTimeAlsoWhenTheGameIsPaused) {
  Give("Apple", 5);
  engine.SetTimeScale(0);
  const double gameTime = engine.GetTime().time;
  struct Step {
    double wait;  // real seconds before the attempt
    bool allowed;
  };
  // After a consumption at t: t + 0.5 refused, just past t + 1 allowed again.
  const Step steps[] = {{0, true}, {0.5, false}, {0.52, true}, {0.2, false}, {0.85, true}};
  int eaten = 0;
  // The waits add up from the last meal, not from the last attempt: 0.5 is refused, 0.5 + 0.52 =
  // 1.02 is allowed, 0.2 is refused, 0.2 + 0.85 = 1.05 is allowed. A refusal must therefore not
  // restart the cooldown. Three apples are eaten and two remain.
  for (const auto& step : steps) {
    Seconds(step.wait);
    EXPECT_EQ(Eat("Apple"), step.allowed) << "after " << step.wait << " s";
    if (step.allowed) {
      ++eaten;
    } else {
      consume->Invoke(Main().GetItemInfo(Def("Apple")), user);  // the direct way checks too
    }
  }
  EXPECT_EQ(Count(Main(), "Apple"), 5 - eaten);
  EXPECT_EQ(engine.GetTime().time, gameTime);  // game time stood still all along
}

TEST_F(Consume, NoCooldownBeforeTheFirstConsumptionEvenInTheGamesFirstSecond) {
  Give("Apple", 2);
  Model().cooldownTime = 10;  // the game is only 1.05 s old: still "in" a cooldown from 0
  EXPECT_FALSE(Model().IsInCooldown());
  EXPECT_TRUE(Eat("Apple"));
  EXPECT_FALSE(Eat("Apple"));
}

TEST_F(Consume, AConsumableMissingAnAttributeIsRefusedWithAWarning) {
  auto& broken = registry.AddCategory("BrokenFood");
  broken.Attributes().Set("Food", 5);  // no Health, Mana or Water anywhere
  auto& soup = registry.AddDefinition(9001, "OddSoup");
  soup.SetCategory(&broken);
  const inv::ItemInfo info = Main().AddItem(soup, 2);
  // Tries the query, the direct call and the checked attempt in turn. None may touch the soup or
  // the food, and together they may log only one warning.
  EXPECT_FALSE(consume->CanInvoke(info, user));
  consume->Invoke(info, user);
  EXPECT_FALSE(consume->TryInvoke(info, user));
  EXPECT_EQ(Main().GetDefinitionAmount(soup), 2);
  EXPECT_EQ(holder->playerFoodModel->Food(), 100);
  EXPECT_TRUE(Log().Has(LogLevel::Warning,
                        "The consumable \"OddSoup\" has no int attribute \"Health\"; it cannot be "
                        "consumed."));
  EXPECT_EQ(Log().Count(LogLevel::Warning), 1U);  // once per definition
}

class CooldownView : public Consume {
 protected:
  CooldownView() {
    engine::GameObject* cell =
        scene->CreateObject("Cell", canvas->Layer(engine::ui::LayerID::Base));
    fill = scene->CreateObject("Fill", cell)->AddComponent<engine::ui::Image>();
    // The cell is off while the component is added, so fillImage is already assigned when it is
    // switched on.
    cell->SetActive(false);
    module = cell->AddComponent<Views::ConsumableCooldownItemView>();
    module->fillImage = fill;
    cell->SetActive(true);
  }
  bool FillShown() const { return fill->Object().ActiveSelf(); }
  engine::ui::Image* fill = nullptr;
  Views::ConsumableCooldownItemView* module = nullptr;
};

TEST_F(CooldownView, ShrinksOnEveryConsumableWhileTheCooldownRuns) {
  module->SetValue(Give("Berries", 1));
  Give("Apple", 1);
  EXPECT_FALSE(FillShown());
  engine.SetTimeScale(0);
  ASSERT_TRUE(Eat("Apple"));  // another item: the cooldown is shared
  EXPECT_TRUE(FillShown());
  Seconds(0.5);
  EXPECT_NEAR(fill->fillAmount, 0.5F, 0.05F);
  // 0.5 + 0.6 = 1.1 s since the apple, past the one-second cooldown.
  Seconds(0.6);
  EXPECT_FALSE(FillShown());
  EXPECT_FALSE(module->IsAnimating());

  // Nothing to show: cleared; a non-consumable never shows it.
  module->SetValue({});
  EXPECT_FALSE(FillShown());
  Seconds(1.05);
  module->SetValue(Give("Sword", 1));
  Give("Apple", 1);
  ASSERT_TRUE(Eat("Apple"));
  EXPECT_FALSE(FillShown());
}

}  // namespace
}  // namespace Keldara
