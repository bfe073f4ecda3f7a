#include <gtest/gtest.h>

#include <memory>

#include "game/inventory/loot_view_model.h"
#include "game/world/interaction_cursors.h"
#include "game/world/spawners.h"
#include "loot_fixture.h"

namespace Keldara {
namespace {

namespace inv = engine::inventory;

class LootCursor : public Testing::LootFixture {
 protected:
  LootCursor() {
    engine::GameObject* o = scene->CreateObject("InteractionCursorsModel", &holder->Object());
    holder->interactionCursorsModel = o->AddComponent<Models::InteractionCursorsModel>();
    // The controllers system (a part of its own) switches the shipped controller on.
    scene->Find("Controllers/ActivateLootView")->SetActive(true);
  }

  // Shows the loot cursor for the object, as aiming at it within reach does.
  void Aim(InteractionObject& interaction) {
    views->Show(ViewConfigID::LootCursor, nullptr,
                std::make_shared<Views::LootCursorDataViewController>(&interaction));
  }
};

TEST_F(LootCursor, ATapFillsASpawnedBoxFirstAndOpensTheWindowOnIt) {
  engine::GameObject* box = scene->CreateObject("LootBox");
  box->SetActive(false);
  box->AddComponent<MyInventory>()->maxStacks = 8;
  auto* interaction = box->AddComponent<InteractionObject>();
  interaction->interactionObjectID = InteractionObjectID::Loot;
  auto* spawner = box->AddComponent<LootBoxSpawner>();
  spawner->lootSettings = "LootBox";
  box->SetActive(true);
  engine.Tick(1.0 / 60.0);  // the spawner decides a frame later: the box is out
  ASSERT_TRUE(spawner->isSpawned);
  inv::ItemCollection& inside = FindInventory(*box)->MainCollection();
  inside.AddItem(Def("Sword"), 1);  // what it held before it came back

  Aim(*interaction);
  holder->interactionCursorsModel->InteractionTap();
  EXPECT_EQ(Count(inside, "Sword"), 0);  // refilled from its table
  EXPECT_FALSE(spawner->isSpawned);      // and waiting for its next fill
  EXPECT_EQ(holder->lootViewModel->LootInventory(), FindInventory(*box));
  EXPECT_TRUE(views->IsShow(ViewConfigID::LootInventory));

  // Opened again meanwhile, it shows what is left.
  inside.RemoveAll();
  inside.AddItem(Def("Sword"), 1);
  holder->interactionCursorsModel->InteractionTap();
  EXPECT_EQ(Count(inside, "Sword"), 1);
  EXPECT_TRUE(views->IsShow(ViewConfigID::LootInventory));
}

}  // namespace
}  // namespace Keldara
