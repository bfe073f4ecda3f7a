/*
 * Builds a small running economy in which tests call the models and read back coins, items and
 * purchase outcomes. Content and ad networks are registered as services first, then the models and
 * the player are placed in the holder, and the controllers come last, so they start with all of it
 * in place. Adverts move on only when the engine ticks, so a purchase paid by advert needs Frames
 * before its result arrives, while coin and free purchases report within the call. Outcome
 * collects those reports, and its count shows a callback that came twice or not at all.
 */
#pragma once
// The economy's scene in code: the game's item content, loot tables and economy content,
// the local advert stand-in delivering before every frame, the coins, purchases, store and
// ads models, a player with an inventory, the ads, purchases and store controllers, and a
// wall clock the test sets.

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../game_fixture.h"
#include "engine/core/clock.h"
#include "engine/inventory/inventory.h"
#include "engine/inventory/inventory_registry.h"
#include "engine/inventory/item_content.h"
#include "engine/services/ads.h"
#include "game/economy/ads.h"
#include "game/economy/economy_content.h"
#include "game/economy/purchases.h"
#include "game/economy/store.h"
#include "game/inventory/my_inventory.h"
#include "game/world/loot.h"

namespace Keldara::Testing {

namespace inv = engine::inventory;

// What one purchase call reported, and how often.
struct Outcome {
  int calls = 0;
  // Empty until a report comes. Tests read it with value_or and the opposite of what they expect,
  // so a call that was never answered fails too.
  std::optional<bool> success;
  std::optional<PurchaseReward> reward;

  // The callback captures this object's address, so the Outcome has to stay in place until the
  // report has come.
  PurchaseCallback Callback() {
    return [this](bool ok, const std::optional<PurchaseReward>& r) {
      ++calls;
      success = ok;
      reward = r;
    };
  }
};

class EconomyFixture : public GameFixture {
 protected:
  EconomyFixture() {
    inv::LoadItemContentDirectory(registry, KELDARA_SOURCE_DIR "/content/items");
    engine.GetServices().Add<inv::InventoryRegistry>(registry);
    loot = LoadLootTablesDirectory(registry, KELDARA_SOURCE_DIR "/content/loot");
    engine.GetServices().Add<const LootTables>(loot);
    content = std::make_unique<EconomyContent>(
        EconomyContent::Load(KELDARA_SOURCE_DIR "/content", registry, &loot));
    engine.GetServices().Add<const EconomyContent>(*content);
    // Captures this and reads ads at each frame. The subscription is kept in a member that is
    // declared after ads and therefore destroyed before it.
    delivery = engine.OnBeforeFrame().Subscribe([this] { ads.Deliver(); });
    engine.GetServices().Add<engine::LocalAdNetwork>(ads);
    engine.GetServices().Add<engine::IAdNetwork>(ads.First());
    engine.GetServices().Add<engine::IPlacementAdNetwork>(ads.Second());
    auto manual =
        std::make_unique<engine::ManualWallClock>(engine::TicksFromCivil(2026, 3, 14, 12));
    // The raw pointer is taken before the move because the engine owns the clock afterwards. Tests
    // use it to set the time, which starts at noon on 14 March 2026.
    clock = manual.get();
    engine.SetClock(std::move(manual));

    holder->coinsModel = AddModel<Models::CoinsModel>("CoinsModel");
    holder->purchasesModel = AddModel<Models::PurchasesModel>("PurchasesModel");
    holder->storeModel = AddModel<Models::StoreModel>("StoreModel");
    holder->adsModel = AddModel<Models::AdsModel>("AdsModel");
    {
      // The inner block limits this hold to the player's construction: maxStacks is set while it
      // lasts, and it ends before the controllers are created.
      engine::Scene::Construction hold(*scene);
      holder->playerGO = scene->CreateObject("Player");
      holder->playerGO->AddComponent<MyInventory>()->maxStacks = 20;
    }
    adsController = scene->CreateObject("Ads")->AddComponent<Controllers::AdsController>();
    purchasesController =
        scene->CreateObject("Purchases")->AddComponent<Controllers::PurchasesController>();
    storeController = scene->CreateObject("Store")->AddComponent<Controllers::StoreController>();
    Frames(3);  // the first adverts load
  }

  void Frames(int n) {
    // A frame is a sixtieth of a second, so Frames(60) is one second.
    for (int i = 0; i < n; ++i) engine.Tick(1.0 / 60.0);
  }
  Models::CoinsModel& Coins() { return *holder->coinsModel; }
  Models::PurchasesModel& Purchases() { return *holder->purchasesModel; }
  Models::StoreModel& Store() { return *holder->storeModel; }
  Models::AdsModel& Ads() { return *holder->adsModel; }
  inv::Inventory& Inventory() { return *FindPlayerInventory(); }
  // Adds up the amounts over all stacks of the main collection, so stacks of 3 and 2 apples count
  // as 5. Empty stacks are skipped first because item is dereferenced to get the name.
  int CountOf(const char* definition) {
    int n = 0;
    for (const auto& stack : Inventory().MainCollection().Stacks()) {
      if (!stack.IsEmpty() && stack.item->Definition()->Name() == definition) n += stack.amount;
    }
    return n;
  }

  inv::InventoryRegistry registry;
  LootTables loot;
  std::unique_ptr<EconomyContent> content;
  engine::LocalAdNetwork ads;
  engine::Subscription delivery;
  engine::ManualWallClock* clock = nullptr;
  Controllers::AdsController* adsController = nullptr;
  Controllers::PurchasesController* purchasesController = nullptr;
  Controllers::StoreController* storeController = nullptr;
};

}  // namespace Keldara::Testing
