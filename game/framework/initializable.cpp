#include "game/framework/initializable.h"

#include "engine/localization/localization.h"
#include "engine/services/analytics.h"

namespace Keldara {

void InitializableBehaviour::SetIsInitialized(bool value) {
  if (isInitialized == value) return;
  isInitialized = value;
  OnInitializedChanged.Invoke();
}

void LoadMainScene::OnEnabled() {
  for (InitializableBehaviour* i : initializables) {
    if (i) subscriptions += i->OnInitializedChanged.Subscribe([this] { TryLoadMainScene(); });
  }
  if (loading) loading->SetActive(false);
  TryLoadMainScene();
}

void LoadMainScene::OnDisabled() {
  subscriptions.Clear();
}

void LoadMainScene::TryLoadMainScene() {
  if (load) return;  // one load; later changes of state must not start another
  for (const InitializableBehaviour* i : initializables) {
    if (i && !i->IsInitialized()) return;
  }
  StartRoutine(Load());
}

engine::Routine LoadMainScene::Load() {
  if (loading) loading->SetActive(true);
  load = GetEngine().LoadSceneAsync(kMainSceneBuildIndex);
  const auto progress = load;  // this component goes away with the loading scene
  while (!progress->IsDone()) {
    // The engine reports 0.9 when the scene is ready to activate.
    if (loadingFill) loadingFill->SetFillAmount(progress->Progress() / 0.9F);
    co_await engine::NextFrame{};
  }
}

void LocalizationInitialization::OnStarted() {
  StartRoutine(WarmUp());
}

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
}

}  // namespace Keldara
