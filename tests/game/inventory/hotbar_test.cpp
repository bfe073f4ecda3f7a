// The hotbar of the shipped inventory part: its slot refresh, the saved slot assignment,
// taps that use or equip, and its view with the game's cells (durability bars among them).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/graphics.h"
#include "game/inventory/hotbar.h"
#include "game/inventory/item_cells.h"
#include "items_fixture.h"

namespace Keldara {
namespace {

class Hotbar : public Testing::ItemsFixture {
 protected:
  Hotbar()
      : model(holder->hotbarViewModel),
        saver(model->Object().GetComponent<HotbarItemsSaver>()),
        bridge(player->GetComponent<CharacterInventoryBridge>()) {}

  inv::ItemInfo Place(int slot, const char* name, int amount) {
    const inv::ItemInfo info = Give(name, amount);
    EXPECT_TRUE(model->SetItem(slot, info));
    return info;
  }
  // Each slot as "definition amount collection", "-" when empty.
  std::vector<std::string> SlotsNow() {
    std::vector<std::string> out;
    for (int i = 0; i < model->SlotCount(); ++i) {
      const inv::ItemInfo& info = model->SlotInfo(i);
      out.push_back(info.IsEmpty() ? "-"
                                   : info.item->Name() + " " + std::to_string(info.amount) + " " +
                                         (info.collection ? info.collection->Name() : "?"));
    }
    return out;
  }
  std::string Ids(std::initializer_list<std::int64_t> ids) {
    std::string out = "{\"itemDefinationIDs\":[";
    bool first = true;
    for (std::int64_t id : ids) {
      out += (first ? "" : ",") + std::to_string(id);
      first = false;
    }
    return out + "]}";
  }
  std::int64_t Id(const char* name) { return Def(name).Id(); }

  Models::HotbarViewModel* model = nullptr;
  HotbarItemsSaver* saver = nullptr;
  CharacterInventoryBridge* bridge = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(Hotbar, SavesWhichDefinitionSitsInEachSlotAndFindsThemBackInTheInventory) {
  ASSERT_NE(model, nullptr);
  ASSERT_NE(saver, nullptr);
  ASSERT_EQ(model->SlotCount(), 8);
  Place(0, "Sword", 1);
  Place(2, "Apple", 3);
  EXPECT_EQ(saver->RecordData(), Ids({Id("Sword"), -1, Id("Apple"), -1, -1, -1, -1, -1}));
  EXPECT_TRUE(saver->AppliesAfterEnable());

  // A definition the inventory no longer holds leaves its slot empty, and an unknown one says
  // so; the record does not store amounts.
  model->RemoveItem(0);
  model->RemoveItem(2);
  const std::size_t mark = engine.GetLog().Entries().size();
  saver->ApplyData(Ids({Id("Apple"), Id("Hatchet"), -1, 999999, Id("Sword")}));
  EXPECT_EQ(SlotsNow(),
            (Strings{"Apple 3 Default", "-", "-", "-", "Sword 1 Default", "-", "-", "-"}));
  ASSERT_GT(engine.GetLog().Entries().size(), mark);
  EXPECT_NE(engine.GetLog().Entries().back().text.find(
                "slot 3 names the unknown item definition 999999; the slot stays empty"),
            std::string::npos);
  // Text that is no record changes nothing.
  saver->ApplyData("[1, 2");
  EXPECT_EQ(engine.GetLog().Entries().back().level, engine::LogLevel::Error);
  EXPECT_EQ(model->SlotInfo(0).item->Name(), "Apple");
}

TEST_F(Hotbar, ASlotFollowsItsItemIntoTheHandAndElsewhereAndEmptiesWhenItIsGone) {
  const inv::ItemInfo sword = Place(0, "Sword", 1);
  Place(1, "Apple", 3);
  const inv::ItemInfo wood = Place(2, "Wood", 5);
  PlayerInventory().GetCollection(ItemCollections::Equippable)->AddItem(Def("Wood"), 4);

  ASSERT_TRUE(bridge->Equip(sword));
  EXPECT_EQ(model->SlotInfo(0).item, sword.item);
  EXPECT_EQ(model->SlotInfo(0).collection->Name(), ItemCollections::EquippedWeapon);
  ASSERT_TRUE(bridge->Unequip(model->SlotInfo(0)));
  EXPECT_EQ(model->SlotInfo(0).collection->Name(), ItemCollections::Default);

  Give("Wood", 2);  // its own collection counts similar wood
  EXPECT_EQ(model->SlotInfo(2).amount, 7);
  Main().RemoveItem(Def("Wood"), 7);
  EXPECT_EQ(SlotsNow()[2], "Wood 4 Equippable");  // the same wood elsewhere in the inventory
  Main().RemoveItem(Def("Apple"), 3);
  EXPECT_EQ(SlotsNow()[1], "-");
  EXPECT_EQ(wood.amount, 5);
}

TEST_F(Hotbar, ATapUsesOrEquipsAndLeavesOtherItemsAlone) {
  const inv::ItemInfo sword = Place(0, "Sword", 1);
  Place(1, "Apple", 2);
  Place(2, "Wood", 5);
  EXPECT_TRUE(model->UseItem(model->SlotInfo(0)));
  EXPECT_EQ(Slots(ItemCollections::EquippedWeapon).GetItemAt(0), sword.item);
  EXPECT_TRUE(model->UseItem(model->SlotInfo(0)));  // the same tap takes it out of the hand
  EXPECT_EQ(Slots(ItemCollections::EquippedWeapon).GetItemAt(0), nullptr);
  EXPECT_TRUE(model->UseItem(model->SlotInfo(1)));
  EXPECT_EQ(Count(Main(), "Apple"), 1);
  // Wood can only be dropped or moved: a tap does neither.
  EXPECT_FALSE(model->UseItem(model->SlotInfo(2)));
  EXPECT_EQ(Count(Main(), "Wood"), 5);
  EXPECT_TRUE(Pickups().empty());
}

TEST_F(Hotbar, ItsViewShowsAFrameAfterItsControllerStartsWithAWearBarOnWhatWears) {
  engine::GameObject* controller = scene->Find("Controllers/ActivateHotbarView");
  ASSERT_NE(controller, nullptr);
  const inv::ItemInfo sword = Place(0, "Sword", 1);
  Place(1, "Wood", 5);
  controller->SetActive(true);
  EXPECT_FALSE(views->IsShow(ViewConfigID::Hotbar));
  engine.Tick(1.0 / 60.0);
  ASSERT_TRUE(views->IsShow(ViewConfigID::Hotbar));
  auto* view =
      dynamic_cast<Views::HotbarView*>(views->ActiveViews().at(ViewConfigID::Hotbar).back());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ViewObject().Parent(), canvas->Layer(engine::ui::LayerID::Base));
  const auto bar = [&](int slot) {
    return view->slotsContainer->slots[static_cast<std::size_t>(slot)]
        ->Object()
        .GetComponent<Views::DurabilityItemView>();
  };
  const auto fill = [&](int slot) {
    return view->slotsContainer->slots[static_cast<std::size_t>(slot)]
        ->Object()
        .Find("Durability/Fill")
        ->GetComponent<engine::ui::Image>();
  };
  EXPECT_TRUE(bar(0)->IsShown());
  EXPECT_FLOAT_EQ(bar(0)->Fill(), 1);
  EXPECT_EQ(fill(0)->color, bar(0)->fullColor);
  EXPECT_FALSE(bar(1)->IsShown());  // wood does not wear
  EXPECT_FALSE(view->slotsContainer->slots[1]->Object().Find("Durability")->ActiveSelf());

  // Wear shows at once and turns the bar from green through yellow towards red.
  ASSERT_TRUE(sword.item->SetFloatOverride("Durability", 100));
  EXPECT_FLOAT_EQ(bar(0)->Fill(), 0.5F);
  EXPECT_EQ(fill(0)->color, bar(0)->halfColor);
  ASSERT_TRUE(sword.item->SetFloatOverride("Durability", 20));
  EXPECT_FLOAT_EQ(bar(0)->Fill(), 0.1F);
  EXPECT_GT(fill(0)->color.r, fill(0)->color.g);
  ASSERT_TRUE(sword.item->SetFloatOverride("Durability", 0));
  EXPECT_EQ(fill(0)->color, bar(0)->emptyColor);

  // A tap on the sword's cell puts it in the hand; the cell follows it there.
  ASSERT_TRUE(engine::ui::ClickWidget(view->ViewObject(), "Panel/Slots/Slot0"));
  EXPECT_EQ(Slots(ItemCollections::EquippedWeapon).GetItemAt(0), sword.item);
  EXPECT_TRUE(bar(0)->IsShown());
  EXPECT_TRUE(view->slotsContainer->slots[0]
                  ->Object()
                  .GetComponent<Views::MyEquippedSelectItemView>()
                  ->IsEquipped());

  controller->SetActive(false);
  EXPECT_FALSE(views->IsShow(ViewConfigID::Hotbar));
}

}  // namespace
}  // namespace Keldara
