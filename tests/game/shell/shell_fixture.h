#pragma once
// The shell's shipped scene parts (the framework's registry, canvas and views system, the
// survival models, the shell's models and controllers) with the modules they are made of:
// the game's localisation, audio, tweens and view templates. The device is a 2400 x 1080
// phone, and the web browser's opener is recorded instead of started.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../game_fixture.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_system.h"
#include "engine/localization/localization.h"
#include "engine/localization/localization_module.h"
#include "engine/save/saved_component.h"
#include "engine/services/display.h"
#include "engine/services/web.h"
#include "engine/tween/tween_module.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/pointer.h"
#include "engine/ui/ui_module.h"
#include "engine/ui/widget_click.h"
#include "game/framework/framework_module.h"
#include "game/framework/main_menu_model.h"
#include "game/framework/views_system.h"
#include "game/shell/controls_model.h"
#include "game/shell/localization_model.h"
#include "game/shell/messages.h"
#include "game/shell/quality.h"
#include "game/shell/settings.h"
#include "game/shell/shell_module.h"
#include "game/shell/shell_types.h"
#include "game/shell/sound.h"
#include "game/survival/survival_module.h"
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

inline std::vector<engine::Module> ShellModules() {
  return {engine::tween::TweenModule(),
          engine::ui::UiModule(),
          engine::localization::LocalizationModule(),
          engine::audio::AudioModule(),
          FrameworkModule(),
          SurvivalModule(),
          ShellModule()};
}

class ShellFixture : public ContentFixture {
 public:
  ~ShellFixture() override { DestroyScenes(); }  // while the display and browser still live

 protected:
  // `localizationDir`: the locales and string tables, when not the game's own.
  explicit ShellFixture(const std::string& localizationDir = {})
      : ContentFixture(ShellModules()),
        display(engine::ScreenSize{2400, 1080}),
        browser(engine.GetLog(), starter),
        localization(LocalizationFrom(localizationDir)),
        audio(*engine.GetServices().Find<engine::audio::AudioSystem>()),
        tweens(*engine.GetServices().Find<engine::tween::Tweens>()) {
    engine.GetServices().Add<engine::Display>(display);
    engine.GetServices().Add<engine::WebBrowser>(browser);
  }

  // Builds the parts. Before anything is created, the localisation model reads `env` as the
  // device's environment and each saved component its record from `records` (by its key or
  // else its type name, as the save system finds them); `configure` then sets what a test needs
  // otherwise. The main scene's player is not the shell's: an empty object stands in for it.
  void BuildShell(engine::localization::EnvironmentReader env = Environment({}),
                  const std::map<std::string, std::string>& records = {},
                  const std::function<void(engine::Scene&)>& configure = {}) {
    BuildParts(
        {"framework.json", "survival.json", "shell.json"},
        [&](engine::Scene& s) {
          s.Find("Models/LocalizationModel")
              ->GetComponent<Models::LocalizationModel>()
              ->environment = env;
          for (engine::SavedComponent* saved : s.FindComponents<engine::SavedComponent>(true)) {
            const engine::ComponentType* type = types.TypeOf(*saved);
            const std::string key = !saved->Key().empty() ? saved->Key()
                                    : type                ? type->Name()
                                                          : std::string();
            if (const auto it = records.find(key); it != records.end())
              saved->ApplyData(it->second);
          }
          if (configure) configure(s);
        },
        [](engine::Scene& s) { s.CreateObject("Player"); });
    canvas = scene->Find("Canvas")->GetComponent<engine::ui::Canvas>();
    views = scene->Find("Views")->GetComponent<ViewsSystem>();
  }

  // The records of the four saved settings, by type.
  std::map<std::string, std::string> SettingsRecords() const {
    return {{"LocalizationModel", holder->localizationModel->RecordData()},
            {"SoundModel", holder->soundModel->RecordData()},
            {"ControllsModel", holder->controlsModel->RecordData()},
            {"QualityModel", holder->qualityModel->RecordData()}};
  }

  // A shipped controller, off until a test switches it on (there is no controllers system).
  engine::GameObject* Controller(const std::string& name) const {
    return scene->Find("Controllers/" + name);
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

 private:
  engine::localization::Localization& LocalizationFrom(const std::string& dir) {
    auto& services = engine.GetServices();
    if (!dir.empty()) {
      otherLocalization_ =
          std::make_unique<engine::localization::Localization>(engine.GetLog(), dir);
      services.Add<engine::localization::Localization>(*otherLocalization_);
    }
    return *services.Find<engine::localization::Localization>();
  }

  std::unique_ptr<engine::localization::Localization> otherLocalization_;

 protected:
  engine::Display display;
  RecordingStarter starter;
  engine::WebBrowser browser;
  engine::localization::Localization& localization;
  engine::audio::AudioSystem& audio;
  engine::tween::Tweens& tweens;
  engine::ui::Canvas* canvas = nullptr;
  ViewsSystem* views = nullptr;
};

}  // namespace Keldara::Testing
