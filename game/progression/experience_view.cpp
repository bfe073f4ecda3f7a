/*
 * Builds the experience display and keeps it in step with the leveling model. BuildExperienceView
 * creates the controls and stores them in the view; the controller's Show subscribes to the model,
 * the level button and the locale, then draws the current values, and Hide ends the subscriptions.
 * Experience events redraw the bar and its text, while level and locale events redraw the level
 * label.
 */
#include "game/progression/experience_view.h"

#include <string>

#include "engine/ui/view_builder.h"
#include "game/framework/main_menu_model.h"
#include "game/framework/models_holder.h"
#include "game/progression/leveling.h"

namespace Keldara {

namespace Views {

IView* BuildExperienceView(engine::Scene& scene, engine::GameObject* parent) {
  namespace ui = engine::ui;
  engine::GameObject* root = scene.CreateObject("ExperienceView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* view = root->AddComponent<ExperienceView>();
  // The level panel at the top left: a round level badge and the bar beside it.
  ui::Button& panel =
      ui::CreateButton(*root, "LevelPanel",
                       ui::RectLayout::At(ui::Anchor::TopLeft, {30.0F, -30.0F}, {120.0F, 120.0F}),
                       {}, ui::Color{0.15F, 0.2F, 0.3F, 0.85F}, "button_round");
  panel.OnClick().AddListener([view] { view->LevelUpClick(); });
  // Created under the panel rather than the root, so Fill covers the badge only.
  view->lvlText = &ui::CreateText(panel.Object(), "LevelText", ui::RectLayout::Fill(), "", 30.0F);
  view->expSlider =
      &ui::CreateSlider(*root, "ExpSlider",
                        ui::RectLayout::At(ui::Anchor::TopLeft, {165.0F, -60.0F}, {360.0F, 28.0F}));
  view->expSlider->interactable = false;  // a bar to read, not a control
  view->expText = &ui::CreateText(
      *root, "ExpText", ui::RectLayout::At(ui::Anchor::TopLeft, {165.0F, -92.0F}, {360.0F, 36.0F}),
      "", 24.0F, ui::TextAlignment::MiddleLeft);
  return view;
}

}  // namespace Views

namespace Controllers {

namespace {
Models::LevelingModel* HolderLeveling() {
  return ModelsHolder::Get(&ModelsHolder::levelingModel);
}
}  // namespace

// Without a leveling model nothing is subscribed or drawn, and a later Show has to try again.
void ExperienceViewController::Show() {
  Models::LevelingModel* leveling = HolderLeveling();
  if (!leveling) {
    GetEngine().GetLog().Error("There is no leveling model for the experience view");
    return;
  }
  subscriptions += leveling->OnExperienceChanged.Subscribe([this] { SetupExp(); });
  subscriptions += leveling->OnLevelChanged.Subscribe([this] { SetupLevel(); });
  // The menu is looked up at the click, so one that appears after this view was shown is still
  // found.
  subscriptions += View->OnLevelUpClick.Subscribe([] {
    if (auto* menu = ModelsHolder::Instance()->mainMenuViewModel) menu->Show(MainMenuTabs::Talents);
  });
  // Only the level label is localized, so a locale change does not need to redraw the experience
  // text.
  if (auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>()) {
    subscriptions += localization->OnSelectedLocaleChanged().Subscribe(
        [this](const engine::localization::Locale&) { SetupLevel(); });
  }
  // The events report later changes only, so the starting values are drawn here.
  SetupExp();
  SetupLevel();
}

void ExperienceViewController::Hide() {
  // Without this, the next Show would add a second set of handlers and each change would be drawn
  // twice.
  subscriptions.Clear();
}

// With 125 experience and 500 needed, the bar stands at 0.25 and the text reads "125 / 500 Exp". A
// requirement of 0 gives a full bar instead of a division by zero. At the top of the standard
// curve both numbers are that level's own requirement, "100500 / 100500 Exp", whatever experience
// is stored.
void ExperienceViewController::SetupExp() {
  const Models::LevelingModel* leveling = HolderLeveling();
  if (!leveling || !View) return;
  PlayerLevelInfo next;
  PlayerLevelInfo current;
  long long have = leveling->PlayerExperience();
  long long need = 0;
  float fill = 1;
  if (leveling->TryGetNexLevelInfo(next)) {
    need = next.experience;
    fill =
        need > 0 ? static_cast<float>(static_cast<double>(have) / static_cast<double>(need)) : 1.0F;
  } else if (leveling->TryGetCurrentLevelInfo(current)) {
    have = need = current.experience;  // the highest level: a full bar
  }
  View->expSlider->SetValueWithoutNotify(fill);
  View->expText->SetValue(std::to_string(have) + " / " + std::to_string(need) + " Exp");
}

void ExperienceViewController::SetupLevel() {
  const Models::LevelingModel* leveling = HolderLeveling();
  if (!leveling || !View) return;
  auto* localization = GetEngine().GetServices().Find<engine::localization::Localization>();
  // Without localization the key itself is shown, for example "Key_Lvl 3".
  const std::string label =
      localization ? localization->GetLocalizedString("UI Table", "Key_Lvl") : "Key_Lvl";
  View->lvlText->SetValue(label + " " + std::to_string(leveling->PlayerLevel()));
}

}  // namespace Controllers

void RegisterExperienceViews(ViewsRegistry& registry) {
  registry.AddTemplate("Experience", &Views::BuildExperienceView);
  registry.AddController<Controllers::ExperienceViewController>("ExperienceViewController");
}

}  // namespace Keldara
