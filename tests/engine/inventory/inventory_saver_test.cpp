/*
 * Checks that an inventory written as a JSON record and read back has the same stacks, slots, item
 * ids and values, and what happens to records that no longer fit the content. A test builds a
 * player, applies a record through InventorySaver and looks at the report, the collections and the
 * log. Players of one test share the fixture's registry, so a test that wants items rebuilt from
 * the record must first let go of the old ones.
 */
#include "engine/inventory/inventory_saver.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "inventory_fixture.h"

namespace engine::inventory {
namespace {

using nlohmann::json;
using testing::InventoryFixture;

// A player inventory as the game lays it out: a main collection, armour slots and a hand.
class PlayerInventory {
 public:
  // armour and hand refer to collections inside inventory, which is why inventory is declared
  // first. Head and Feet take one category each; Hand names none, and the tests put both a sword
  // and an apple there.
  PlayerInventory(InventoryRegistry& registry, const ItemCategory& head, const ItemCategory& feet)
      : inventory(registry, "Player", CollectionLimits{.maxStacks = 4}),
        armour(inventory.AddSlotCollection("EquippedArmor",
                                           {ItemSlot{"Head", {&head}}, ItemSlot{"Feet", {&feet}}})),
        hand(inventory.AddSlotCollection("EquippedWeapon", {ItemSlot{"Hand", {}}})) {}

  Inventory inventory;
  ItemSlotCollection& armour;
  ItemSlotCollection& hand;
};

class InventorySaverTest : public InventoryFixture {
 protected:
  InventorySaverTest() { log.SetEcho(false); }

  // The returned object is built directly in the caller's variable. A copy would leave armour and
  // hand referring to the collections of the object it was copied from.
  PlayerInventory NewPlayer() { return PlayerInventory(registry, helmetCategory, bootsCategory); }

  Log log;
};

TEST_F(InventorySaverTest, ARoundTripRestoresStacksSlotsAndEachItemsOwnValues) {
  std::string text;
  ItemId swordId = 0;
  {
    auto player = NewPlayer();
    // At 10 to a stack, 13 wood make stacks of 10 and 3. With the sword and the helmet these are
    // the 4 stacks the report has to count.
    player.inventory.MainCollection().AddItem(wood, 13);
    auto worn = registry.CreateItem(sword);
    worn->SetFloatOverride("Durability", 57.5F);
    worn->SetOverride("Engraving", std::string("Keldara"));
    worn->SetOverride("EquipmentAttributes",
                      AttributeList{AttributeRecord{{"attributeType", 5}, {"value", 2.5F}}});
    // Only the number leaves the scope. A pointer would keep the item alive, and the load could
    // then find it instead of building it from the record.
    swordId = worn->Id();
    player.hand.AddItem(worn, 1);
    player.armour.AddItem(helmet, 1);
    text = InventorySaver(player.inventory, log, "PlayerInventory").RecordData();
  }  // every item of the first inventory is gone now

  auto restored = NewPlayer();
  InventorySaver saver(restored.inventory, log, "PlayerInventory");
  const RestoreReport report = saver.ApplyData(text);

  EXPECT_TRUE(report.applied);
  EXPECT_EQ(report.stacks, 4);
  EXPECT_EQ(report.skipped, 0);
  EXPECT_EQ(Amounts(restored.inventory.MainCollection()), (std::vector<int>{10, 3}));
  EXPECT_EQ(Amounts(restored.armour), (std::vector<int>{1, 0})) << "the helmet keeps its slot";
  auto sword = restored.hand.GetItemAt(0);
  ASSERT_NE(sword, nullptr);
  EXPECT_EQ(sword->Id(), swordId);
  // The registry must know the restored item under its old id, and as the same object that lies in
  // the hand.
  EXPECT_EQ(registry.FindItem(swordId), sword);
  EXPECT_EQ(sword->GetFloat("Durability"), 57.5F);
  EXPECT_EQ(sword->GetString("Engraving"), "Keldara");
  ASSERT_NE(sword->GetList("EquipmentAttributes"), nullptr);
  EXPECT_EQ(sword->GetList("EquipmentAttributes")->at(0).GetFloat("value"), 2.5F);
  EXPECT_EQ(saver.RecordData(), text) << "saving again writes the same record";
}

TEST_F(InventorySaverTest, UnknownDefinitionsAreReportedAndSkipped) {
  auto player = NewPlayer();
  InventorySaver saver(player.inventory, log, "Chest7");
  // The first entry has a definition the registry lacks and the third has amount 0, so two are
  // skipped. The second has no overrides key and must still load.
  const std::string text = R"({"collections": [{"name": "Default", "stacks": [
      {"index": 0, "amount": 2, "item": {"id": 5, "definition": 777, "overrides": []}},
      {"index": 1, "amount": 4, "item": {"id": 6, "definition": 2001}},
      {"index": 2, "amount": 0, "item": {"id": 7, "definition": 2001}}]}]})";

  const RestoreReport report = saver.ApplyData(text);

  EXPECT_TRUE(report.applied);
  EXPECT_EQ(report.stacks, 1);
  EXPECT_EQ(report.skipped, 2);
  EXPECT_EQ(Amounts(player.inventory.MainCollection()), (std::vector<int>{4}));
  EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "unknown item definition id 777"));
  // The warning carries the name given to the saver, so a reader of the log can tell which
  // inventory was affected.
  EXPECT_TRUE(log.HasContaining(LogLevel::Warning, "\"Chest7\""));
}

// A definition taken out of the content (a mod removed) must not cost the player the item:
// the stack is carried through every save unchanged and comes back with the definition.
TEST_F(InventorySaverTest, AnItemOfARemovedDefinitionSurvivesSavesAndComesBack) {
  const std::string lantern =
      R"({"id": 5, "definition": 777, "overrides": [{"name": "Oil", "type": "float", "value": 0.25}]})";
  // The unknown item appears once in a collection the player has and once in Backpack, which the
  // player lacks, so both kinds of place have to be carried.
  const std::string stored = R"({"collections": [{"name": "Default", "stacks": [
      {"index": 0, "amount": 2, "item": )" +
                             lantern + R"(},
      {"index": 1, "amount": 4, "item": {"id": 6, "definition": 2001, "overrides": []}}]},
      {"name": "Backpack", "stacks": [{"index": 3, "amount": 1, "item": )" +
                             lantern + R"(}]}]})";
  std::string saved;
  {
    auto player = NewPlayer();
    InventorySaver saver(player.inventory, log, "Player");
    const RestoreReport report = saver.ApplyData(stored);
    EXPECT_EQ(report.carried, 2);
    EXPECT_EQ(Amounts(player.inventory.MainCollection()), (std::vector<int>{4}));
    player.inventory.MainCollection().AddItem(stone, 1);  // the player plays on
    saved = saver.RecordData();
    // Saved again after another load, the stacks are still there, as they were stored.
    auto again = NewPlayer();
    InventorySaver next(again.inventory, log, "Player");
    next.ApplyData(saved);
    EXPECT_EQ(next.RecordData(), saved);
  }
  const json record = json::parse(saved);
  const json storedRecord = json::parse(stored);
  // The carried stack came first in the stored list but is expected last, behind the wood and
  // stone the player really holds. Backpack likewise follows the existing collections.
  EXPECT_EQ(record["collections"][0]["stacks"].back(), storedRecord["collections"][0]["stacks"][0]);
  EXPECT_EQ(record["collections"].back(), storedRecord["collections"][1]);

  // Now the id can be resolved. The 2 lanterns from Default and the 1 from Backpack, which still
  // does not exist, all end up in the main collection, hence the 3 below.
  registry.AddDefinition(777, "Lantern");
  auto player = NewPlayer();
  InventorySaver saver(player.inventory, log, "Player");
  const RestoreReport report = saver.ApplyData(saved);
  EXPECT_EQ(report.carried, 0);
  EXPECT_EQ(report.skipped, 0);
  const auto* definition = registry.FindDefinition(DefinitionId{777});
  ASSERT_NE(definition, nullptr);
  EXPECT_EQ(player.inventory.MainCollection().GetDefinitionAmount(*definition), 3);
  EXPECT_EQ(player.inventory.MainCollection().GetDefinitionAmount(wood), 4);
  EXPECT_EQ(player.inventory.MainCollection().GetDefinitionAmount(stone), 1);
}

TEST_F(InventorySaverTest, AnUnreadableRecordChangesNothing) {
  auto player = NewPlayer();
  player.inventory.MainCollection().AddItem(apple, 3);
  InventorySaver saver(player.inventory, log, "Player");

  // One text is broken JSON. The others parse but have the wrong shape: a number in place of the
  // list, an array at the top, and a collection without stacks.
  for (const char* text : {"{not json", R"({"collections": 3})", R"([1, 2])",
                           R"({"collections": [{"name": "Default"}]})"}) {
    EXPECT_FALSE(saver.ApplyData(text).applied) << text;
  }
  EXPECT_FALSE(saver.ApplyData("").applied);
  EXPECT_EQ(Amounts(player.inventory.MainCollection()), (std::vector<int>{3}));
  EXPECT_EQ(log.Count(LogLevel::Error), 4U);
}

TEST_F(InventorySaverTest, ItemsWithoutTheirPlaceGoToTheMainCollection) {
  auto player = NewPlayer();
  InventorySaver saver(player.inventory, log, "Player");
  // A collection that no longer exists, and a slot that no longer takes boots.
  const std::string text = R"({"collections": [
      {"name": "Backpack", "stacks": [{"index": 0, "amount": 1, "item": {"id": 9, "definition": 1001}}]},
      {"name": "EquippedArmor", "stacks": [{"index": 0, "amount": 1, "item": {"id": 10, "definition": 4004}}]}]})";
  // The apple's collection is gone, and index 0 of EquippedArmor is the Head slot, which takes
  // only helmets, so both items count as moved.
  const RestoreReport report = saver.ApplyData(text);

  EXPECT_EQ(report.moved, 2);
  EXPECT_EQ(player.inventory.MainCollection().GetDefinitionAmount(apple), 1);
  EXPECT_EQ(player.inventory.MainCollection().GetDefinitionAmount(boots), 1);
  // The Feet slot would accept the boots but stays empty: an item refused by its recorded slot is
  // not tried in the others.
  EXPECT_EQ(Amounts(player.armour), (std::vector<int>{0, 0}));
}

TEST_F(InventorySaverTest, OneSharedItemSavedTwiceComesBackAsOneItem) {
  auto player = NewPlayer();
  auto shared = registry.CreateItem(apple);
  // The same item object goes into two collections, so the record mentions one id in two places.
  player.inventory.MainCollection().AddItem(shared, 2);
  player.hand.AddItem(shared, 1);
  const std::string text = InventorySaver(player.inventory, log, "Player").RecordData();
  player.inventory.MainCollection().RemoveAll();
  player.hand.RemoveAll();
  // With both collections emptied, this drops the test's own reference, so the load has to rebuild
  // the item from the record.
  shared.reset();

  auto restored = NewPlayer();
  InventorySaver(restored.inventory, log, "Player").ApplyData(text);
  // This compares pointers; two separate items with equal values would fail.
  EXPECT_EQ(restored.inventory.MainCollection().Stacks()[0].item, restored.hand.GetItemAt(0));
}

TEST(AttributeValueRecordTest, EveryTypeSurvivesTheRecord) {
  const std::vector<AttributeValue> values{
      AttributeValue(2.0F),
      AttributeValue(-4),
      AttributeValue(true),
      AttributeValue(std::string("a")),
      AttributeValue(SpriteId{"Icons/Bow"}),
      AttributeValue(AttributeList{
          AttributeRecord{{"f", 1.0F}, {"i", 3}, {"b", false}, {"s", std::string("x")}}})};
  for (const auto& value : values) {
    // Going through text as well as JSON objects matters for numbers: 2.0 has to come back as a
    // float and -4 as an int.
    const auto back =
        AttributeValueFromRecord(nlohmann::json::parse(AttributeValueRecord(value).dump()));
    ASSERT_TRUE(back.has_value()) << ToText(value);
    EXPECT_EQ(*back, value) << ToText(value);
  }
  // The value must suit the type named beside it: 1.5 is not cut down to an int, and an unknown
  // type name gives no value at all.
  EXPECT_FALSE(AttributeValueFromRecord(nlohmann::json{{"type", "int"}, {"value", 1.5}}));
  EXPECT_FALSE(AttributeValueFromRecord(nlohmann::json{{"type", "colour"}, {"value", 1}}));
}

}  // namespace
}  // namespace engine::inventory
