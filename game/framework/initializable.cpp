/*
 * Start-up tasks report readiness through SetIsInitialized, whose event makes LoadMainScene check
 * its whole list again. Once no entry is unready, a routine loads the main scene and passes its
 * progress to a fill target such as LoadingBar. Localization reports ready after its warm-up;
 * analytics is only started and takes no part in the gate.
 */
#include "game/framework/initializable.h"

#include <algorithm>
#include <cmath>

#include "engine/localization/localization.h"
#include "engine/services/analytics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view_builder.h"

namespace Keldara {

void InitializableBehaviour::SetIsInitialized(bool value) {
  if (isInitialized == value) return;
  isInitialized = value;
  OnInitializedChanged.Invoke();
}

void LoadingBar::OnEnabled() {
  if (fill_) return;
  using namespace engine::ui;
  engine::GameObject* root = Object().GetScene().CreateObject("Canvas", &Object());
  root->AddComponent<Canvas>();
  Image& backdrop =
      CreateImage(*root, "Backdrop", RectLayout::Fill(), Color{0.08F, 0.1F, 0.12F, 1});
  Image& frame =
      CreateImage(backdrop.Object(), "Bar", RectLayout::At(Anchor::Bottom, {0, 160}, {960, 40}),
                  Color{0.2F, 0.23F, 0.26F, 1});
  fill_ = &CreateImage(frame.Object(), "Fill", RectLayout::Fill(4, 4, 4, 4),
                       Color{0.45F, 0.78F, 0.36F, 1});
  fill_->fillMethod = FillMethod::Horizontal;
  // Applies an amount that was set before the bar was built.
  fill_->fillAmount = amount_;
}

void LoadingBar::SetFillAmount(float amount) {
  // Non-finite input becomes 0, because std::clamp would let NaN through. A value of 1.11 becomes
  // 1.
  amount_ = std::isfinite(amount) ? std::clamp(amount, 0.0F, 1.0F) : 0.0F;
  if (fill_) fill_->fillAmount = amount_;
}

void LoadMainScene::OnEnabled() {
  if (!loadingFill && loading) {
    loadingFill = loading->GetComponentInChildren<IFillTarget>(true);
  }
  for (InitializableBehaviour* i : initializables) {
    if (i) subscriptions += i->OnInitializedChanged.Subscribe([this] { TryLoadMainScene(); });
  }
  // Hidden before the check below, not after, because that check can start Load, which shows the
  // screen again.
  if (loading) loading->SetActive(false);
  // Entries that were ready before the subscription may raise no further event, so the list is
  // checked once directly. An empty list starts loading at once.
  TryLoadMainScene();
}

void LoadMainScene::OnDisabled() {
  subscriptions.Clear();
}

void LoadMainScene::TryLoadMainScene() {
  if (load) return;  // one load; later changes of state must not start another
  for (const InitializableBehaviour* i : initializables) {
    // Null entries do not hold up loading. A flag going back to false also leads here and simply
    // finds the list unready.
    if (i && !i->IsInitialized()) return;
  }
  StartRoutine(Load());
}

engine::Routine LoadMainScene::Load() {
  if (loading) loading->SetActive(true);
  load = GetEngine().LoadSceneAsync(kMainSceneBuildIndex);
  const auto progress = load;  // this component goes away with the loading scene
  // Updates the bar once a frame. Progress 0.45 gives 0.45 / 0.9 = 0.5; values above 0.9 give more
  // than 1, which LoadingBar clamps.
  while (!progress->IsDone()) {
    // The engine reports 0.9 when the scene is ready to activate.
    if (loadingFill) loadingFill->SetFillAmount(progress->Progress() / 0.9F);
    co_await engine::NextFrame{};
  }
}

void LocalizationInitialization::OnStarted() {
  StartRoutine(WarmUp());
}

// Takes at least twice `halfLoadDelay`, one second by default. It reports ready even without a
// localization service, so the gate does not wait forever.
engine::Routine LocalizationInitialization::WarmUp() {
  co_await engine::WaitSeconds{halfLoadDelay};
  // The lookup loads the tables of the current locale; the text itself is not needed.
  if (auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>()) {
    (void)localization->GetLocalizedString("UI Table", "Key_Inventory");
  }
  co_await engine::WaitSeconds{halfLoadDelay};
  SetIsInitialized(true);
}

void AnalyticsInitialization::OnStarted() {
  if (auto* analytics = GetEngine().GetServices().Find<engine::IAnalytics>())
    analytics->Initialize();
}

// `loadingFill` has no entry here; LoadMainScene looks it up on `loading` when it is unset.
void RegisterInitializationTypes(engine::TypeRegistry& types) {
  types.Register<InitializableBehaviour>("InitializableBehaviour")
      .Property("IsInitialized", &InitializableBehaviour::IsInitialized,
                &InitializableBehaviour::SetIsInitialized);
  types.Register<LoadMainScene>("LoadMainScene")
      .Field("initializables", &LoadMainScene::initializables)
      .Field("loading", &LoadMainScene::loading)
      .Method("TryLoadMainScene", &LoadMainScene::TryLoadMainScene);
  types.Register<LocalizationInitialization>("LocalizationInitialization")
      .Field("halfLoadDelay", &LocalizationInitialization::halfLoadDelay)
      .Property("IsInitialized", &LocalizationInitialization::IsInitialized);
  types.Register<AnalyticsInitialization>("AnalyticsInitialization");
  types.Register<LoadingBar>("LoadingBar").Property("FillAmount", &LoadingBar::FillAmount);
}

}  // namespace Keldara
