/*
 * Runs the item console commands against a game world from the loot fixture and reads their
 * replies. Commands take their arguments as text and answer with a ConsoleReply, holding either
 * JSON lines or an error, which the Json helper unpacks. The tests also look at the world itself,
 * such as the food level or the stack count, to see that a command really acted or left things
 * alone.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "game/world/item_commands.h"
#include "../../game/world/loot_fixture.h"

namespace Keldara {
namespace {

using testing::HasSubstr;

class ItemCommandsTest : public Testing::LootFixture {
 protected:
  // The fixture also has an object called engine, but a name before :: is looked up only among
  // namespaces and types, so this still means the namespace. A failed reply is reported and then
  // gives a null value.
  engine::Json Json(const ConsoleReply& reply) {
    EXPECT_TRUE(reply.ok) << reply.error;
    return reply.lines.empty() ? engine::Json() : engine::Json::parse(reply.lines.front());
  }
};

TEST_F(ItemCommandsTest, GiveAndListThePlayersStacks) {
  EXPECT_EQ(Json(ItemCommands::Give(engine, "Apple", "25"))["added"], 25);
  Main().GetItemInfo(Def("Apple")).item->SetFloatOverride("Weight", 0.5F);
  const engine::Json main = Json(ItemCommands::Items(engine, "Default"));
  ASSERT_EQ(main.size(), 2U);  // 20 to a stack
  EXPECT_EQ(main[0]["definition"], "Apple");
  // Exact comparison works because 0.5 has an exact binary form as float and as double.
  EXPECT_EQ(main[0]["overrides"]["Weight"], 0.5);
  EXPECT_EQ(main[1]["amount"], 5);
  const engine::Json all = Json(ItemCommands::Items(engine, ""));
  EXPECT_TRUE(all.contains("EquippedArmor"));
  EXPECT_EQ(all["EquippedArmor"].size(), 0U);

  // The commands run while this array is built, before the loop looks at the first reply.
  const struct {
    ConsoleReply reply;
    const char* error;
  } failures[] = {
      {ItemCommands::Give(engine, "Gold", "1"), "unknown item definition \"Gold\""},
      {ItemCommands::Give(engine, "Apple", "0"), "AMOUNT must be a whole number"},
      {ItemCommands::Give(engine, "Apple", "2x"), "AMOUNT must be a whole number"},
      {ItemCommands::Items(engine, "Pockets"), "no collection \"Pockets\" (there are: Default"},
  };
  for (const auto& f : failures) {
    EXPECT_FALSE(f.reply.ok) << f.error;
    EXPECT_THAT(f.reply.error, HasSubstr(f.error));
  }
}

TEST_F(ItemCommandsTest, ActUsesTheRealCanInvoke) {
  ItemCommands::Give(engine, "Apple", "3");
  holder->playerFoodModel->SetFood(10);
  Seconds(1.05);
  // The action is matched without regard to case, and the reply gives its proper spelling.
  const engine::Json used = Json(ItemCommands::Act(engine, "Apple", "consume"));
  EXPECT_EQ(used["action"], "Consume");
  EXPECT_EQ(holder->playerFoodModel->Food(), 22);
  // Within the cooldown: refused, nothing used.
  const ConsoleReply again = ItemCommands::Act(engine, "Apple", "Consume");
  EXPECT_FALSE(again.ok);
  EXPECT_THAT(again.error, HasSubstr("\"Consume\" cannot be used on Apple now"));
  // Three were given and one eaten; the refused call must not take another.
  EXPECT_EQ(Count(Main(), "Apple"), 2);

  const ConsoleReply wrong = ItemCommands::Act(engine, "Apple", "Equip");
  EXPECT_THAT(wrong.error,
              HasSubstr("Apple has no action \"Equip\" (it has: Consume, Drop, Move)"));
  EXPECT_THAT(ItemCommands::Act(engine, "Sword", "Equip").error,
              HasSubstr("the player has no Sword"));

  // A stack of more than one asks how many to drop.
  EXPECT_EQ(Json(ItemCommands::Act(engine, "Apple", "Drop"))["quantityPicker"], true);
}

TEST_F(ItemCommandsTest, RollCountsWhatATableGives) {
  const engine::Json wolf = Json(ItemCommands::Roll(engine, "Wolf", "1000"));
  EXPECT_EQ(wolf["rolls"], 1000);
  EXPECT_EQ(wolf["items"]["RawMeat"]["drops"], 1000);  // its first cell always yields
  const int meat = wolf["items"]["RawMeat"]["amount"];
  EXPECT_GE(meat, 1000);
  // Each drop gives one to three pieces, so 1000 rolls stay between 1000 and 3000.
  EXPECT_LE(meat, 3000);
  // Two chances in three make 667 of 1000. The standard deviation is about 15, so 60 is four times
  // that and a random failure is very rare.
  EXPECT_NEAR(wolf["items"]["Hide"]["drops"].get<int>(), 667, 60);  // weight 2 against 1
  EXPECT_EQ(wolf["empty"], 0);
  EXPECT_THAT(ItemCommands::Roll(engine, "Dragon", "5").error,
              HasSubstr("unknown loot table \"Dragon\""));
}

}  // namespace
}  // namespace Keldara
