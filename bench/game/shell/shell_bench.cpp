// Showing and hiding pooled views: after the first show of a class, a show-hide cycle takes
// its view and controller from the pools and should allocate nothing. Every allocation of
// the program is counted (bench/support/allocations.cpp replaces the global operator new) and the
// count of one cycle is reported as "allocations".

#include <benchmark/benchmark.h>

#include "bench/support/allocations.h"

#include <cstdlib>
#include <new>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/localization/localization.h"
#include "engine/services/display.h"
#include "engine/services/web.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/shell/controls_model.h"
#include "game/shell/localization_model.h"
#include "game/shell/messages.h"
#include "game/shell/quality.h"
#include "game/shell/question_popup.h"
#include "game/shell/shell_types.h"
#include "game/shell/sound.h"
#include "game/survival/vital_stats.h"

namespace Keldara {
namespace {

// Reports success without launching anything and leaves the error string alone, so the browser
// service has a starter it can call while a benchmark run opens no program.
class NoPrograms : public engine::ProgramStarter {
 public:
  bool Start(const std::vector<std::string>&, std::string&) override { return true; }
};

// The shell's views on the standard canvas, with the services they use.
class ShellScene {
 public:
  ShellScene()
      : localization(engine.GetLog(), KELDARA_SOURCE_DIR "/content/localization"),
        audio(engine, LoadClips()),
        tweens(engine),
        browser(engine.GetLog(), starter) {
    engine.GetLog().SetEcho(false);
    auto& services = engine.GetServices();
    services.Add<engine::localization::Localization>(localization);
    services.Add<engine::audio::AudioSystem>(audio);
    services.Add<engine::Display>(display);
    services.Add<engine::WebBrowser>(browser);
    // Services.Add takes references, so the registry is a member that lives as long as the engine
    // does in this scene; it is filled first and then offered as const.
    RegisterShellViews(registry);
    services.Add<const ViewsRegistry>(registry);
    engine.RegisterScene(1, "Main", [](engine::Scene&) {});
    engine::Scene& scene = engine.LoadScene(1);
    auto* holder = scene.CreateObject("Models")->AddComponent<ModelsHolder>();
    auto add = [&](const char* name) { return scene.CreateObject(name, &holder->Object()); };
    holder->playerHealthModel = add("Health")->AddComponent<Models::PlayerHealthModel>();
    holder->localizationModel = add("Localization")->AddComponent<Models::LocalizationModel>();
    holder->soundModel = add("Sound")->AddComponent<Models::SoundModel>();
    holder->controlsModel = add("Controlls")->AddComponent<Models::ControlsModel>();
    engine::GameObject* quality = add("Quality");
    // Kept inactive while the component is added and given its configs, then activated, so that
    // the model never becomes active with an empty list.
    quality->SetActive(false);
    holder->qualityModel = quality->AddComponent<Models::QualityModel>();
    holder->qualityModel->qualityConfigs = {{"Key_Quality_Low", 1, 720, 30},
                                            {"Key_Quality_High", 3, 0, 60}};
    quality->SetActive(true);
    holder->generalSoundsModel = add("Sounds")->AddComponent<Models::GeneralSoundsModel>();
    holder->messageViewModel = add("Messages")->AddComponent<Models::MessageViewModel>();

    engine::ui::Canvas& canvas = engine::ui::BuildStandardCanvas(scene);
    engine::GameObject* o = scene.CreateObject("Views");
    // Inactive for the same reason: the pool transform, the layers and the provider must all be
    // set before the views system wakes up at the end of this constructor.
    o->SetActive(false);
    views = o->AddComponent<ViewsSystem>();
    views->viewsPoolTransform = canvas.Pool();
    // Both enums are cast from the same number, so views layer 3 is canvas layer 3. The two must
    // keep matching values for 1 to 6.
    for (int id = 1; id <= 6; ++id) {
      views->layers.Set(static_cast<LayerID>(id),
                        canvas.Layer(static_cast<engine::ui::LayerID>(id)));
    }
    ViewsProvider::ProviderDictionary templates;
    // Each template is named after its own ViewID. A benchmark for a further view needs its id in
    // this list.
    for (ViewID id :
         {ViewID::Settings, ViewID::SettingsButton, ViewID::Message, ViewID::QuestionPopup}) {
      templates.Set(id, engine::EnumName(id));
    }
    views->viewsProvider = ViewsProvider(templates);
    o->SetActive(true);
  }

  // The body runs before the members are destroyed, so the scene objects go while the services
  // their components use still exist.
  ~ShellScene() {
    for (engine::Scene* s : {engine.ActiveScene(), &engine.PersistentScene()}) {
      for (engine::GameObject* root : s->Roots()) s->DestroyImmediate(root);
    }
  }

  // Static because it runs in the initializer list, before the object is complete.
  static engine::audio::ClipLibrary LoadClips() {
    std::vector<std::string> errors;
    return engine::audio::ClipLibrary::Load(KELDARA_SOURCE_DIR "/content/audio/clips.json", errors);
  }

  // Members are built in this order and destroyed in reverse. The engine comes first because
  // localization, audio, tweens and browser take it or its log, and starter must stand before
  // browser.
  engine::Engine engine;
  engine::localization::Localization localization;
  engine::audio::AudioSystem audio;
  engine::Display display{engine::ScreenSize{2400, 1080}};
  engine::tween::Tweens tweens;
  NoPrograms starter;
  engine::WebBrowser browser;
  ViewsRegistry registry;
  ViewsSystem* views = nullptr;
};

void ShowHide(benchmark::State& state, ViewConfigID id, const ViewData& data) {
  ShellScene shell;
  // The first show builds the view and its controller; it shows that the count is live.
  const std::size_t start = bench::Allocations();
  shell.views->Hide(shell.views->Show(id, nullptr, data));
  const std::size_t first = bench::Allocations() - start;
  // A second cycle outside the count, so that whatever is made only on the first reuse of a pooled
  // view does not show up in the average.
  shell.views->Hide(shell.views->Show(id, nullptr, data));
  std::size_t counted = 0;
  std::size_t cycles = 0;
  for (auto _ : state) {
    const std::size_t before = bench::Allocations();
    IView* view = shell.views->Show(id, nullptr, data);
    shell.views->Hide(view);
    // Only the show and hide lie between the two readings, so allocations of the loop itself stay
    // out of the sum.
    counted += bench::Allocations() - before;
    ++cycles;
    benchmark::DoNotOptimize(view);
  }
  state.counters["first_show"] = benchmark::Counter(static_cast<double>(first));
  // An average in floating point, so rare allocations remain visible: 5 allocations over 1000
  // cycles report 0.005, not 0.
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(cycles));
  // The log belongs to this scene, so an error from its setup or from any cycle turns the result
  // into a failure.
  if (shell.engine.GetLog().Count(engine::LogLevel::Error) != 0) {
    state.SkipWithError(shell.engine.GetLog().Entries().back().text.c_str());
  }
}

void BM_ShowHideMessage(benchmark::State& state) {
  ShowHide(state, ViewConfigID::Message, nullptr);
}
void BM_ShowHideSettingsButton(benchmark::State& state) {
  ShowHide(state, ViewConfigID::SettingsButton, nullptr);
}
void BM_ShowHideSettings(benchmark::State& state) {
  ShowHide(state, ViewConfigID::Settings, nullptr);
}
void BM_ShowHideQuestionPopup(benchmark::State& state) {
  // Built once before the loop and shared by each show, so its own allocation is not counted in a
  // cycle.
  const ViewData data = std::make_shared<Views::QuestionPopupViewControllerData>(
      "Increase the maximum carry weight for some coins?", "Yes", "No", [] {}, [] {});
  ShowHide(state, ViewConfigID::QuestionPopup, data);
}

// What every controller pays to reach a model: the current engine's registry among its
// services, then the field.
void BM_ModelLookup(benchmark::State& state) {
  ShellScene shell;
  const std::size_t before = bench::Allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ModelsHolder::Get(&ModelsHolder::soundModel));
  }
  // The total of the whole run, not an average as in ShowHide: a single allocation reads as 1
  // however many lookups were made.
  state.counters["allocations"] =
      benchmark::Counter(static_cast<double>(bench::Allocations() - before));
  // A lookup that finds nothing would time the wrong path, so a null model voids the result.
  if (!ModelsHolder::Get(&ModelsHolder::soundModel)) state.SkipWithError("no sound model");
}

BENCHMARK(BM_ShowHideMessage);
BENCHMARK(BM_ShowHideSettingsButton);
BENCHMARK(BM_ShowHideSettings);
BENCHMARK(BM_ShowHideQuestionPopup);
BENCHMARK(BM_ModelLookup);

}  // namespace
}  // namespace Keldara
