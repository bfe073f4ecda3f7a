#pragma once
// The experience heads-up view: the level, the bar towards the next level, and a button on
// the level panel that opens the talents tab.

#include "engine/core/event.h"
#include "engine/localization/localization.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "game/framework/activate_view.h"
#include "game/framework/controllers.h"
#include "game/framework/views.h"

namespace Keldara {

namespace Views {

class ExperienceView : public ViewBase {
 public:
  engine::ui::Slider* expSlider = nullptr;  // range 0-1
  engine::ui::Text* expText = nullptr;
  engine::ui::Text* lvlText = nullptr;

  void LevelUpClick() { OnLevelUpClick.Invoke(); }
  engine::Event<> OnLevelUpClick;
};

// Builds the view in the reference resolution, under `parent`.
IView* BuildExperienceView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

namespace Controllers {

class ExperienceViewController : public ViewControllerBase<Views::ExperienceView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  void SetupExp();
  void SetupLevel();
  engine::Subscriptions subscriptions;
};

}  // namespace Controllers

void RegisterExperienceViews(ViewsRegistry& registry);

}  // namespace Keldara
