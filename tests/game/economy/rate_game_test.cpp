// The rate-the-game prompt over several starts of the game.

#include "game/economy/rate_game.h"
#include "../shell/shell_fixture.h"
#include "game/economy/economy_types.h"

namespace Keldara::Testing {
namespace {

class RateGameTest : public ShellFixture {
 protected:
  // The economy's views are registered before the shell is built, since the prompt is one of them.
  RateGameTest() {
    RegisterEconomyViews(viewsRegistry);
    BuildShell();
  }

  // What was seen three frames after the start, before the prompt was answered.
  struct Start {
    bool prompted = false;
    bool paused = false;
  };

  // One start of the game from `record`, answering the prompt when it comes; `record`
  // becomes what the start saves.
  Start RunStart(std::string& record, bool agree) {
    engine::GameObject* modelObject = scene->CreateObject("RateGameModel", &holder->Object());
    // Kept inactive while the start numbers, the link and the saved record are filled in, so the
    // model becomes active with all of them in place.
    modelObject->SetActive(false);
    auto* model = modelObject->AddComponent<Models::RateGameModel>();
    model->runTimesToShowMessage = {3, 10};
    model->googlePlayLink = "https://example.com/keldara";
    model->ApplyData(record);
    modelObject->SetActive(true);
    holder->rateGameModel = model;
    engine::GameObject* controller = scene->CreateObject("RateGame");
    controller->AddComponent<Controllers::RateGameController>();
    for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60.0);
    Start start;
    start.prompted = views->IsShow(ViewConfigID::RateMePopup);
    start.paused = engine.Pauses().IsHeld(engine::PauseOwner::RatePrompt);
    if (start.prompted) {
      Click(ViewConfigID::RateMePopup, agree ? "Panel/YesButton" : "Panel/CancelButton");
      engine.Tick(1.0 / 60.0);
    }
    // Read after the answer was clicked and one more frame ran, so the record passed to the next
    // start includes both the count and the answer.
    record = model->RecordData();
    // Cleared before the model is destroyed, so the holder does not keep a pointer to a dead
    // object.
    holder->rateGameModel = nullptr;
    scene->DestroyImmediate(controller);
    scene->DestroyImmediate(modelObject);
    return start;
  }
};

TEST_F(RateGameTest, PromptsOnTheListedStartsUntilThePlayerAgrees) {
  std::string record;
  std::vector<int> prompted;
  for (int start = 1; start <= 12; ++start) {
    // The player declines at 3 and agrees at 10. The starts go on to 12 to show that counting
    // continues after agreeing.
    const Start s = RunStart(record, /*agree=*/start == 10);
    if (s.prompted) {
      prompted.push_back(start);
      EXPECT_TRUE(s.paused) << "the game is paused while the prompt is open";
    }
    // Whether the prompt was declined, accepted or not shown, the pause must be gone once the
    // start is over.
    EXPECT_FALSE(engine.Pauses().IsHeld(engine::PauseOwner::RatePrompt));
  }
  EXPECT_EQ(prompted, (std::vector<int>{3, 10})) << "declining at 3 keeps counting";
  ASSERT_EQ(starter.started.size(), 1U) << "agreeing opens the store page once";
  // The address is the last argument of the command that was started.
  EXPECT_EQ(starter.started[0].back(), "https://example.com/keldara");
  const auto saved = nlohmann::json::parse(record);
  EXPECT_EQ(saved["gameRunTimes"], 12);
  EXPECT_EQ(saved["gameRated"], true);
}

TEST_F(RateGameTest, AnAddressThatIsNotHttpsIsNotOpened) {
  // Two starts are already recorded, so this one is the third. The list of start numbers is not
  // set here, so the prompt depends on the model's default list.
  std::string record = R"({"gameRated": false, "gameRunTimes": 2})";
  engine::GameObject* modelObject = scene->CreateObject("RateGameModel", &holder->Object());
  auto* model = modelObject->AddComponent<Models::RateGameModel>();
  model->ApplyData(record);
  // Set after the record is applied. The address is plain http and contains shell characters, so
  // it must not reach the process starter.
  model->googlePlayLink = "http://example.com/$(rm -rf ~)";
  holder->rateGameModel = model;
  scene->CreateObject("RateGame")->AddComponent<Controllers::RateGameController>();
  for (int i = 0; i < 3; ++i) engine.Tick(1.0 / 60.0);
  Click(ViewConfigID::RateMePopup, "Panel/YesButton");
  EXPECT_TRUE(starter.started.empty());
  // Agreeing counts as rated even though no page was opened.
  EXPECT_TRUE(model->GameRated());
}

}  // namespace
}  // namespace Keldara::Testing
