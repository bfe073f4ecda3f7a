#pragma once
// A main scene built in code with what the shell needs: the localisation of the game's
// content, the audio system, the display, tweens, a web browser whose opener is recorded
// instead of started, the standard canvas and a views system with the shell's views.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../game_fixture.h"
#include "engine/audio/audio_system.h"
#include "engine/localization/localization.h"
#include "engine/services/display.h"
#include "engine/services/web.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/pointer.h"
#include "engine/ui/widget_click.h"
#include "game/framework/main_menu_model.h"
#include "game/framework/views_system.h"
#include "game/shell/controls_model.h"
#include "game/shell/localization_model.h"
#include "game/shell/messages.h"
#include "game/shell/quality.h"
#include "game/shell/settings.h"
#include "game/shell/shell_types.h"
#include "game/shell/sound.h"
#include "game/survival/vital_stats.h"

namespace Keldara::Testing {

// Records the programs it is asked to start.
class RecordingStarter : public engine::ProgramStarter {
 public:
  bool Start(const std::vector<std::string>& argv, std::string& /*error*/) override {
    started.push_back(argv);
    return true;
  }
  std::vector<std::vector<std::string>> started;
};

// An environment holding only the given variables.
inline engine::localization::EnvironmentReader Environment(
    std::map<std::string, std::string> variables) {
  return [vars = std::move(variables)](const char* name) -> const char* {
    const auto it = vars.find(name);
    return it == vars.end() ? nullptr : it->second.c_str();
  };
}

inline std::vector<QualityConfig> ThreePresets() {
  return {{"Key_Quality_Low", 1, 720, 30},
          {"Key_Quality_Medium", 2, 0, 60},
          {"Key_Quality_High", 3, 1080, 60}};
}

inline engine::audio::ClipLibrary GameClips() {
  std::vector<std::string> errors;
  return engine::audio::ClipLibrary::Load(KELDARA_SOURCE_DIR "/content/audio/clips.json", errors);
}

class ShellFixture : public GameFixture {
 public:
  ~ShellFixture() override {
    // The scenes go first: their components still reach the services on the way out.
    for (engine::Scene* s : {engine.ActiveScene(), &engine.PersistentScene()}) {
      for (engine::GameObject* root : s->Roots()) s->DestroyImmediate(root);
    }
  }

 protected:
  explicit ShellFixture(std::string localizationDir = KELDARA_SOURCE_DIR "/content/localization")
      : localization(engine.GetLog(), std::move(localizationDir)),
        audio(engine, GameClips()),
        display(engine::ScreenSize{2400, 1080}),
        tweens(engine),
        browser(engine.GetLog(), starter) {
    auto& services = engine.GetServices();
    services.Add<engine::localization::Localization>(localization);
    services.Add<engine::audio::AudioSystem>(audio);
    services.Add<engine::Display>(display);
    services.Add<engine::WebBrowser>(browser);
    RegisterShellViews(registry);
    services.Add<const ViewsRegistry>(registry);
    canvas = &engine::ui::BuildStandardCanvas(*scene);
  }

  // A model set up by `configure` before it is created (as content and saves would).
  template <typename T>
  T* AddConfiguredModel(const char* name, const std::function<void(T&)>& configure) {
    engine::GameObject* o = scene->CreateObject(name, &holder->Object());
    o->SetActive(false);
    T* model = o->AddComponent<T>();
    configure(*model);
    o->SetActive(true);
    return model;
  }

  // The shell's models with the given device environment and saved records (by type).
  void AddShellModels(engine::localization::EnvironmentReader env = Environment({}),
                      std::map<std::string, std::string> records = {}) {
    auto apply = [&](engine::SavedComponent& c, const char* key) {
      if (const auto it = records.find(key); it != records.end()) c.ApplyData(it->second);
    };
    holder->playerHealthModel = AddModel<Models::PlayerHealthModel>("PlayerHealthModel");
    holder->localizationModel = AddConfiguredModel<Models::LocalizationModel>(
        "LocalizationModel", [&](Models::LocalizationModel& m) {
          m.environment = env;
          apply(m, "LocalizationModel");
        });
    holder->soundModel = AddConfiguredModel<Models::SoundModel>(
        "SoundModel", [&](Models::SoundModel& m) { apply(m, "SoundModel"); });
    holder->controlsModel =
        AddConfiguredModel<Models::ControlsModel>("ControllsModel", [&](Models::ControlsModel& m) {
          m.minSensitivity = 20;
          m.maxSensitivity = 200;
          apply(m, "ControllsModel");
        });
    holder->qualityModel =
        AddConfiguredModel<Models::QualityModel>("QualityModel", [&](Models::QualityModel& m) {
          m.qualityConfigs = ThreePresets();
          apply(m, "QualityModel");
        });
    holder->generalSoundsModel = AddConfiguredModel<Models::GeneralSoundsModel>(
        "GeneralSoundsModel",
        [](Models::GeneralSoundsModel& m) { m.sounds.buttonClick = "buttonClick"; });
    holder->messageViewModel = AddModel<Models::MessageViewModel>("MessageViewModel");
    holder->mainMenuViewModel = AddModel<Models::MainMenuViewModel>("MainMenuViewModel");
    AddConfiguredModel<Views::SettingsLinks>("SettingsLinks", [](Views::SettingsLinks& l) {
      l.privacyPolicyLink = "https://example.com/privacy";
    });
  }

  // The records of the four saved settings, by type.
  std::map<std::string, std::string> SettingsRecords() const {
    return {{"LocalizationModel", holder->localizationModel->RecordData()},
            {"SoundModel", holder->soundModel->RecordData()},
            {"ControllsModel", holder->controlsModel->RecordData()},
            {"QualityModel", holder->qualityModel->RecordData()}};
  }

  void AddViewsSystem() {
    engine::GameObject* o = scene->CreateObject("Views");
    o->SetActive(false);
    views = o->AddComponent<ViewsSystem>();
    views->viewsPoolTransform = canvas->Pool();
    for (int id = 1; id <= 6; ++id) {
      views->layers.Set(static_cast<LayerID>(id),
                        canvas->Layer(static_cast<engine::ui::LayerID>(id)));
    }
    ViewsProvider::ProviderDictionary templates;
    for (ViewID id :
         {ViewID::Settings, ViewID::SettingsButton, ViewID::Message, ViewID::QuestionPopup}) {
      templates.Set(id, engine::EnumName(id));
    }
    views->viewsProvider = ViewsProvider(templates);
    o->SetActive(true);
  }

  IView* Shown(ViewConfigID id) const {
    const auto it = views->ActiveViews().find(id);
    return it == views->ActiveViews().end() || it->second.empty() ? nullptr : it->second.back();
  }

  // Clicks a widget of the last shown view of `id`; fails the test with the reason.
  void Click(ViewConfigID id, std::string_view path) {
    IView* view = Shown(id);
    ASSERT_NE(view, nullptr) << engine::EnumName(id) << " is not shown";
    const engine::ui::ClickResult result = engine::ui::ClickWidget(view->ViewObject(), path);
    ASSERT_TRUE(result.clicked) << result.error;
  }

  // Presses and releases the pointer on the middle of a widget (sliders take presses, not
  // clicks).
  void PressAt(ViewConfigID id, std::string_view path) {
    engine::GameObject* o = Shown(id)->ViewObject().Find(path);
    ASSERT_NE(o, nullptr) << path;
    canvas->Layout();
    const glm::vec2 point = o->GetComponent<engine::ui::RectTransform>()->VisibleRect().Center();
    auto* input = canvas->Object().GetComponent<engine::ui::PointerInput>();
    input->Press(engine::ui::PointerInput::kScripted, point);
    input->Release(engine::ui::PointerInput::kScripted, point);
  }

  engine::ui::Text& TextAt(ViewConfigID id, std::string_view path) const {
    engine::GameObject* o = Shown(id)->ViewObject().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<engine::ui::Text>();
  }

  engine::localization::Localization localization;
  engine::audio::AudioSystem audio;
  engine::Display display;
  engine::tween::Tweens tweens;
  RecordingStarter starter;
  engine::WebBrowser browser;
  ViewsRegistry registry;
  engine::ui::Canvas* canvas = nullptr;
  ViewsSystem* views = nullptr;
};

}  // namespace Keldara::Testing
