// Wear and breakage of the item in hand and of armour, the restart penalty and the
// durability bar.

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/ui/graphics.h"
#include "game/inventory/item_cells.h"
#include "items_fixture.h"

namespace Keldara::Testing {
namespace {

// Drives wear along the routes that reach it: uses reported on the equipment damage model, hits on
// the player, the restart of the death model, and direct calls on the wear controller. The fixture
// subscribes to the message model before a test body runs and keeps each shown text in order, so a
// test can tell a breakage that is announced from one that is silent. Results are read back from
// the item's durability or from the slot it left.
class EquipmentDamageTest : public ItemsPlayerFixture {
 protected:
  EquipmentDamageTest() {
    shown = holder->messageViewModel->OnShowMessage.Subscribe(
        [this](std::string_view text, MessageColor) { messages.emplace_back(text); });
  }
  engine::Subscription shown;
  std::vector<std::string> messages;
};

// The reported definition does not choose what wears: the Sword and the null report each take 4
// points from the hatchet, 150 - 4 - 4 = 142.
TEST_F(EquipmentDamageTest, EachReportedUseWearsTheItemInHandWhateverDefinitionItNames) {
  holder->equipmentDamageModel->equipmentDamage = 4;
  const auto hatchet = Wear("Hatchet");
  holder->equipmentDamageModel->FPItemUsed(&Definition("Sword"));
  holder->equipmentDamageModel->FPItemUsed(nullptr);
  EXPECT_FLOAT_EQ(DurabilityOf(*hatchet), 142);
  // Written on this copy only.
  EXPECT_FLOAT_EQ(*Definition("Hatchet").DefaultItem()->GetFloat("Durability"), 150);
}

TEST_F(EquipmentDamageTest, AnItemWornToExactlyZeroBreaksOnceAndIsGone) {
  const auto club = Wear("Club");
  holder->equipmentDamageModel->equipmentDamage = 120;  // the club's whole durability
  // 120 - 120 leaves exactly 0, the boundary at which an item must already count as broken.
  holder->equipmentDamageModel->FPItemUsed(club->Definition());
  EXPECT_EQ(Slots(ItemCollections::EquippedWeapon).GetItemAt(0), nullptr);
  // The broken club must not fall back into the main collection when its slot is emptied.
  EXPECT_EQ(Inventory().MainCollection().GetDefinitionAmount(Definition("Club")), 0);
  ASSERT_EQ(messages.size(), 1U);
  EXPECT_NE(messages[0].find("Club"), std::string::npos);
  // Nothing left to break.
  holder->equipmentDamageModel->FPItemUsed(club->Definition());
  EXPECT_EQ(messages.size(), 1U);
}

TEST_F(EquipmentDamageTest, TheWearDefaultsToOnePointAndIgnoresAmountsThatAreNoNumber) {
  EXPECT_FLOAT_EQ(holder->equipmentDamageModel->EquipmentDamage(), 1);
  const auto sword = Wear("Sword");
  holder->equipmentDamageModel->FPItemUsed(sword->Definition());
  EXPECT_FLOAT_EQ(DurabilityOf(*sword), 199);
  // Each of these would do harm if subtracted: NaN would spread into the durability, -5 would
  // repair the sword to 204, and infinity would break it at once.
  for (float bad : {std::nanf(""), -5.0F, std::numeric_limits<float>::infinity()}) {
    wear->DamageFPItem(bad);
    EXPECT_FLOAT_EQ(DurabilityOf(*sword), 199) << bad;
  }
}

TEST_F(EquipmentDamageTest, AnItemWithoutDurabilityNeverWears) {
  // A value of another type reads as no durability at all.
  auto& hand = Slots(ItemCollections::EquippedWeapon);
  const auto& rune = Definition("HealingRune");
  const auto item = hand.AddItem(rune, 1).item;
  ASSERT_TRUE(item->SetOverride("Durability", inv::AttributeValue(std::string("worn"))));
  // The text override must hide the rune's own numeric durability. 50 points are more than that
  // holds, so reading it instead would break the rune and empty the hand.
  wear->DamageFPItem(50);
  EXPECT_EQ(hand.GetItemAt(0), item);
  EXPECT_EQ(item->GetString("Durability"), "worn");
}

TEST_F(EquipmentDamageTest, AHitWearsOneArmourSlotDrawnUniformly) {
  const auto helmet = Wear("LeatherHelmet", true);  // slot 0 of four
  holder->equipmentDamageModel->equipmentDamage = 1;
  engine.GetRandom().Seed(7);
  // A twin generator with the same seed predicts the slots. This holds as long as each hit makes
  // one draw over the four slots and nothing else draws in between; draws of the three empty slots
  // wear nothing but still advance the sequence.
  engine::Random same(7);
  int helmetDraws = 0;
  for (int i = 0; i < 40; ++i) {
    helmetDraws += same.RangeInt(0, 4) == 0 ? 1 : 0;
    damageable->DoDamage(DamageInfo(0, {}, true));  // a hit of any size wears
  }
  // With 0 or 40 helmet draws the last check could not tell a random slot from a fixed one.
  ASSERT_GT(helmetDraws, 0);
  ASSERT_LT(helmetDraws, 40);
  EXPECT_FLOAT_EQ(DurabilityOf(*helmet), 120.0F - static_cast<float>(helmetDraws));
}

TEST_F(EquipmentDamageTest, BrokenArmourLeavesItsSlotSilently) {
  const auto boots = Wear("LeatherBoots", true);
  holder->equipmentDamageModel->equipmentDamage = 500;
  wear->DamageEquipment(3, 500);
  EXPECT_EQ(Slots(ItemCollections::EquippedArmor).GetItemAt(3), nullptr);
  EXPECT_TRUE(messages.empty());
  wear->DamageEquipment(3, 1);   // an empty slot
  wear->DamageEquipment(99, 1);  // no such slot
}

class NoArmourSlotsTest : public ItemsPlayerFixture {
 protected:
  NoArmourSlotsTest() : ItemsPlayerFixture(0) {}
};

TEST_F(NoArmourSlotsTest, AHitWithNoArmourSlotsWearsNothingAndDrawsNothing) {
  engine.GetRandom().Seed(11);
  damageable->DoDamage(DamageInfo(10, {}));
  // A generator fresh from the same seed gives the same next number only if the hit left the
  // engine's sequence untouched.
  engine::Random fresh(11);
  EXPECT_EQ(engine.GetRandom().RangeInt(0, 1000000), fresh.RangeInt(0, 1000000));
}

// The share is taken from the maximum, not from what is left: the helmet loses 30 of 120 and the
// bow 40 of 160. The chest has 30 left and owes 40, so it breaks and leaves slot 1.
TEST_F(EquipmentDamageTest, ARestartCostsEachEquippedPieceItsShareOfItsMaximum) {
  holder->playerDeathModel->equipmentDurabilityRelativePenalty = 0.25F;
  const auto helmet = Wear("LeatherHelmet", true);         // 120
  const auto chest = Wear("LeatherChest", true);           // 160
  ASSERT_TRUE(chest->SetFloatOverride("Durability", 30));  // below its quarter (40)
  const auto bow = Wear("HuntingBow");                     // 160
  holder->playerDeathModel->Restart();
  EXPECT_FLOAT_EQ(DurabilityOf(*helmet), 90);
  EXPECT_EQ(Slots(ItemCollections::EquippedArmor).GetItemAt(1), nullptr);
  EXPECT_FLOAT_EQ(DurabilityOf(*bow), 120);
}

TEST_F(EquipmentDamageTest, AnItemWithoutAMaximumWearsAndBreaksButShowsNoBar) {
  const auto sword = Wear("Sword");
  // Text in place of the number leaves no maximum to divide by, while the durability itself stays
  // at 200.
  ASSERT_TRUE(sword->SetOverride("DurabilityMax", inv::AttributeValue(std::string("none"))));
  engine::GameObject* cell = scene->CreateObject("Cell");
  engine::GameObject* bar = scene->CreateObject("Bar", cell);
  auto* view = cell->AddComponent<Views::DurabilityItemView>();
  view->bar = bar;
  view->fillImage = bar->AddComponent<engine::ui::Image>();
  inv::ItemInfo info(1, sword);
  view->SetValue(info);
  EXPECT_FALSE(view->IsShown());
  EXPECT_FALSE(bar->ActiveSelf());
  wear->DamageFPItem(150);
  EXPECT_FLOAT_EQ(DurabilityOf(*sword), 50);
  // The restart penalty needs the maximum: such an item keeps its durability.
  holder->playerDeathModel->Restart();
  EXPECT_FLOAT_EQ(DurabilityOf(*sword), 50);
  // Breaking depends on the durability alone: 200 - 150 - 50 reaches 0 without a maximum.
  wear->DamageFPItem(50);
  EXPECT_EQ(Slots(ItemCollections::EquippedWeapon).GetItemAt(0), nullptr);
}

TEST_F(EquipmentDamageTest, TheBarFollowsTheWearOfTheShownItem) {
  const auto axe = Wear("BattleAxe");  // 180
  engine::GameObject* bar = scene->CreateObject("Bar");
  auto* view = bar->AddComponent<Views::DurabilityItemView>();
  view->bar = bar;
  view->fillImage = bar->AddComponent<engine::ui::Image>();
  view->SetValue(inv::ItemInfo(1, axe));
  EXPECT_TRUE(view->IsShown());
  EXPECT_FLOAT_EQ(view->Fill(), 1);
  wear->DamageFPItem(45);
  // The view is not given the item again, yet shows (180 - 45) / 180 = 0.75.
  EXPECT_FLOAT_EQ(view->Fill(), 0.75F);
  view->SetValue(inv::ItemInfo());
  EXPECT_FALSE(view->IsShown());
}

TEST_F(EquipmentDamageTest, ASwitchedOffControllerWearsNothing) {
  const auto sword = Wear("Sword");
  // Deactivating the object must cut off every source of wear used below; the reported use alone
  // would otherwise leave 199.
  wearObject->SetActive(false);
  holder->equipmentDamageModel->FPItemUsed(sword->Definition());
  holder->playerDeathModel->Restart();
  damageable->DoDamage(DamageInfo(10, {}));
  EXPECT_FLOAT_EQ(DurabilityOf(*sword), 200);
}

}  // namespace
}  // namespace Keldara::Testing
