/*
 * Connects the settings popup and the button that opens it to the game's models. On Show the
 * controller subscribes to the view, fills the controls from the models, starts listening to the
 * controls and holds the game paused; Hide undoes the subscriptions and releases the pause. A
 * change made by the player travels from the control through a listener to a small setter, which
 * checks its input and passes it to the model. The builders at the end create the objects inactive
 * and leave values such as the languages and the slider's range for Show to fill in.
 */
#include "game/shell/settings.h"

#include "engine/core/engine.h"
#include "engine/localization/utf8_case.h"
#include "engine/services/web.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/view_builder.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/shell/buttons.h"
#include "game/shell/controls_model.h"
#include "game/shell/hud_texts.h"
#include "game/shell/localization_model.h"
#include "game/shell/quality.h"
#include "game/shell/sound.h"
#include "game/survival/vital_stats.h"

namespace Keldara {

namespace Views {

namespace {

// Looks under the models holder first and then through the active scene, so links placed in either
// are found. Returns null when neither has them, which the caller has to handle.
const SettingsLinks* FindLinks(engine::Engine& engine) {
  if (const ModelsHolder* holder = ModelsHolder::Instance()) {
    if (auto* links = holder->Object().GetComponentInChildren<SettingsLinks>(true)) return links;
  }
  if (engine::Scene* scene = engine.ActiveScene()) {
    const auto found = scene->FindComponents<SettingsLinks>(true);
    if (!found.empty()) return found.front();
  }
  return nullptr;
}

// Accepts a null control, so a view built without one of its controls still works. The listener is
// taken by reference and must be the same member that StopListening later receives.
template <typename E, typename L>
void Listen(E* control, const L& listener) {
  if (control) control->OnValueChanged().AddListener(listener);
}
template <typename E, typename L>
void StopListening(E* control, const L& listener) {
  if (control) control->OnValueChanged().RemoveListener(listener);
}

}  // namespace

// ---- SettingsViewController ----

void SettingsViewController::Show() {
  // Set before anything is filled, because FillLanguages and FillGraphics reach the dropdowns
  // through `subscribed` and do nothing while it is null.
  subscribed = View;
  View->OnClose.AddListener(close);
  View->OnPrivacyClick.AddListener(privacy);
  View->OnRateClick.AddListener(rate);
  health = ModelsHolder::Get(&ModelsHolder::playerHealthModel);
  // The player's death uses the same listener as the close button, so the popup does not stay open
  // over what follows.
  if (health) health->OnDeath().AddListener(close);
  // Needed before the two fill methods below: the language list comes from it, and the graphics
  // labels depend on its selected locale.
  localization = FindLocalization(GetEngine());
  if (localization) localization->OnSelectedLocaleChanged().AddListener(localeChanged);

  FillLanguages();
  if (Models::SoundModel* sound = ModelsHolder::Get(&ModelsHolder::soundModel);
      sound && View->soundsToggle) {
    // Set without notifying, since this only shows the model's state and is not a choice by the
    // player.
    View->soundsToggle->SetIsOnWithoutNotify(sound->IsSoundsOn());
  }
  if (Models::ControlsModel* controls = ModelsHolder::Get(&ModelsHolder::controlsModel);
      controls && View->sensitivitySlider) {
    // The range comes before the value. The template's slider runs from 0 to 1, so a sensitivity
    // of 2, for example, would lie outside it until the model's limits are in place.
    View->sensitivitySlider->SetMinValue(controls->MinSensitivity());
    View->sensitivitySlider->SetMaxValue(controls->MaxSensitivity());
    View->sensitivitySlider->SetValueWithoutNotify(controls->Sensitivity());
  }
  FillGraphics();

  // The listeners join only after the controls are filled, so a notification raised while filling
  // them, for instance by a changed range, cannot write back into the models.
  Listen(View->languageDropdown, languageChosen);
  Listen(View->soundsToggle, soundsChanged);
  Listen(View->sensitivitySlider, sensitivityChanged);
  Listen(View->graphicsDropdown, graphicsChosen);
  // The advert banner joins here once the advert model is part of the game.
  GetEngine().HoldPause(engine::PauseOwner::Settings);
}

// Works on the pointers stored by Show instead of looking the models up again, so each listener is
// removed from the object it was added to. They are cleared at the end, so a second call finds
// nothing to remove.
void SettingsViewController::Hide() {
  if (SettingsView* view = subscribed) {
    view->OnClose.RemoveListener(close);
    view->OnPrivacyClick.RemoveListener(privacy);
    view->OnRateClick.RemoveListener(rate);
    StopListening(view->languageDropdown, languageChosen);
    StopListening(view->soundsToggle, soundsChanged);
    StopListening(view->sensitivitySlider, sensitivityChanged);
    StopListening(view->graphicsDropdown, graphicsChosen);
  }
  if (health) health->OnDeath().RemoveListener(close);
  if (localization) localization->OnSelectedLocaleChanged().RemoveListener(localeChanged);
  // Only the popup's own request goes: a death screen or an advert that holds one of its
  // own keeps the game stopped, and nothing else is left holding it for ever.
  GetEngine().ReleasePause(engine::PauseOwner::Settings);
  subscribed = nullptr;
  health = nullptr;
  localization = nullptr;
}

void SettingsViewController::FillLanguages() {
  engine::ui::Dropdown* dropdown = subscribed ? subscribed->languageDropdown : nullptr;
  if (!dropdown || !localization) return;
  const auto& locales = localization->AvailableLocales();
  // The list never changes and native names are not translated: built once per view.
  if (dropdown->Options().size() != locales.size()) {
    std::vector<std::string> options;
    options.reserve(locales.size());
    for (const auto& locale : locales) {
      options.push_back(engine::localization::FirstCharToUpper(locale.nativeName));
    }
    dropdown->SetOptions(std::move(options));
  }
  // The index is the distance of the selected locale from the start of the list: the third locale
  // gives 2. This relies on SelectedLocale returning a reference to an element of
  // AvailableLocales, not to a copy.
  dropdown->SetValueWithoutNotify(
      static_cast<int>(&localization->SelectedLocale() - locales.data()));
}

// Fills the graphics dropdown with the localized preset names and selects the preset in effect.
// Unlike the native language names, these labels change with the locale, so the view remembers
// which locale they were made for.
void SettingsViewController::FillGraphics() {
  engine::ui::Dropdown* dropdown = subscribed ? subscribed->graphicsDropdown : nullptr;
  if (!dropdown) return;
  const Models::QualityModel* quality = ModelsHolder::Get(&ModelsHolder::qualityModel);
  if (!quality) {
    // Without a quality model there is nothing to choose, so labels left from an earlier fill are
    // removed.
    if (!dropdown->Options().empty()) dropdown->ClearOptions();
    return;
  }
  const engine::localization::Locale* locale =
      localization ? &localization->SelectedLocale() : nullptr;
  const auto& configs = quality->qualityConfigs;
  // The labels are rebuilt when the locale differs from the remembered one or the number of
  // presets has changed. Without a locale nothing proves the old labels current, so they are then
  // rebuilt on every call.
  if (!locale || subscribed->graphicsLabelsLocale != locale ||
      dropdown->Options().size() != configs.size()) {
    std::vector<std::string> options;
    options.reserve(configs.size());
    for (const QualityConfig& config : configs) {
      options.push_back(Localize(GetEngine(), engine::localization::kUiTable, config.nameKey));
    }
    dropdown->SetOptions(std::move(options));
    // Remembered on the view, next to the dropdown it describes, so a different view starts with
    // its own state and gets its own labels.
    subscribed->graphicsLabelsLocale = locale;
  }
  // The preset in effect: a stored index without a preset shows the first one, as applied.
  dropdown->SetValueWithoutNotify(std::max(quality->EffectiveConfigIndex(), 0));
}

void SettingsViewController::Close() {
  // Only asks the views system to hide the view. Removing the listeners and releasing the pause is
  // left to Hide, so there is one place that cleans up.
  if (ViewsSystem* views = ViewsSystem::Instance(); views && subscribed) views->Hide(subscribed);
}

void SettingsViewController::OpenPrivacyPolicy() {
  engine::Log& log = GetEngine().GetLog();
  const SettingsLinks* links = FindLinks(GetEngine());
  // An empty link is treated like a missing one, so the browser is not asked to open an empty
  // address.
  if (!links || links->privacyPolicyLink.empty()) {
    log.Error("There is no privacy-policy link in the scene");
    return;
  }
  auto* browser = GetEngine().GetServices().Find<engine::WebBrowser>();
  if (!browser) {
    log.Error("There is no web browser to open the privacy policy with");
    return;
  }
  browser->Open(links->privacyPolicyLink);
}

void SettingsViewController::Rate() {
  // Rating marks the rate-game model and opens its store page; that model is not part of
  // the game yet.
  GetEngine().GetLog().Warning("There is no rate-game model: the game cannot be rated yet");
}

void SettingsViewController::SelectLanguage(int index) {
  if (!localization) return;
  const auto& locales = localization->AvailableLocales();
  // The dropdown's index is used directly as an index into the locales, which works because
  // FillLanguages adds the options in the same order.
  if (index < 0 || index >= static_cast<int>(locales.size())) return;
  localization->SelectLocale(locales[static_cast<std::size_t>(index)].code);
}

void SettingsViewController::SelectGraphics(int index) {
  Models::QualityModel* quality = ModelsHolder::Get(&ModelsHolder::qualityModel);
  if (!quality || index < 0 || index >= static_cast<int>(quality->qualityConfigs.size())) return;
  // Passes the address of the element inside the model's vector, as SetSelectedConfig requires.
  // Choosing the preset already in effect is ignored there, so the display is not set again.
  quality->SetSelectedConfig(&quality->qualityConfigs[static_cast<std::size_t>(index)]);
}

void SettingsViewController::SetSounds(bool on) {
  if (Models::SoundModel* sound = ModelsHolder::Get(&ModelsHolder::soundModel))
    sound->SetIsSoundsOn(on);
}

void SettingsViewController::SetSensitivity(float value) {
  // Without a controls model the slider still moves, but its value is not kept anywhere.
  if (Models::ControlsModel* controls = ModelsHolder::Get(&ModelsHolder::controlsModel)) {
    controls->SetSensitivity(value);
  }
}

// ---- SettingsButtonViewController ----

void SettingsButtonViewController::Show() {
  View->OnClick.AddListener(click);
  subscribed = View;
}

void SettingsButtonViewController::Hide() {
  // Uses the view remembered by Show, and does nothing if Show has not run since the last Hide.
  if (subscribed) subscribed->OnClick.RemoveListener(click);
  subscribed = nullptr;
}

void SettingsButtonViewController::Open() {
  ViewsSystem* views = ViewsSystem::Instance();
  // Opens the popup only when it is not already showing, so repeated clicks do not ask for it
  // twice.
  if (views && !views->IsShow(ViewConfigID::Settings)) views->Show(ViewConfigID::Settings);
}

// ---- Templates ----

namespace {

namespace ui = engine::ui;

// Serves as the margin on both sides: labels start this far from the panel's left edge, and
// controls end this far from its right edge.
constexpr float kRowLeft = 70.0F;
constexpr float kRowHeight = 100.0F;
constexpr float kControlWidth = 520.0F;

// `top` counts downwards from the panel's upper edge, while the layout's y grows upwards, hence
// the minus sign. The text starts empty because Localized supplies it from the key.
ui::Text& Label(engine::GameObject& panel, std::string name, float top, std::string key) {
  ui::Text& text = ui::CreateText(
      panel, std::move(name),
      ui::RectLayout::At(ui::Anchor::TopLeft, {kRowLeft, -top}, {420.0F, kRowHeight}), "", 40.0F,
      ui::TextAlignment::MiddleLeft);
  Localized(text, std::move(key));
  return text;
}

ui::RectLayout ControlRect(float top, const glm::vec2& size) {
  // Centred on the row, right-aligned in the panel.
  const float inset = (kRowHeight - size.y) * 0.5F;
  // For the row at 150 a control 90 high gets an inset of 5 and is placed at y -155. The slider,
  // 40 high in the row at 410, gets 30 and is placed at -440, so controls of different heights
  // share the centre line of their labels.
  return ui::RectLayout::At(ui::Anchor::TopRight, {-kRowLeft, -top - inset}, size);
}

// A button showing the localised text of `key`, with the click sound.
ui::Button& TextButton(engine::GameObject& panel, std::string name, const ui::RectLayout& rect,
                       std::string key, std::string sprite) {
  ui::Button& button =
      ui::CreateButton(panel, std::move(name), rect, {}, ui::kWhite, std::move(sprite));
  // The button is created without a caption, and its text is added as a separate component so that
  // Localized can manage it.
  auto* label = button.Object().AddComponent<ui::Text>();
  label->color = ui::kWhite;
  label->fontSize = 36.0F;
  Localized(*label, std::move(key));
  button.Object().AddComponent<ButtonView>();
  return button;
}

}  // namespace

// Builds the popup from top to bottom: title and close button, four rows of settings, two buttons
// and the version line. It only creates and connects objects; the models are not touched until the
// controller's Show.
IView* BuildSettingsView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("SettingsView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  ui::CreateImage(*root, "Blocker", ui::RectLayout::Fill(), ui::Color{0.0F, 0.0F, 0.0F, 0.6F});
  engine::GameObject& panel =
      ui::CreateImage(*root, "Panel", ui::RectLayout::At(ui::Anchor::Center, {}, {1100.0F, 880.0F}),
                      ui::kWhite, "panel")
          .Object();
  // Added while the root is inactive, so the control pointers below can be set before the view is
  // created on its first showing.
  auto* view = root->AddComponent<SettingsView>();

  Localized(
      ui::CreateText(panel, "Title",
                     ui::RectLayout::At(ui::Anchor::StretchTop, {0.0F, -30.0F}, {-240.0F, 90.0F}),
                     "", 56.0F),
      "Key_Settings");
  ui::Button& closeButton =
      ui::CreateButton(panel, "CloseButton",
                       ui::RectLayout::At(ui::Anchor::TopRight, {-24.0F, -24.0F}, {90.0F, 90.0F}),
                       {}, ui::kWhite, "icon_close");
  closeButton.Object().AddComponent<ButtonView>();
  // Clicks go to the view and not straight to the controller, which therefore needs to know only
  // the view's events. The captured pointer belongs to a component on the root above this button.
  closeButton.OnClick().AddListener([view] { view->Close(); });

  // The rows start at 150, 280, 410 and 540. The last one ends at 640, which leaves the lower part
  // of the 880 high panel for the buttons and the version.
  constexpr float kFirstRow = 150.0F;
  constexpr float kRowStep = 130.0F;
  Label(panel, "LanguageLabel", kFirstRow, "Key_Language");
  view->languageDropdown = &ui::CreateDropdown(panel, "LanguageDropdown",
                                               ControlRect(kFirstRow, {kControlWidth, 90.0F}), {});
  Label(panel, "SoundsLabel", kFirstRow + kRowStep, "Key_Sounds");
  // The initial state is only a starting value; Show replaces it with the sound model's setting
  // when there is one.
  view->soundsToggle = &ui::CreateToggle(panel, "SoundsToggle",
                                         ControlRect(kFirstRow + kRowStep, {90.0F, 90.0F}), true);
  Label(panel, "SensitivityLabel", kFirstRow + 2 * kRowStep, "Key_Sensitivity");
  // The limits 0 and 1 hold only until Show sets those of the controls model.
  view->sensitivitySlider = &ui::CreateSlider(
      panel, "SensitivitySlider", ControlRect(kFirstRow + 2 * kRowStep, {kControlWidth, 40.0F}), 0,
      1, 0, true);
  Label(panel, "GraphicsLabel", kFirstRow + 3 * kRowStep, "Key_Graphics");
  // Created without options, as the preset names depend on the quality model and the language.
  // FillGraphics adds them.
  view->graphicsDropdown = &ui::CreateDropdown(
      panel, "GraphicsDropdown", ControlRect(kFirstRow + 3 * kRowStep, {kControlWidth, 90.0F}), {});

  TextButton(panel, "PrivacyButton",
             ui::RectLayout::At(ui::Anchor::BottomLeft, {kRowLeft, 100.0F}, {460.0F, 100.0F}),
             "Key_Privacy_Policy", "button")
      .OnClick()
      .AddListener([view] { view->PrivacyClick(); });
  TextButton(panel, "RateButton",
             ui::RectLayout::At(ui::Anchor::BottomRight, {-kRowLeft, 100.0F}, {460.0F, 100.0F}),
             "Key_Rate_Game", "button_green")
      .OnClick()
      .AddListener([view] { view->RateClick(); });
  ui::Text& version = ui::CreateText(
      panel, "Version",
      ui::RectLayout::At(ui::Anchor::StretchBottom, {0.0F, 24.0F}, {-140.0F, 50.0F}), "", 28.0F);
  // The component sits on the text's own object and is given that text to write to, so the builder
  // leaves the text empty.
  version.Object().AddComponent<ShowVersion>()->text = &version;
  return view;
}

// Builds the corner button as a view of its own, separate from the popup, so it can be shown while
// the popup is closed. Its click reaches SettingsButtonViewController through the view's event.
IView* BuildSettingsButtonView(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = scene.CreateObject("SettingsButtonView", parent);
  root->SetActive(false);  // created once its fields are set, when it is first shown
  ui::RectOf(*root).Set(ui::RectLayout::Fill());
  auto* view = root->AddComponent<SettingsButtonView>();
  ui::Button& button = ui::CreateButton(
      *root, "Button", ui::RectLayout::At(ui::Anchor::TopRight, {-30.0F, -30.0F}, {130.0F, 130.0F}),
      {}, ui::kWhite, "button_round");
  auto* label = button.Object().AddComponent<ui::Text>();
  label->fontSize = 22.0F;
  Localized(*label, "Key_Settings");
  button.Object().AddComponent<ButtonView>();
  button.OnClick().AddListener([view] { view->Click(); });
  return view;
}

}  // namespace Views

}  // namespace Keldara
