#pragma once
// The loading scene's start-up gate: `LoadMainScene` waits until every initializable of the
// loading scene is ready, then loads the main scene behind a progress bar.

#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine::ui {
class Image;
}

namespace Keldara {

class InitializableBehaviour : public engine::Component {
 public:
  bool IsInitialized() const { return isInitialized; }
  // Stores the value; raises OnInitializedChanged only when it changed.
  void SetIsInitialized(bool value);

  engine::Event<> OnInitializedChanged;

 private:
  bool isInitialized = false;
};

// What shows the loading progress: a fill amount in [0, 1]. The loading screen's image
// implements it.
class IFillTarget {
 public:
  virtual ~IFillTarget() = default;
  virtual void SetFillAmount(float amount) = 0;
  virtual float FillAmount() const = 0;
};

// The loading screen's bar as the player sees it: a canvas of its own on the loading
// screen's object with a dark backdrop, the bar's frame and its fill, built the first time
// the screen shows.
class LoadingBar : public engine::Component, public IFillTarget {
 public:
  void SetFillAmount(float amount) override;
  float FillAmount() const override { return amount_; }

 protected:
  void OnEnabled() override;

 private:
  engine::ui::Image* fill_ = nullptr;
  float amount_ = 0;
};

class LoadMainScene : public engine::Component {
 public:
  static constexpr int kMainSceneBuildIndex = 1;

  std::vector<InitializableBehaviour*> initializables;
  engine::GameObject* loading = nullptr;
  IFillTarget* loadingFill = nullptr;  // unset: the first fill target on `loading`

  // Starts loading when every initializable is ready; otherwise does nothing.
  void TryLoadMainScene();
  bool IsLoading() const { return static_cast<bool>(load); }

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine Load();
  engine::Subscriptions subscriptions;
  std::shared_ptr<engine::SceneLoad> load;
};

class LocalizationInitialization : public InitializableBehaviour {
 public:
  float halfLoadDelay = 0.5F;

 protected:
  void OnStarted() override;

 private:
  engine::Routine WarmUp();
};

// Starts the analytics service when it first runs; nothing waits for it.
class AnalyticsInitialization : public engine::Component {
 protected:
  void OnStarted() override;
};

void RegisterInitializationTypes(engine::TypeRegistry& types);

}  // namespace Keldara
