// Every analytics event under its fixed name with its parameters, and the game's sources
// that send them.

#include "game/economy/analytics_events.h"
#include "../game_fixture.h"
#include "engine/services/analytics.h"
#include "game/combat/player_damageable.h"
#include "game/economy/purchases.h"
#include "game/progression/leveling.h"
#include "game/survival/vital_stats.h"

namespace Keldara::Testing {
namespace {

using nlohmann::json;

// The factory call runs while the table is built, before the test body, so a row already holds the
// finished event or an empty optional and the body only compares.
struct EventCase {
  const char* name;
  std::optional<AnalyticsEvent> event;
  const char* expectedName;  // null: nothing is sent
  // Compared as a whole object, so an extra key fails a row just as a missing one does. It is not
  // read when expectedName is null.
  json expectedParameters;
};

class AnalyticsEventTable : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnalyticsEventTable, NameAndParameters) {
  const EventCase& c = GetParam();
  // Returns early because a row without an event has nothing to dereference below.
  if (!c.expectedName) {
    EXPECT_FALSE(c.event.has_value());
    return;
  }
  // Has to be an ASSERT: the two comparisons after it dereference the optional.
  ASSERT_TRUE(c.event.has_value());
  EXPECT_EQ(c.event->name, c.expectedName);
  EXPECT_EQ(c.event->parameters, c.expectedParameters);
}

// The three kill rows differ only in the killer: "Player" yields an event, while "Bandit" and no
// killer yield none. A death without a killer is still sent, with no parameters. Such rows spell
// out json::object() because an empty {} would build a JSON null, which does not equal an empty
// object.
INSTANTIATE_TEST_SUITE_P(
    Events, AnalyticsEventTable,
    ::testing::Values(
        EventCase{"EnemyKilledByPlayer",
                  AnalyticsEvents::EnemyKilled("Wolf", "Player"),
                  "EnemyKilled",
                  {{"Name", "Wolf"}}},
        EventCase{
            "EnemyKilledByEnemy", AnalyticsEvents::EnemyKilled("Wolf", "Bandit"), nullptr, {}},
        EventCase{
            "EnemyKilledByNobody", AnalyticsEvents::EnemyKilled("Wolf", std::nullopt), nullptr, {}},
        EventCase{"PlayerDeathByEnemy",
                  AnalyticsEvents::PlayerDeath("Skeleton"),
                  "PlayerDeath",
                  {{"Name", "Skeleton"}}},
        EventCase{"PlayerDeathByFall", AnalyticsEvents::PlayerDeath(std::nullopt), "PlayerDeath",
                  json::object()},
        EventCase{"BuildingPlaced",
                  AnalyticsEvents::BuildingPlaced("WoodenWall"),
                  "BuildingPlaced",
                  {{"Name", "WoodenWall"}}},
        EventCase{"PurchaseMaked",
                  AnalyticsEvents::PurchaseMaked("Coins1"),
                  "PurchaseMaked",
                  {{"Name", "Coins1"}}},
        EventCase{
            "LevelComplete", AnalyticsEvents::LevelComplete(7), "LevelComplete", {{"Level", 7}}},
        EventCase{"TutorialComplete", AnalyticsEvents::TutorialComplete(), "TutorialComplete",
                  json::object()},
        EventCase{
            "CraftItem", AnalyticsEvents::CraftItem("Bread"), "CraftItem", {{"Name", "Bread"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class AnalyticsSources : public GameFixture {
 protected:
  // The recorder is registered and the models are placed in the holder before the controller is
  // created at the end, so whatever the controller looks up when it starts is already there. A new
  // source of events belongs above that last line.
  AnalyticsSources() {
    engine.GetServices().Add<engine::IAnalytics>(analytics);
    holder->purchasesModel = AddModel<Models::PurchasesModel>("PurchasesModel");
    holder->levelingModel = AddModel<Models::LevelingModel>("LevelingModel");
    holder->playerHealthModel = AddModel<Models::PlayerHealthModel>("PlayerHealthModel");
    holder->playerGO = scene->CreateObject("Player");
    damageable = scene->CreateObject("Body", holder->playerGO)->AddComponent<PlayerDamageable>();
    scene->CreateObject("Analytics")->AddComponent<Controllers::AnalyticsEventsController>();
  }
  // Registered under the interface but kept here as the concrete recorder, so a test can read back
  // in order what the game sent.
  engine::RecordingAnalytics analytics;
  PlayerDamageable* damageable = nullptr;
};

TEST_F(AnalyticsSources, TheGamesEventsAreSent) {
  Purchase purchase;
  purchase.name = "BestFood";
  holder->purchasesModel->PurchaseMaked(purchase);
  // Setting the level sends nothing by itself; only LevelUP does. The event carries the level set
  // just before it, so 4 then LevelUP gives {"Level": 4}.
  holder->levelingModel->SetPlayerLevel(4);
  holder->levelingModel->LevelUP();
  holder->levelingModel->SetPlayerLevel(5);
  holder->levelingModel->LevelUP();
  // The damage is huge so that this one hit kills whatever the player's health is.
  damageable->DoDamage(DamageInfo(1e6F, {}));  // a fall: no killer
  const auto& events = analytics.Events();
  // One purchase, two level-ups and one death make 4, so an event from SetPlayerLevel or a doubled
  // one would fail here. It also guards the indexing below.
  ASSERT_EQ(events.size(), 4U);
  EXPECT_EQ(events[0].name, "PurchaseMaked");
  EXPECT_EQ(events[0].parameters, (json{{"Name", "BestFood"}}));
  EXPECT_EQ(events[1].parameters, (json{{"Level", 4}}));
  EXPECT_EQ(events[2].parameters, (json{{"Level", 5}})) << "consecutive levels, one event each";
  EXPECT_EQ(events[3].name, "PlayerDeath");
  EXPECT_EQ(events[3].parameters, json::object());
}

}  // namespace
}  // namespace Keldara::Testing
