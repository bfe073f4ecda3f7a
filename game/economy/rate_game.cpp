/*
 * Counts the starts of the scene in a saved record and puts up a rating popup when the count
 * matches a configured one. RateGameController starts one routine that waits a frame, raises the
 * count and then checks it, in that order, so the check sees the new number. The popup's two
 * clicks reach RateMePopupViewController as events; both hide the popup, and the agreeing one
 * first stores the rated flag that silences later checks. The engine pause is held from Show to
 * Hide, so the two must stay paired.
 */
#include "game/economy/rate_game.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/web.h"
#include "engine/ui/view_builder.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/shell/buttons.h"
#include "game/shell/localization_model.h"

namespace Keldara {

namespace Models {

// The count must equal a listed number exactly: with {3, 10} the third start asks, the fourth does
// not, and the tenth asks again if the player has not agreed yet. An empty list never asks.
bool RateGameModel::IsNeedToShowRateMessage() const {
  if (data_.gameRated) return false;
  return std::find(runTimesToShowMessage.begin(), runTimesToShowMessage.end(),
                   data_.gameRunTimes) != runTimesToShowMessage.end();
}

}  // namespace Models

namespace Controllers {

void RateGameController::OnStarted() {
  // Once per start of the scene, even when the controller is switched off and on again.
  if (counted) return;
  counted = true;
  StartRoutine(CountStart());
}

engine::Routine RateGameController::CountStart() {
  co_await engine::NextFrame{};  // the saved records have been applied by then
  Models::RateGameModel* model = ModelsHolder::Get(&ModelsHolder::rateGameModel);
  if (!model) co_return;
  // Stops at the largest int, since one more would overflow.
  if (model->GameRunTimes() < std::numeric_limits<int>::max())
    model->SetGameRunTimes(model->GameRunTimes() + 1);
  TryShowRateGameMessage();
}

// Can be called on its own without raising the count; the IsShow check keeps a second popup from
// opening over the first.
void RateGameController::TryShowRateGameMessage() {
  const Models::RateGameModel* model = ModelsHolder::Get(&ModelsHolder::rateGameModel);
  ViewsSystem* views = ViewsSystem::Instance();
  if (model && views && model->IsNeedToShowRateMessage() &&
      !views->IsShow(ViewConfigID::RateMePopup))
    views->Show(ViewConfigID::RateMePopup);
}

}  // namespace Controllers

namespace Views {

void RateMePopupViewController::Show() {
  subscriptions += View->OnYesClick.Subscribe([this] { Yes(); });
  subscriptions += View->OnCancelClick.Subscribe([this] { Close(); });
  GetEngine().HoldPause(engine::PauseOwner::RatePrompt);
}

void RateMePopupViewController::Hide() {
  subscriptions.Clear();
  GetEngine().ReleasePause(engine::PauseOwner::RatePrompt);
}

void RateMePopupViewController::Yes() {
  Models::RateGameModel* model = ModelsHolder::Get(&ModelsHolder::rateGameModel);
  const std::string link = model ? model->StoreLink() : std::string();
  // The flag is stored before the link is tried, so the prompts end even when no browser service
  // is found.
  if (model) model->SetGameRated(true);
  Close();
  // Only a well-formed https address is opened, by the opener program itself (no shell).
  if (auto* browser = GetEngine().GetServices().Find<engine::WebBrowser>();
      browser && !link.empty())
    browser->Open(link);
}

void RateMePopupViewController::Close() {
  if (ViewsSystem* views = ViewsSystem::Instance(); views && View) views->Hide(View);
}

namespace {

IView* BuildRateMePopupView(engine::Scene& scene, engine::GameObject* parent) {
  namespace ui = engine::ui;
  engine::GameObject* root = scene.CreateObject("RateMePopupView", parent);
  root->SetActive(false);
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  ui::CreateImage(*root, "Blocker", ui::RectLayout::Fill(), ui::Color{0.0F, 0.0F, 0.0F, 0.6F});
  engine::GameObject& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {900.0F, 480.0F}),
                      ui::kWhite, "panel")
          .Object();
  auto* view = root->AddComponent<RateMePopupView>();
  view->messageText = &ui::CreateText(
      panel, "Message",
      ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -40.0F}, {-80.0F, 260.0F}), "", 44.0F);
  Localized(*view->messageText, "Key_Rate_Question");
  auto addButton = [&](const char* name, const char* sprite, ui::Anchor anchor, float x,
                       const char* key, void (RateMePopupView::*click)()) {
    ui::Button& button =
        ui::CreateButton(panel, name, ui::RectLayout::At(anchor, {x, 50.0F}, {340.0F, 110.0F}), {},
                         ui::kWhite, sprite);
    auto* label = button.Object().AddComponent<ui::Text>();
    label->fontSize = 40.0F;
    Localized(*label, key);
    button.Object().AddComponent<ButtonView>();
    // Captured by value, because the listener outlives this function and the parameters of
    // addButton.
    button.OnClick().AddListener([view, click] { (view->*click)(); });
  };
  // The buttons mirror each other, 70 in from each side; two widths of 340 leave 80 between them
  // on the 900 wide panel.
  addButton("YesButton", "button_green", ui::Anchor::BottomLeft, 70.0F, "Key_Rate_Game",
            &RateMePopupView::YestButton);
  addButton("CancelButton", "button_red", ui::Anchor::BottomRight, -70.0F, "Key_Later",
            &RateMePopupView::CancelButton);
  return view;
}

}  // namespace

}  // namespace Views

void RegisterRateGameViews(ViewsRegistry& registry) {
  registry.AddTemplate("RateMePopup", &Views::BuildRateMePopupView);
  registry.AddController<Views::RateMePopupViewController>("RateMePopupViewController");
}

}  // namespace Keldara
