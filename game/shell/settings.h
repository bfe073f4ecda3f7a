#pragma once
// The settings popup (language, sound, touch-look sensitivity, graphics preset, the privacy
// policy and rating the game) and the heads-up button that opens it. While the popup is
// open the game is paused.

#include <string>

#include "engine/core/event.h"
#include "engine/localization/localization.h"
#include "game/framework/activate_view.h"
#include "game/framework/controllers.h"
#include "game/framework/views.h"

namespace engine::ui {
class Dropdown;
class Slider;
class Toggle;
}  // namespace engine::ui

namespace Keldara {

namespace Models {
class PlayerHealthModel;
}

namespace Views {

class SettingsView : public ViewBase {
 public:
  engine::ui::Dropdown* languageDropdown = nullptr;
  engine::ui::Toggle* soundsToggle = nullptr;
  engine::ui::Slider* sensitivitySlider = nullptr;
  engine::ui::Dropdown* graphicsDropdown = nullptr;

  engine::Event<> OnClose;
  engine::Event<> OnPrivacyClick;
  engine::Event<> OnRateClick;
  void Close() { OnClose.Invoke(); }
  void PrivacyClick() { OnPrivacyClick.Invoke(); }
  void RateClick() { OnRateClick.Invoke(); }

  // The locale the graphics options were last labelled in (null: never), so that showing
  // the popup again builds them only when the language changed.
  const engine::localization::Locale* graphicsLabelsLocale = nullptr;
};

class SettingsButtonView : public ViewBase {
 public:
  engine::Event<> OnClick;
  void Click() { OnClick.Invoke(); }
};

// Where the settings popup's privacy-policy link leads (set in the scene, on an object
// under the models).
class SettingsLinks : public engine::Component {
 public:
  std::string privacyPolicyLink;
};

class SettingsViewController : public ViewControllerBase<SettingsView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  void FillLanguages();
  void FillGraphics();
  void Close();
  void OpenPrivacyPolicy();
  void Rate();
  void SelectLanguage(int index);
  void SelectGraphics(int index);
  void SetSounds(bool on);
  void SetSensitivity(float value);

  SettingsView* subscribed = nullptr;
  Models::PlayerHealthModel* health = nullptr;
  engine::localization::Localization* localization = nullptr;

  engine::Action<> close{[this] { Close(); }};
  engine::Action<> privacy{[this] { OpenPrivacyPolicy(); }};
  engine::Action<> rate{[this] { Rate(); }};
  engine::Action<const engine::localization::Locale&> localeChanged{
      [this](const engine::localization::Locale&) {
        FillGraphics();
        FillLanguages();
      }};
  engine::Action<int> languageChosen{[this](int i) { SelectLanguage(i); }};
  engine::Action<bool> soundsChanged{[this](bool on) { SetSounds(on); }};
  engine::Action<float> sensitivityChanged{[this](float v) { SetSensitivity(v); }};
  engine::Action<int> graphicsChosen{[this](int i) { SelectGraphics(i); }};
};

// Opens the settings popup on click (unless it is open already).
class SettingsButtonViewController : public ViewControllerBase<SettingsButtonView> {
 protected:
  void Show() override;
  void Hide() override;

 private:
  SettingsButtonView* subscribed = nullptr;
  engine::Action<> click{[this] { Open(); }};
  void Open();
};

// The popup: a dimmed screen and a centred panel with a row per setting.
IView* BuildSettingsView(engine::Scene& scene, engine::GameObject* parent);
// The round button in the top-right corner of the safe area.
IView* BuildSettingsButtonView(engine::Scene& scene, engine::GameObject* parent);

}  // namespace Views

}  // namespace Keldara
