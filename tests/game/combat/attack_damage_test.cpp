/*
 * Checks how a hit's damage is worked out: armour subtraction, attack bonuses and critical hits.
 * The first tests use plain models and pass the critical draw in by hand, so each boundary can be
 * hit exactly. The fixture tests go through PlayerAttackDamageModel, which gives an empty result
 * until a handler is installed; an active PlayerAttackDamageController supplies one, with draws
 * that follow the engine's seeded random generator.
 */
#include "game/combat/attack_damage.h"

#include <gtest/gtest.h>

#include "../game_fixture.h"
#include "game/combat/combat_types.h"
#include "game/combat/damage.h"

namespace Keldara {
namespace {

using Controllers::PlayerAttackDamageController;
using Models::PlayerAttackBonusesModel;
using Models::PlayerAttackCriticalModel;
using Models::PlayerAttackDamageModel;

TEST(Armor, FlatSubtractionWithAFloor) {
  struct Case {
    float minDamage, damage, armor, expected;
  };
  const Case cases[] = {
      {5, 3, 0, 5},    // smaller than the floor to begin with
      {5, 40, 50, 5},  // armour above the hit
      {5, 12, 20, 5},     {5, 30, 10, 20},
      {5, 5.5F, 0.5F, 5}, {0, 40, 50, 0},  // a scene may lower the floor
      {8, 100, 0, 100},
  };
  Models::ArmorModel model;
  // The rule is the larger of damage minus armour and the floor: 30 against 10 leaves 20, while 12
  // against 20 would be -8 and becomes 5. The floor also lifts a hit of 3 to 5 when there is no
  // armour at all.
  for (const Case& c : cases) {
    model.minDamage = c.minDamage;
    EXPECT_EQ(model.CalculateDamage(c.damage, c.armor), c.expected)
        << c.damage << " against " << c.armor << ", floor " << c.minDamage;
  }
}

TEST(AttackCalculation, BonusOfTheAttackTypeThenTheCriticalDraw) {
  PlayerAttackBonusesModel bonuses;
  bonuses.SetEquipmentMeleeAttackBonus(3);
  bonuses.SetPlayerAttributesMeleeAttackBonus(1);
  bonuses.SetEquipmentRangeAttackBonus(2);
  bonuses.SetPlayerAttributesMagicAttackBonus(7);
  PlayerAttackCriticalModel critical;

  struct Case {
    AttackType type;
    float chanceBonus, draw, damage;
    bool critical;
  };
  // Base damage is 10. Equipment and attribute parts add up, so melee gets 3 + 1 and deals 14,
  // range 12 and magic 17. A critical doubles the sum after the bonus: 14 becomes 28. The default
  // chance is 5, and a hit is critical when the draw is at most 5 plus chanceBonus; with -5.5 the
  // chance is -0.5, which even a draw of 0 does not meet.
  const Case cases[] = {
      {AttackType::Melee, 0, 50, 14, false},
      {AttackType::Melee, 0, 5, 28, true},  // the draw equals the chance: critical
      {AttackType::Melee, 0, 5.001F, 14, false},
      {AttackType::Range, 0, 50, 12, false},
      {AttackType::Magic, 0, 50, 17, false},
      {static_cast<AttackType>(9), 0, 50, 10, false},  // unknown type: no bonus
      {AttackType::Melee, -5, 0, 28, true},            // chance 0: a draw of exactly 0 still hits
      {AttackType::Melee, -5.5F, 0, 14, false},
      {AttackType::Melee, 95, 100, 28, true},  // chance 100: even the top of the draw
      {AttackType::Melee, 94.9F, 100, 14, false},
  };
  for (const Case& c : cases) {
    critical.SetEquipmentCriticalChanceBonus(c.chanceBonus);
    const CalculateDamageResult r =
        PlayerAttackDamageController::Calculate(10, c.type, c.draw, &bonuses, &critical);
    EXPECT_EQ(r, (CalculateDamageResult{c.damage, c.critical}))
        << "type " << static_cast<int>(c.type) << ", chance " << critical.CriticalChance()
        << ", draw " << c.draw;
  }
  // Both models are optional. A draw of 0 would be critical at the default chance, so the plain 10
  // shows that a missing critical model means no critical at all.
  EXPECT_EQ(PlayerAttackDamageController::Calculate(10, AttackType::Melee, 0, nullptr, nullptr),
            (CalculateDamageResult{10, false}));
}

TEST(AttackCalculation, BonusPartsRaiseTheirTypesEventOnlyOnChange) {
  PlayerAttackBonusesModel bonuses;
  PlayerAttackCriticalModel critical;
  std::string events;
  auto s1 = bonuses.OnMeleeAttackBonusChanged.Subscribe([&] { events += "melee;"; });
  auto s2 = bonuses.OnRangeAttackBonusChanged.Subscribe([&] { events += "range;"; });
  auto s3 = bonuses.OnMagicAttackBonusChanged.Subscribe([&] { events += "magic;"; });
  auto s4 = critical.OnCriticalChanceChanged.Subscribe([&] { events += "crit;"; });
  // The bonus is already 0, so this must stay silent, as must the repeated calls below.
  bonuses.SetEquipmentMeleeAttackBonus(0);
  bonuses.SetPlayerAttributesRangeAttackBonus(2);
  bonuses.SetPlayerAttributesRangeAttackBonus(2);
  bonuses.SetEquipmentMagicAttackBonus(1);
  critical.SetPlayerAttributesCriticalChanceBonus(3);
  critical.SetPlayerAttributesCriticalChanceBonus(3);
  critical.SetEquipmentCriticalChanceBonus(2);
  // Two crit events, because the attribute part and the equipment part each changed the total
  // once. The chance ends at 5 + 3 + 2 = 10.
  EXPECT_EQ(events, "range;magic;crit;crit;");
  EXPECT_EQ(critical.CriticalChance(), 10);
}

class AttackDamage : public Testing::GameFixture {
 protected:
  // Fills the holder before any test can call AddController, which hands the new component no
  // models itself.
  AttackDamage() {
    holder->playerAttackDamageModel = model = AddModel<PlayerAttackDamageModel>("AttackDamage");
    holder->playerAttackBonusesModel = bonuses = AddModel<PlayerAttackBonusesModel>("Bonuses");
    holder->playerAttackCriticalModel = critical = AddModel<PlayerAttackCriticalModel>("Critical");
  }
  PlayerAttackDamageController* AddController() {
    return scene->CreateObject("PlayerAttackDamage")->AddComponent<PlayerAttackDamageController>();
  }
  // Counts only the critical flag, so the damage passed in does not matter. Each call uses up
  // random draws, so the result depends on the seed and on the calls made before.
  int CriticalsIn(int hits) {
    int criticals = 0;
    for (int i = 0; i < hits; ++i)
      criticals += model->CalculateDamage(10, AttackType::Melee).isCritical ? 1 : 0;
    return criticals;
  }
  PlayerAttackDamageModel* model = nullptr;
  PlayerAttackBonusesModel* bonuses = nullptr;
  PlayerAttackCriticalModel* critical = nullptr;
};

TEST_F(AttackDamage, NoDamageWithoutTheController) {
  EXPECT_EQ(model->CalculateDamage(10, AttackType::Melee), CalculateDamageResult{});
  auto* controller = AddController();
  // Below the lowest draw, 0, so the result is a certain 10 + 4 = 14 without a critical.
  critical->defualtCriticalChance = -1;
  bonuses->SetEquipmentMeleeAttackBonus(4);
  EXPECT_EQ(model->CalculateDamage(10, AttackType::Melee), (CalculateDamageResult{14, false}));
  // Deactivating the controller's object must take its handler out of the model, which then falls
  // back to the empty result.
  controller->Object().SetActive(false);
  EXPECT_FALSE(model->HasOnCalculateDamage());
  EXPECT_EQ(model->CalculateDamage(10, AttackType::Melee), CalculateDamageResult{});
}

TEST_F(AttackDamage, CriticalsFollowTheChanceInPercent) {
  AddController();
  // A fixed seed makes the count repeatable. About 4000 * 0.05 = 200 criticals are expected, with
  // a standard deviation near 14, so the bounds at 120 and 280 leave wide room if the generator or
  // the order of draws changes.
  engine.GetRandom().Seed(7);
  const int criticals = CriticalsIn(4000);  // 5 % by default
  EXPECT_GT(criticals, 120);
  EXPECT_LT(criticals, 280);
  // 5 + 95 makes the chance 100, which each draw meets; -6 below makes it -1, which none does.
  critical->SetEquipmentCriticalChanceBonus(95);
  EXPECT_EQ(CriticalsIn(500), 500);
  critical->SetEquipmentCriticalChanceBonus(-6);
  EXPECT_EQ(CriticalsIn(500), 0);
}

TEST_F(AttackDamage, ReplacedHandlerIsNotRemovedByTheFirstOnesSubscription) {
  auto first = model->InstallOnCalculateDamage([](float, AttackType) {
    return CalculateDamageResult{1, false};
  });
  auto second = model->InstallOnCalculateDamage([](float, AttackType) {
    return CalculateDamageResult{2, true};
  });
  // The first subscription no longer owns the installed handler, so resetting it must leave the
  // second in place. Otherwise a controller switched off late would remove its successor's
  // handler.
  first.Reset();
  EXPECT_EQ(model->CalculateDamage(10, AttackType::Melee), (CalculateDamageResult{2, true}));
  second.Reset();
  EXPECT_FALSE(model->HasOnCalculateDamage());
}

TEST_F(AttackDamage, ConsoleCalculatesThroughTheRegistry) {
  engine::TypeRegistry types;
  RegisterCombatTypes(types);
  AddController();
  // Makes the critical certain, so the result does not depend on the draw: (10 + 1) * 2 = 22.
  critical->defualtCriticalChance = 100;
  const auto* method = types.Find("PlayerAttackDamageModel")->FindMethod("CalculateDamage");
  // An assertion that ends the test, because the pointer is dereferenced below.
  ASSERT_NE(method, nullptr);
  bonuses->SetEquipmentRangeAttackBonus(1);
  const engine::Json result = method->call(*model, {engine::Json(10), engine::Json("Range")});
  EXPECT_EQ(result, engine::Json::parse(R"({"damage": 22.0, "isCritical": true})"));
}

}  // namespace
}  // namespace Keldara
