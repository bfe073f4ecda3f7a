// The settings popup and its button, driven by real clicks through the canvas.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/audio/audio_source.h"
#include "engine/ui/controls.h"
#include "game/shell/buttons.h"
#include "shell_fixture.h"

namespace Keldara {
namespace {

using Testing::Environment;

// Works the settings popup as a player would, by clicking widgets found by their path, and then
// checks what lies behind them. A click changes a model, the model changes a service such as the
// display or the localisation, and both the service and the saved record are compared. The popup
// also holds a pause while it is open, so the time scale shows whether it let go. The shell is
// built with an English device, so a switch to German is a visible change. A second fixture
// replaces the game's locales with a small file of its own.
class SettingsPopup : public Testing::ShellFixture {
 protected:
  SettingsPopup() { BuildShell(Environment({{"LANG", "en_US.UTF-8"}})); }

  // The button's view must already be shown. A failed ASSERT leaves only this helper, so the
  // calling test runs on.
  void OpenWithTheButton() {
    ASSERT_NE(Shown(ViewConfigID::SettingsButton), nullptr);
    Click(ViewConfigID::SettingsButton, "Button");
    ASSERT_TRUE(views->IsShow(ViewConfigID::Settings));
  }

  // Dereferences the cast, so the popup must be shown. The reference is good only while that view
  // lives.
  Views::SettingsView& Popup() {
    return *dynamic_cast<Views::SettingsView*>(Shown(ViewConfigID::Settings));
  }

  // Every non-empty text under the shown views of these configurations.
  std::vector<std::string> ShownTexts(std::initializer_list<ViewConfigID> ids) const {
    std::vector<std::string> out;
    // A named std::function, since the lambda has to call itself. An inactive object ends the walk
    // for its whole subtree, so hidden children add no text.
    std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
      if (!o.ActiveInHierarchy()) return;
      if (auto* text = o.GetComponent<engine::ui::Text>(); text && !text->Value().empty())
        out.push_back(text->Value());
      for (engine::GameObject* child : o.Children()) walk(*child);
    };
    // Shown gives null for a view that is not up, so every id passed must be on show.
    for (ViewConfigID id : ids) walk(Shown(id)->ViewObject());
    return out;
  }
};

TEST_F(SettingsPopup, TheButtonShowsWhileItsControllerIsEnabledAndOpensThePopupPaused) {
  engine::GameObject* o = Controller("ActivateSettingsButton");
  o->SetActive(true);
  IView* button = Shown(ViewConfigID::SettingsButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->ViewObject().Parent(), canvas->Layer(engine::ui::LayerID::ButtonsSafeArea));
  OpenWithTheButton();
  EXPECT_EQ(engine.TimeScale(), 0.0F);
  EXPECT_EQ(Shown(ViewConfigID::Settings)->ViewObject().Parent(),
            canvas->Layer(engine::ui::LayerID::Popup));
  // The popup's blocker lies over the button; a click that reaches the button all the same
  // (the view's own event) opens no second popup.
  EXPECT_FALSE(
      engine::ui::ClickWidget(Shown(ViewConfigID::SettingsButton)->ViewObject(), "Button").clicked);
  // Calls the view directly, past the blocker and the button widget. The popup must therefore
  // guard against a second showing by itself.
  dynamic_cast<Views::SettingsButtonView*>(Shown(ViewConfigID::SettingsButton))->Click();
  EXPECT_EQ(views->ActiveViews().at(ViewConfigID::Settings).size(), 1U);
  Click(ViewConfigID::Settings, "Panel/CloseButton");
  EXPECT_FALSE(views->IsShow(ViewConfigID::Settings));
  EXPECT_EQ(engine.TimeScale(), 1.0F);
  // The two clicks that went through played the general click sound, on the player.
  auto* source = holder->playerGO->GetComponent<engine::audio::AudioSource>();
  ASSERT_NE(source, nullptr);
  // One for opening and one for closing; the blocked click and the direct call to the view add
  // none.
  EXPECT_EQ(source->OneShotCount(), 2U);
  o->SetActive(false);
  EXPECT_FALSE(views->IsShow(ViewConfigID::SettingsButton));
}

TEST_F(SettingsPopup, PrivacyIsOpenedOnceAfterSeveralOpenAndCloseCycles) {
  views->Show(ViewConfigID::SettingsButton);
  for (int i = 0; i < 3; ++i) {
    OpenWithTheButton();
    Click(ViewConfigID::Settings, "Panel/CloseButton");
  }
  OpenWithTheButton();
  Click(ViewConfigID::Settings, "Panel/PrivacyButton");
  // The list is compared whole. If each of the four openings left a listener behind, one click
  // would start the opener four times.
  EXPECT_EQ(starter.started, (std::vector<std::vector<std::string>>{
                                 {"xdg-open", "https://example.com/keldara/privacy-policy"}}));
  // A count above zero would mean that a closed copy was left over from the cycles.
  EXPECT_EQ(views->PooledViews("SettingsView"), 0U);
  EXPECT_EQ(views->PooledControllers("SettingsViewController"), 0U);
}

TEST_F(SettingsPopup, ABadPrivacyLinkIsRefusedAndNamed) {
  // Changed before the popup is shown, so the test holds whether the link is read at showing or at
  // the click.
  holder->Object().GetComponentInChildren<Views::SettingsLinks>(true)->privacyPolicyLink =
      "http://example.com/privacy";
  views->Show(ViewConfigID::Settings);
  Click(ViewConfigID::Settings, "Panel/PrivacyButton");
  EXPECT_TRUE(starter.started.empty());
  EXPECT_TRUE(Log().Has(engine::LogLevel::Error,
                        "The web address \"http://example.com/privacy\" was not opened: it is not "
                        "an https:// address"));
}

TEST_F(SettingsPopup, ChangesLanguageSoundSensitivityAndGraphicsAndTheRecordsRoundTrip) {
  views->Show(ViewConfigID::Settings);
  Views::SettingsView& popup = Popup();
  EXPECT_EQ(popup.languageDropdown->Options(), (std::vector<std::string>{"English", "Deutsch"}));
  EXPECT_EQ(popup.graphicsDropdown->Options(),
            (std::vector<std::string>{"Very low", "Low", "Medium", "High", "Very high", "Ultra"}));
  EXPECT_EQ(popup.graphicsDropdown->Value(), 1);
  EXPECT_TRUE(popup.soundsToggle->IsOn());
  EXPECT_FLOAT_EQ(popup.sensitivitySlider->Value(), 100);

  Click(ViewConfigID::Settings, "Panel/LanguageDropdown");
  // The first click opens the list and this one takes a row by its index: Item 1 is "Deutsch", the
  // second option.
  Click(ViewConfigID::Settings, "Panel/LanguageDropdown/Dropdown List/Item 1");
  EXPECT_EQ(localization.SelectedLocale().code, "de");
  Click(ViewConfigID::Settings, "Panel/SoundsToggle");
  EXPECT_FALSE(holder->soundModel->IsSoundsOn());
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0F);
  PressAt(ViewConfigID::Settings, "Panel/SensitivitySlider");  // the middle of [20, 200]
  // The press lands on the slider's centre: (20 + 200) / 2 = 110.
  EXPECT_FLOAT_EQ(holder->controlsModel->Sensitivity(), 110);
  Click(ViewConfigID::Settings, "Panel/GraphicsDropdown");
  Click(ViewConfigID::Settings, "Panel/GraphicsDropdown/Dropdown List/Item 0");
  // Row 0 is the preset of 540 lines: 2400 * 540 / 1080 = 1200.
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{1200, 540}));
  EXPECT_EQ(popup.graphicsDropdown->Options(),
            (std::vector<std::string>{"Sehr niedrig", "Niedrig", "Mittel", "Hoch", "Sehr hoch",
                                      "Maximal"}));  // relabelled in German
  Click(ViewConfigID::Settings, "Panel/CloseButton");

  // Copied out now, because the models that hold the records go away with the scene.
  const auto records = SettingsRecords();
  EXPECT_EQ(records.at("LocalizationModel"),
            R"({"localeWasDefined":true,"selectedLocaleCode":"de"})");
  EXPECT_EQ(records.at("SoundModel"), R"({"isSoundsOn":false})");
  EXPECT_EQ(records.at("ControllsModel"), R"({"sensitivity":110.0})");
  EXPECT_EQ(records.at("QualityModel"), R"({"selectedConfigIndex":0})");

  // A new start: a fresh scene whose models read the records before they are created.
  DestroyScenes();
  // These services outlive the scene. Without putting them back, the values from the first half
  // would still be there and the checks below would pass with nothing restored.
  localization.SelectLocale("en");
  audio.SetListenerVolume(1);
  display.SetResolution(2400, 1080, true);
  // The device says English while the record says German, so German can only come from the record.
  BuildShell(Environment({{"LANG", "en_US.UTF-8"}}), records);
  EXPECT_EQ(localization.SelectedLocale().code, "de");
  EXPECT_FLOAT_EQ(audio.ListenerVolume(), 0.0F);
  EXPECT_FLOAT_EQ(holder->controlsModel->Sensitivity(), 110);
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{1200, 540}));
  // Reading the records and writing them again must give the same text, or they would drift from
  // start to start.
  EXPECT_EQ(SettingsRecords(), records);
}

TEST_F(SettingsPopup, ALocaleSwitchRenamesEveryShownText) {
  views->Show(ViewConfigID::SettingsButton);
  views->Show(ViewConfigID::Settings);
  std::set<std::string> english;
  // Takes every entry of the table, not just the popup's, so a German text spelled like any
  // English one would fail the later check too.
  for (const auto& [key, text] : localization.Table("UI Table", "en").AllEntries()) {
    english.insert(text);
  }
  const auto before = ShownTexts({ViewConfigID::Settings, ViewConfigID::SettingsButton});
  // Guards the loop after the switch: if few or no English texts were shown to begin with, finding
  // none left would prove nothing.
  EXPECT_GE(std::count_if(before.begin(), before.end(),
                          [&](const std::string& t) { return english.count(t) != 0; }),
            9);  // the title, four labels, two buttons, a preset and the button's label
  // The views stay open, so their texts have to be renewed in place and not by showing them again.
  ASSERT_TRUE(localization.SelectLocale("de"));
  for (const std::string& text :
       ShownTexts({ViewConfigID::Settings, ViewConfigID::SettingsButton})) {
    EXPECT_EQ(english.count(text), 0U) << "still in English: " << text;
  }
  EXPECT_EQ(TextAt(ViewConfigID::Settings, "Panel/Title").Value(), "Einstellungen");
  EXPECT_EQ(TextAt(ViewConfigID::Settings, "Panel/PrivacyButton").Value(), "Datenschutzerklärung");
  EXPECT_EQ(TextAt(ViewConfigID::Settings, "Panel/LanguageDropdown/Label").Value(), "Deutsch");
  EXPECT_EQ(TextAt(ViewConfigID::Settings, "Panel/GraphicsDropdown/Label").Value(), "Niedrig");
  EXPECT_EQ(TextAt(ViewConfigID::SettingsButton, "Button").Value(), "Einstellungen");
}

// The popup lets go of its own pause only: stopping the game for the dead player is the
// death screen's request, so closing settings never leaves the game frozen.
TEST_F(SettingsPopup, DeathClosesThePopupAndReleasesOnlyItsOwnPause) {
  views->Show(ViewConfigID::Settings);
  EXPECT_EQ(engine.TimeScale(), 0.0F);
  // Two owners now hold the pause, and time stands still as long as either does.
  engine.HoldPause(engine::PauseOwner::Death);
  holder->playerHealthModel->SetHealth(0);
  EXPECT_FALSE(views->IsShow(ViewConfigID::Settings));
  EXPECT_FALSE(engine.Pauses().IsHeld(engine::PauseOwner::Settings));
  EXPECT_EQ(engine.TimeScale(), 0.0F);  // the death screen's request still holds
  engine.ReleasePause(engine::PauseOwner::Death);
  EXPECT_EQ(engine.TimeScale(), 1.0F);
  // Health is raised before the popup opens again, so the popup is not shown for a dead player.
  holder->playerHealthModel->SetHealth(50);
  views->Show(ViewConfigID::Settings);
  holder->playerHealthModel->SetHealth(40);  // no longer listening once hidden
  EXPECT_TRUE(views->IsShow(ViewConfigID::Settings));
}

TEST_F(SettingsPopup, ShowsThePresetInEffectWhenTheStoredIndexHasNone) {
  // With six presets 9 has no row in the dropdown, so the popup must ask for the index in effect,
  // 0, and not for the stored one.
  holder->qualityModel->ApplyData(R"({"selectedConfigIndex":9})");
  views->Show(ViewConfigID::Settings);
  EXPECT_EQ(Popup().graphicsDropdown->Value(), 0);  // the first preset is the one applied
  EXPECT_EQ(display.RequestedSize(), (engine::ScreenSize{1200, 540}));
}

TEST_F(SettingsPopup, ButtonViewKeepsItsClickSoundAndShowsWhenItIsDisabled) {
  views->Show(ViewConfigID::Settings);
  engine::GameObject* rate = Shown(ViewConfigID::Settings)->ViewObject().Find("Panel/RateButton");
  auto* view = rate->GetComponent<Views::ButtonView>();
  auto* group = rate->AddComponent<engine::ui::CanvasGroup>();
  // The group is what the view dims: alpha falls to 0.5 while the button is disabled.
  view->canvasGroup = group;
  int clicks = 0;
  engine::Action<> counted = [&] { ++clicks; };
  view->AddListener(counted);
  view->RemoveAllListeners();  // the popup's own listener goes too; the sound stays
  view->SetInteractable(false);
  EXPECT_FLOAT_EQ(group->alpha, 0.5F);
  EXPECT_FALSE(
      engine::ui::ClickWidget(Shown(ViewConfigID::Settings)->ViewObject(), "Panel/RateButton"));
  view->SetInteractable(true);
  Click(ViewConfigID::Settings, "Panel/RateButton");
  // The click went through but no listener was left: the counter stays at 0 and the popup's rating
  // action logs no warning.
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(Log().HasContaining(engine::LogLevel::Warning, "rate-game"));
  auto* source = holder->playerGO->GetComponent<engine::audio::AudioSource>();
  ASSERT_NE(source, nullptr);
  // Only the click on the enabled button sounded; the refused one before it was silent.
  EXPECT_EQ(source->OneShotCount(), 1U);
}

// Locales whose native names begin with a lower-case letter beyond ASCII.
std::string OddLocales() {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "odd-locales";
  // Does not fail when the directory is left from an earlier run.
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // its directory is returned.
  std::ofstream(dir / "locales.json") << R"({"locales": [
    {"code": "en", "englishName": "English", "nativeName": "english"},
    {"code": "el", "englishName": "Greek", "nativeName": "ελληνικά"},
    {"code": "ru", "englishName": "Russian", "nativeName": "русский"},
    {"code": "tr", "englishName": "Turkish", "nativeName": "ıtalyanca"},
    {"code": "ja", "englishName": "Japanese", "nativeName": "日本語"}]})";
  return dir.string();
}

class OddLanguageNames : public Testing::ShellFixture {
 protected:
  // The argument is evaluated before the base constructor runs, so the file exists by the time the
  // localisation is created from it.
  OddLanguageNames() : ShellFixture(OddLocales()) {}
};

TEST_F(OddLanguageNames, TheFirstCharacterIsUpperCasedAsACodePoint) {
  BuildShell(Environment({{"LANG", "ru_RU.UTF-8"}}));
  views->Show(ViewConfigID::Settings);
  auto* popup = dynamic_cast<Views::SettingsView*>(Shown(ViewConfigID::Settings));
  // Upper-casing must work on whole characters, as these take several bytes in UTF-8: in "русский"
  // both bytes of the first letter change. The dotless "ı" becomes a plain one-byte "I", so the
  // string even gets shorter, and Japanese has no case and stays as it is.
  EXPECT_EQ(popup->languageDropdown->Options(),
            (std::vector<std::string>{"English", "Ελληνικά", "Русский", "Italyanca", "日本語"}));
  EXPECT_EQ(popup->languageDropdown->Value(), 2);  // the device's Russian was picked
}

}  // namespace
}  // namespace Keldara
