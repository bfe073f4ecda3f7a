// The settings models on their own: language choice, sound, sensitivity, graphics presets,
// and the small text widgets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/graphics.h"
#include "game/shell/hud_texts.h"
#include "shell_fixture.h"

namespace Keldara {
namespace {

using Testing::Environment;

// Exercises the settings models without their popup. A test typically builds the shell, with saved
// records or a made-up device environment where it needs them, then calls a model and reads the
// effect from the service behind it: the display, the audio listener or the localisation.
// BuildShell applies records before anything is created, so a restored value is already in effect
// when the test looks. Tests of static functions, a bare display or a single widget skip that
// build, or do it only once a saved choice matters.
class ShellModels : public Testing::ShellFixture {};

// One start of the game. The selected locale and the recorded code are separate because they can
// differ: a record naming "xx" keeps that code while the game runs in "en". The name becomes part
// of the test's name, so it may hold only letters, digits and underscores.
struct LanguageCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::string record;  // empty: a fresh install
  std::string selected;
  std::string recorded;  // the code the record keeps
};

class LanguageChoice : public Testing::ShellFixture,
                       public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageChoice, PicksTheLocaleAndRemembersThatOneWasChosen) {
  const LanguageCase& c = GetParam();
  std::map<std::string, std::string> records;
  // Without an entry ApplyData is not called at all, which is what a first start looks like to the
  // model.
  if (!c.record.empty()) records["LocalizationModel"] = c.record;
  BuildShell(Environment(c.environment), records);
  EXPECT_EQ(localization.SelectedLocale().code, c.selected);
  const auto* model = holder->localizationModel;
  // True in every case, also when no device language matched and the default stayed.
  EXPECT_TRUE(model->LocaleWasDefined());
  EXPECT_EQ(model->SelectedLocaleCode(), c.recorded);
}

// "de_DE.UTF-8" has to be reduced to "de" to match a locale, and "de:en" is a preference list
// whose first entry wins even though LANG is "C". French has no locale here, so it falls back to
// English, and that fallback is recorded as the choice.
INSTANTIATE_TEST_SUITE_P(
    Devices, LanguageChoice,
    ::testing::Values(LanguageCase{"GermanDevice", {{"LANG", "de_DE.UTF-8"}}, "", "de", "de"},
                      LanguageCase{"GermanPreferredInLanguageList",
                                   {{"LANGUAGE", "de:en"}, {"LANG", "C"}},
                                   "",
                                   "de",
                                   "de"},
                      LanguageCase{
                          "FrenchDeviceKeepsTheDefault", {{"LANG", "fr_FR.UTF-8"}}, "", "en", "en"},
                      LanguageCase{"NoLanguageKeepsTheDefault", {{"LANG", "C"}}, "", "en", "en"},
                      // Once chosen, the device's language no longer counts.
                      LanguageCase{"RememberedChoiceWins",
                                   {{"LANG", "en_GB.UTF-8"}},
                                   R"({"selectedLocaleCode":"de","localeWasDefined":true})",
                                   "de",
                                   "de"},
                      LanguageCase{"RememberedLocaleThatIsGoneKeepsTheDefault",
                                   {{"LANG", "de_DE.UTF-8"}},
                                   R"({"selectedLocaleCode":"xx","localeWasDefined":true})",
                                   "en",
                                   "xx"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellModels, ALaterLanguageChangeIsCopiedIntoTheRecord) {
  BuildShell(Environment({{"LANG", "de_DE"}}));
  // The change goes to the localisation service, not to the model, so the record is right only if
  // the model listens for it. The start picked "de" from the environment, which makes "en" a real
  // change.
  localization.SelectLocale("en");
  EXPECT_EQ(holder->localizationModel->RecordData(),
            R"({"localeWasDefined":true,"selectedLocaleCode":"en"})");
}

TEST_F(ShellModels, SoundSwitchSetsTheListenerVolumeAndAlwaysRaises) {
  BuildShell({}, {{"SoundModel", R"({"isSoundsOn":false})"}});
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0F);  // applied on restore
  int raised = 0;
  auto sub = holder->soundModel->OnSoundOnChanged.Subscribe([&] { ++raised; });
  holder->soundModel->SetIsSoundsOn(false);
  EXPECT_EQ(raised, 1);  // unchanged, still raised
  holder->soundModel->SetIsSoundsOn(true);
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 1.0F);
  EXPECT_EQ(raised, 2);
}

// The limits are put on the model first, then `written` goes through SetSensitivity and `stored`
// is what must come back.
struct SensitivityCase {
  float min;
  float max;
  float written;
  float stored;
};

// Clamping with the lower limit above the upper one is undefined for std::clamp, so the limits
// must be put in order first. With 200 and 20 the range is still [20, 200]: 500 becomes 200, 5
// becomes 20 and 50 stays.
TEST_F(ShellModels, SensitivityIsClampedIntoTheRangeEvenWhenItIsReversed) {
  const SensitivityCase cases[] = {
      {20, 20, 5, 20},     {20, 20, 100, 20},   {20, 20, 1e9F, 20},  // a range of one value
      {20, 200, 55, 55},   {20, 200, 500, 200}, {20, 200, -3, 20},
      {200, 20, 500, 200}, {200, 20, 5, 20},    {200, 20, 50, 50},  // minimum above maximum
  };
  BuildShell();
  Models::ControlsModel* model = holder->controlsModel;
  for (const SensitivityCase& c : cases) {
    // The limits must be set before the value, because the clamping is done against those in force
    // at the write.
    model->minSensitivity = c.min;
    model->maxSensitivity = c.max;
    model->SetSensitivity(c.written);
    EXPECT_FLOAT_EQ(model->Sensitivity(), c.stored)
        << "[" << c.min << ", " << c.max << "] <- " << c.written;
  }
  EXPECT_TRUE(Log().Has(engine::LogLevel::Info, "Set sensivity:55"));
  // NaN compares false with everything, so a clamp alone would let it through, and JSON has no way
  // to write it. The 50 is left from the table's last row.
  model->SetSensitivity(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(model->Sensitivity(), 50);  // refused, the record stays savable
  EXPECT_EQ(model->RecordData(), R"({"sensitivity":50.0})");
}

TEST_F(ShellModels, PresetIndexOutsideTheListSelectsTheFirstPreset) {
  BuildShell();
  Models::QualityModel* model = holder->qualityModel;
  ASSERT_EQ(model->qualityConfigs.size(), 6U);  // the shipped presets
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {1, 1}, {5, 5}, {6, 0}, {40, 0}};
  // With six presets the valid indices are 0 to 5, so -1, 6 and 40 fall back to preset 0. The
  // stored index itself is left as it was read: after 40, SelectedConfig() is the first preset but
  // SelectedConfigIndex() still says 40.
  for (const auto& [stored, expected] : cases) {
    model->ApplyData(R"({"selectedConfigIndex":)" + std::to_string(stored) + "}");
    EXPECT_EQ(model->SelectedConfig(), &model->qualityConfigs[static_cast<std::size_t>(expected)])
        << stored;
    EXPECT_EQ(model->SelectedConfigIndex(), stored);
  }
}

TEST_F(ShellModels, WithoutPresetsNothingIsSelectedOrApplied) {
  // A quality model without presets, as content that lists none would make.
  BuildShell({}, {}, [](engine::Scene& s) {
    // Cleared in the configure step, before the model is created, so no preset is applied at
    // startup either.
    s.Find("Models/QualityModel")->GetComponent<Models::QualityModel>()->qualityConfigs.clear();
  });
  Models::QualityModel* model = holder->qualityModel;
  // Taken after the build; any later change to the display would raise it. The restore, the choice
  // by index and the choice by pointer below must each leave it alone.
  const std::uint64_t revision = display.Revision();
  EXPECT_EQ(model->SelectedConfig(), nullptr);
  EXPECT_EQ(model->EffectiveConfigIndex(), -1);
  model->ApplyData(R"({"selectedConfigIndex":2})");
  model->SelectConfigAt(0);
  const QualityConfig stranger;
  model->SetSelectedConfig(&stranger);
  EXPECT_EQ(display.Revision(), revision);
  EXPECT_TRUE(Log().Has(engine::LogLevel::Warning, "There is no graphics preset 0 (there are 0)"));
}

// The third field is the height in lines, and the width follows from the device's shape: 2400 *
// 720 / 1080 = 1600, and 1920 * 540 / 1080 = 960. A height of zero or less asks for the native
// size.
TEST_F(ShellModels, PresetScreenSizeFollowsTheNativeAspect) {
  const engine::ScreenSize phone{2400, 1080};
  EXPECT_EQ(PresetScreenSize({"", 0, 720, 30}, phone), (engine::ScreenSize{1600, 720}));
  EXPECT_EQ(PresetScreenSize({"", 0, 0, 30}, phone), phone);
  EXPECT_EQ(PresetScreenSize({"", 0, -5, 30}, phone), phone);
  EXPECT_EQ(PresetScreenSize({"", 0, 540, 30}, {1920, 1080}), (engine::ScreenSize{960, 540}));
  // An unknown native height cannot be scaled: native.
  EXPECT_EQ(PresetScreenSize({"", 0, 720, 30}, {2400, 0}), (engine::ScreenSize{2400, 0}));
}

TEST_F(ShellModels, ChoosingAPresetAppliesItOnceAndRaisesOnChanged) {
  BuildShell();
  Models::QualityModel* model = holder->qualityModel;
  // Applied at creation: the stored default index 1 is the second preset, "Low" at 720 lines.
  EXPECT_EQ(display.QualityLevel(), 1);
  EXPECT_EQ(display.TargetFrameRate(), 30);
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{1600, 720}));
  int changed = 0;
  auto sub = model->OnChanged.Subscribe([&] { ++changed; });
  // The preset is recognised by its address in the model's own list, not by its contents, which is
  // why the equal copy further down changes nothing.
  model->SetSelectedConfig(&model->qualityConfigs[0]);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(model->SelectedConfigIndex(), 0);
  EXPECT_EQ(display.QualityLevel(), 0);
  EXPECT_EQ(display.TargetFrameRate(), 30);
  // 2400 * 540 / 1080 = 1200.
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{1200, 540}));
  EXPECT_TRUE(display.FullScreen());
  model->SetSelectedConfig(&model->qualityConfigs[0]);  // already selected
  const QualityConfig copy = model->qualityConfigs[2];  // equal, but not one of the list
  model->SetSelectedConfig(&copy);
  EXPECT_EQ(changed, 1);
  // Index 4 differs from the selected 0; the display and the listener must both hear of it, as
  // with a choice made by hand.
  model->ApplyData(R"({"selectedConfigIndex":4})");  // a restore applies and raises
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(display.QualityLevel(), 4);
  EXPECT_EQ(display.TargetFrameRate(), 60);
  // The native size is the device's, not the size the last preset asked for.
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{2400, 1080}));
}

// Out-of-range requests are pulled to the nearest usable value instead of being refused: each side
// of a size is at least 1, and a quality level stays between 0 and the top one. The four setter
// calls each count as one change, so the notifications and the revision both end at 4.
TEST(Display, KeepsWhatItIsAskedForWithinWhatAScreenCanDo) {
  engine::Display display({0, -3});
  EXPECT_EQ(display.NativeSize(), (engine::ScreenSize{1, 1}));
  int changes = 0;
  auto sub = display.OnChanged().Subscribe([&] { ++changes; });
  display.SetQualityLevel(9);
  EXPECT_EQ(display.QualityLevel(), engine::Display::kQualityLevels - 1);
  display.SetQualityLevel(-2, false);
  EXPECT_EQ(display.QualityLevel(), 0);
  EXPECT_FALSE(display.ExpensiveChangesApplied());
  display.SetTargetFrameRate(0);
  EXPECT_EQ(display.TargetFrameRate(), engine::Display::kPlatformFrameRate);
  display.SetResolution(0, 720, false);
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{1, 720}));
  EXPECT_FALSE(display.FullScreen());
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(display.Revision(), 4U);
}

TEST_F(ShellModels, TerrainDetailFollowsTheQualityLevel) {
  engine::TerrainDetail detail;
  // DetailOf reports through its result whether the level has an entry; 6 and -1 have none, while
  // 5 is the last preset's level.
  ASSERT_TRUE(TerrainQualitySettings::DetailOf(3, detail));
  EXPECT_FLOAT_EQ(detail.treeDistance, 800);
  EXPECT_EQ(detail.fullDetailTreeCount, 30);
  EXPECT_FALSE(TerrainQualitySettings::DetailOf(6, detail));
  EXPECT_FALSE(TerrainQualitySettings::DetailOf(-1, detail));
  // The saved choice of the last preset, quality level 5, applies before the terrain starts.
  BuildShell({}, {{"QualityModel", R"({"selectedConfigIndex":5})"}});
  ASSERT_EQ(display.QualityLevel(), 5);
  // The terrain settings are read from the display on the first tick, so the saved quality level
  // has to be in place by then.
  engine.Tick(1.0 / 60);  // it works when it starts
  EXPECT_TRUE(Log().Has(engine::LogLevel::Info, "updating terrain quality"));
  EXPECT_FLOAT_EQ(display.Terrain().treeDistance, 2000);
  EXPECT_FLOAT_EQ(display.Terrain().basemapDistance, 1000);
}

TEST_F(ShellModels, FrameRateTextSurvivesAFrameWithoutDuration) {
  EXPECT_EQ(Views::ShowFPS::FramesPerSecond(0.0F), 0);
  EXPECT_EQ(Views::ShowFPS::FramesPerSecond(-1.0F), 0);
  EXPECT_EQ(Views::ShowFPS::FramesPerSecond(0.25F), 4);
  // 1 / 1e-12 is 1e12, far beyond an int, so the cap must come before the conversion.
  EXPECT_EQ(Views::ShowFPS::FramesPerSecond(1e-12F), 100000);  // capped, no overflow
  engine::GameObject* o = scene->CreateObject("Fps");
  auto* text = o->AddComponent<engine::ui::Text>();
  auto* fps = o->AddComponent<Views::ShowFPS>();
  fps->fpsText = text;
  fps->timer = -1;   // due at once
  engine.Tick(0.0);  // a frame without duration says nothing: no text, still due
  EXPECT_EQ(text->Value(), "");
  EXPECT_EQ(fps->timer, -1);
  engine.Tick(0.25);
  EXPECT_EQ(text->Value(), "FPS: 4");
  // The tick lengths are exact binary fractions, so no rounding blurs the timer. 0.5 s after the
  // refresh the text stays; with 0.625 more, 1.125 s have passed and it is renewed. 1 / 0.625 =
  // 1.6 is shown as 1, cut off and not rounded.
  engine.Tick(0.5);  // within the refresh interval: unchanged
  EXPECT_EQ(text->Value(), "FPS: 4");
  engine.Tick(0.625);
  EXPECT_EQ(text->Value(), "FPS: 1");
}

TEST_F(ShellModels, MainMenuRequestsCarryTheTab) {
  BuildShell();
  Models::MainMenuViewModel* model = holder->mainMenuViewModel;
  std::vector<MainMenuTabs> seen;
  int hides = 0;
  // The listener reads the tab inside the callback, so Show must store it before raising OnShow;
  // the other order would record the previous tab.
  auto show = model->OnShow.Subscribe([&] { seen.push_back(model->StartTab()); });
  auto hide = model->OnHide.Subscribe([&] { ++hides; });
  model->Show(MainMenuTabs::Loot);
  model->Show(MainMenuTabs::Craft);
  model->Hide();
  EXPECT_EQ(seen, (std::vector<MainMenuTabs>{MainMenuTabs::Loot, MainMenuTabs::Craft}));
  EXPECT_EQ(hides, 1);
}

}  // namespace
}  // namespace Keldara
