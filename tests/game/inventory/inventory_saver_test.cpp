/*
 * Saves a player's inventory to a text record, builds a second player from it and compares the
 * two. BuildPlayer stands for one session: it creates the player with its inventory and saver, and
 * hands over the record before the construction ends. The other tests cover a record that cannot
 * be applied and the saver's key, which can be set through the type's field and property.
 */
#include <gtest/gtest.h>

#include "game/inventory/my_inventory_saver.h"
#include "items_fixture.h"

namespace Keldara {
namespace {

namespace inv = engine::inventory;

// Two sessions of one game: the first saves, the second starts from the record the way the
// save system hands it over, before any component of the scene is created.
class InventorySaving : public Testing::ContentFixture {
 protected:
  InventorySaving()
      : ContentFixture(Testing::ItemModules()),
        registry(*engine.GetServices().Find<inv::InventoryRegistry>()) {}

  // The shipped player's inventory and its saver, built inside a construction; `record` is
  // applied where the save system would apply it.
  MyInventorySaver* BuildPlayer(const std::string& record) {
    // Lives until the function returns, so ApplyData below still runs inside the construction.
    engine::Scene::Construction hold(*scene);
    engine::GameObject* player = scene->CreateObject("Player");
    AddComponentsOf("player.json", "Player", {"MyInventory", "MyInventorySaver"}, *player);
    auto* saver = player->GetComponent<MyInventorySaver>();
    EXPECT_EQ(saver->Key(), "PlayerInventory");
    // An empty record means a first session with nothing to restore.
    if (!record.empty()) saver->ApplyData(record);
    return saver;
  }

  inv::InventoryRegistry& registry;
};

TEST_F(InventorySaving, StacksSlotsAndWearComeBack) {
  MyInventorySaver* saver = BuildPlayer("");
  inv::Inventory& first = *FindInventory(saver->Object());
  first.MainCollection().AddItem(*registry.FindDefinition("Apple"), 7);
  first.MainCollection().AddItem(*registry.FindDefinition("Sword"), 1);
  first.GetCollection("EquippedWeapon")->AddItem(*registry.FindDefinition("Pickaxe"), 1);
  first.GetCollection("EquippedArmor")->AddItem(*registry.FindDefinition("LeatherBoots"), 1);
  // 57.5 and 3.25 are exact in binary floating point, so the comparisons after the round trip
  // through text can be exact too.
  first.MainCollection()
      .GetItemInfo(*registry.FindDefinition("Sword"))
      .item->SetFloatOverride("Durability", 57.5F);
  first.GetSlotCollection("EquippedWeapon")->GetItemAt(0)->SetFloatOverride("Durability", 3.25F);
  const std::string record = saver->RecordData();
  // The record has to be taken before this, as the saver goes away with its player; first is not
  // valid afterwards either.
  scene->DestroyImmediate(&saver->Object());

  MyInventorySaver* again = BuildPlayer(record);
  inv::Inventory& second = *FindInventory(again->Object());
  EXPECT_EQ(second.MainCollection().GetDefinitionAmount(*registry.FindDefinition("Apple")), 7);
  EXPECT_EQ(second.MainCollection()
                .GetItemInfo(*registry.FindDefinition("Sword"))
                .item->GetFloat("Durability"),
            57.5F);
  const auto pickaxe = second.GetSlotCollection("EquippedWeapon")->GetItemAt(0);
  ASSERT_NE(pickaxe, nullptr);
  EXPECT_EQ(pickaxe->GetFloat("Durability"), 3.25F);
  EXPECT_EQ(second.GetSlotCollection("EquippedArmor")->GetItemAt(3)->Name(), "LeatherBoots");
  // Saving the restored inventory must give the same text, which also covers what the checks above
  // do not name, such as item ids and stack order.
  EXPECT_EQ(again->RecordData(), record);
}

TEST_F(InventorySaving, ARecordThatFindsNoInventoryIsKeptForTheNextSave) {
  // The registry member is a reference to the service's object, so the same registry can be added
  // back at the end of the test.
  engine.GetServices().Remove<inv::InventoryRegistry>();  // no item content this time
  const std::string record = R"({"collections":[{"name":"Default","stacks":[{"index":0,"amount":3,)"
                             R"("item":{"id":5,"definition":1001,"overrides":[]}}]}]})";
  MyInventorySaver* saver = BuildPlayer(record);
  EXPECT_EQ(saver->RecordData(), record);
  engine.GetServices().Add<inv::InventoryRegistry>(registry);
}

TEST_F(InventorySaving, TheSceneSetsTheKey) {
  const engine::ComponentType* type = types.Find("MyInventorySaver");
  ASSERT_NE(type, nullptr);
  MyInventorySaver* saver = BuildPlayer("");
  engine::ReadContext context;
  // Takes the key through the field reader, replacing the one from the player's part; the property
  // below must then read and write that same key.
  type->FindField("Key")->read(*saver, engine::Json("Chest_12"), context);
  EXPECT_EQ(saver->Key(), "Chest_12");
  EXPECT_EQ(type->FindProperty("Key")->get(*saver), engine::Json("Chest_12"));
  type->FindProperty("Key")->set(*saver, engine::Json("Chest_13"));
  EXPECT_EQ(saver->Key(), "Chest_13");
}

}  // namespace
}  // namespace Keldara
