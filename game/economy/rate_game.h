#pragma once
// The rate-the-game prompt: the game counts its starts and, on the configured ones, asks
// the player to rate it. Agreeing opens the store page (through the checked https opener)
// and ends the prompts; declining only closes the prompt. The game is paused while it is
// open.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/save/saved_component.h"
#include "game/framework/controllers.h"
#include "game/framework/views.h"

namespace engine::ui {
class Text;
}

namespace Keldara {

namespace Models {

struct RateGameData {
  bool gameRated = false;
  int gameRunTimes = 0;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RateGameData, gameRated, gameRunTimes)
};

class RateGameModel : public engine::SavedComponentOf<RateGameData> {
 public:
  std::string googlePlayLink = "https://play.google.com/store/apps/details?id=com.keldara.game";
  std::string appStoreLink = "https://apps.apple.com/app/keldara/id0000000000";
  std::vector<int> runTimesToShowMessage{3, 10};

  bool GameRated() const { return data_.gameRated; }
  void SetGameRated(bool rated) { data_.gameRated = rated; }
  int GameRunTimes() const { return data_.gameRunTimes; }
  void SetGameRunTimes(int times) { data_.gameRunTimes = times; }
  const std::string& StoreLink() const { return googlePlayLink; }
  const std::vector<int>& RunTimesToShowMessage() const { return runTimesToShowMessage; }
  bool IsNeedToShowRateMessage() const;
};

}  // namespace Models

namespace Controllers {

class RateGameController : public ControllerBase {
 public:
  void TryShowRateGameMessage();

 protected:
  void OnStarted() override;

 private:
  engine::Routine CountStart();
  bool counted = false;
};

}  // namespace Controllers

namespace Views {

class RateMePopupView : public ViewBase {
 public:
  engine::ui::Text* messageText = nullptr;
  void YestButton() { OnYesClick.Invoke(); }
  void CancelButton() { OnCancelClick.Invoke(); }
  engine::Event<> OnYesClick;
  engine::Event<> OnCancelClick;
};

class RateMePopupViewController : public ViewControllerBase<RateMePopupView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  void Yes();
  void Close();
  engine::Subscriptions subscriptions;
};

}  // namespace Views

void RegisterRateGameViews(ViewsRegistry& registry);

}  // namespace Keldara
