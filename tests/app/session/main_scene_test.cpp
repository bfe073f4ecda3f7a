// The main scene of the game's content with the shell in it, booted through the program's own
// session (services, save slot, records applied before the scene starts), with the console.

#include <gtest/gtest.h>

#include <filesystem>

#include "../../game/shell/shell_fixture.h"
#include "app/console/console.h"
#include "app/session/game_session.h"
#include "engine/services/display.h"
#include "game/framework/controllers.h"
#include "game/framework/models_holder.h"
#include "game/framework/views_system.h"
#include "game/shell/controls_model.h"
#include "game/shell/quality.h"
#include "game/shell/shell_types.h"
#include "game/shell/sound.h"

namespace Keldara {
namespace {

namespace fs = std::filesystem;

// Boots a whole session before each test and drives it from the outside, through console commands
// and pointer presses, then checks the models and services behind them. Members are destroyed in
// reverse order: the console first, then the session it runs on, then the starter the session was
// given by pointer.
class MainScene : public ::testing::Test {
 protected:
  MainScene() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name gives each test a folder of its own; it is emptied first, so the boot finds
    // no slot and the settings start from their defaults.
    saveDir = fs::path(::testing::TempDir()) / "keldara-shell" / info->name();
    fs::remove_all(saveDir);
    fs::create_directories(saveDir);
    SessionOptions options;
    options.contentDir = KELDARA_SOURCE_DIR "/content";
    options.saveDir = saveDir;
    options.echoLog = false;
    options.nativeScreen = {2400, 1080};
    options.programs = &starter;
    run = std::make_unique<GameSession>(options);
    std::string error;
    booted = run->Boot(error);
    // ASSERT returns from the function and cannot be used in a constructor, so a failed boot is
    // only recorded here and every test starts by asserting booted.
    EXPECT_TRUE(booted) << error;
    console = std::make_unique<Console>(*run);
  }

  ConsoleReply Run(std::string_view line) { return console->Execute(line); }
  // Parses the first line of the reply only. A failed command or a reply without lines gives a
  // null Json.
  engine::Json RunJson(std::string_view line) {
    const ConsoleReply reply = Run(line);
    EXPECT_TRUE(reply.ok) << line << ": " << reply.error;
    return reply.ok && !reply.lines.empty() ? engine::Json::parse(reply.lines.front())
                                            : engine::Json();
  }
  void Ok(std::string_view line) {
    const ConsoleReply reply = Run(line);
    EXPECT_TRUE(reply.ok) << line << ": " << reply.error;
  }
  std::string Error(std::string_view line) {
    const ConsoleReply reply = Run(line);
    EXPECT_FALSE(reply.ok) << line;
    return reply.error;
  }

  // Sliders take presses, not clicks: pressed through the canvas's pointer input.
  void PressSlider(std::string_view path) {
    // The path starts at the scene's root, unlike the widget paths of the click command, which
    // start at the view.
    engine::GameObject* slider = run->GetEngine().ActiveScene()->Find(path);
    ASSERT_NE(slider, nullptr) << path;
    auto* canvas = slider->GetComponentInParent<engine::ui::Canvas>();
    // The canvas is laid out first, so that the centre is the slider's current one; a press there
    // picks the middle of its range.
    canvas->Layout();
    const glm::vec2 point =
        slider->GetComponent<engine::ui::RectTransform>()->VisibleRect().Center();
    auto* input = canvas->Object().GetComponent<engine::ui::PointerInput>();
    input->Press(engine::ui::PointerInput::kScripted, point);
    input->Release(engine::ui::PointerInput::kScripted, point);
  }

  fs::path saveDir;
  Testing::RecordingStarter starter;
  std::unique_ptr<GameSession> run;
  bool booted = false;
  std::unique_ptr<Console> console;
};

TEST_F(MainScene, StartsWithTheSettingsButtonAndTheMessagesOnTheirLayers) {
  ASSERT_TRUE(booted);
  const engine::Json views = RunJson("views");
  // Gives the first view of that configuration, or null, which equals neither of the values
  // expected below.
  auto shown = [&views](const char* config) -> engine::Json {
    for (const auto& v : views) {
      if (v["config"] == config) return v;
    }
    return nullptr;
  };
  EXPECT_EQ(shown("Message"), (engine::Json{{"config", "Message"},
                                            {"view", "MessageView"},
                                            {"layer", "Base"},
                                            {"parent", "Canvas/Base"},
                                            {"visible", true}}))
      << views.dump();
  EXPECT_EQ(shown("SettingsButton")["parent"], "Canvas/ButtonsSafeArea") << views.dump();
  const ModelsHolder* holder = ModelsHolder::Instance();
  ASSERT_NE(holder, nullptr);
  // The models are of different types; the list holds them as their common base Component so that
  // one loop can check them.
  for (const engine::Component* model : std::initializer_list<const engine::Component*>{
           holder->localizationModel, holder->soundModel, holder->controlsModel,
           holder->qualityModel, holder->generalSoundsModel, holder->messageViewModel,
           holder->mainMenuViewModel}) {
    EXPECT_NE(model, nullptr);
  }
  EXPECT_NE(holder->generalSoundsModel->Clips().buttonClick, nullptr);
  EXPECT_EQ(run->GetEngine().GetLog().Count(engine::LogLevel::Error), 0U);
}

TEST_F(MainScene, ConsoleOpensClicksDumpsAndClosesViews) {
  ASSERT_TRUE(booted);
  Ok("click SettingsButton Button");
  EXPECT_TRUE(ViewsSystem::Instance()->IsShow(ViewConfigID::Settings));
  // Time stands still while the popup is open, and the check after the close shows it running
  // again.
  EXPECT_EQ(run->GetEngine().TimeScale(), 0.0F);
  // The popup's dimmed screen lies over the heads-up button.
  EXPECT_NE(Error("click SettingsButton Button")
                .find("is covered by \"Canvas/Popup/SettingsView/Blocker\""),
            std::string::npos);
  const engine::Json dump = RunJson("ui Settings");
  EXPECT_EQ(dump["name"], "SettingsView");
  EXPECT_EQ(dump["rect"], (engine::Json{0, 0, 1920, 1080}));  // the headless screen
  const engine::Json& panel = dump["children"][1];
  EXPECT_EQ(panel["name"], "Panel");
  EXPECT_EQ(panel["children"][0]["text"]["text"], "Settings");

  Ok("locale de");
  // The view stays open across the change of locale, so its title has to follow without being
  // shown anew.
  EXPECT_EQ(RunJson("ui Settings")["children"][1]["children"][0]["text"]["text"], "Einstellungen");
  EXPECT_EQ(RunJson("locale"), (engine::Json{{"selected", "de"}, {"available", {"en", "de"}}}));
  Ok("click Settings Panel/CloseButton");
  EXPECT_FALSE(ViewsSystem::Instance()->IsShow(ViewConfigID::Settings));
  EXPECT_EQ(run->GetEngine().TimeScale(), 1.0F);

  const std::size_t before = RunJson("views").size();
  Ok("show QuestionPopup");
  EXPECT_EQ(RunJson("views").size(), before + 1);
  Ok("hide QuestionPopup");
  EXPECT_EQ(RunJson("views").size(), before);
}

TEST_F(MainScene, ConsoleErrorsSayWhatIsWrong) {
  ASSERT_TRUE(booted);
  // Two different refusals: "Nothing" is no ViewConfigID at all, while Craft is one that has no
  // view template.
  EXPECT_EQ(Error("show Nothing"),
            "unknown view configuration \"Nothing\" (a ViewConfigID name, e.g. Settings)");
  EXPECT_EQ(Error("show Craft"), "could not show Craft: There is no view template for Craft");
  EXPECT_EQ(Error("hide Settings"), "no view of Settings is shown");
  EXPECT_EQ(Error("ui Settings"), "no view of Settings is shown");
  // The path is followed one name at a time and the error names the first that fails: Panel, not
  // Nope.
  EXPECT_EQ(Error("click SettingsButton Panel/Nope"),
            "click on SettingsButton Panel/Nope: no object \"Panel\" under "
            "\"Canvas/ButtonsSafeArea/SettingsButtonView\"");
  EXPECT_EQ(Error("locale fr"), "there is no locale \"fr\" (available: [\"en\",\"de\"])");
  EXPECT_EQ(Error("click Settings"), "usage: click VIEWCONFIG WIDGETPATH");
}

TEST_F(MainScene, SettingsChosenInThePopupSurviveARestartFromTheSlot) {
  ASSERT_TRUE(booted);
  Ok("show Settings");
  Ok("click Settings Panel/LanguageDropdown");
  // The click before this one opens the list. The list's name has a space, hence the quotes. Items
  // count from 0, so Item 1 is de, the second of en and de.
  Ok("click Settings \"Panel/LanguageDropdown/Dropdown List/Item 1\"");
  Ok("click Settings Panel/SoundsToggle");
  PressSlider("Canvas/Popup/SettingsView/Panel/SensitivitySlider");  // the middle: 110
  Ok("click Settings Panel/GraphicsDropdown");
  Ok("click Settings \"Panel/GraphicsDropdown/Dropdown List/Item 3\"");
  Ok("click Settings Panel/CloseButton");
  // Item 3 asks for the full native size given in the fixture's options.
  EXPECT_EQ(run->GetDisplay().RequestedSize(), (engine::ScreenSize{2400, 1080}));
  EXPECT_EQ(run->GetDisplay().QualityLevel(), 3);
  std::string error;
  ASSERT_TRUE(run->Saves().Save(error)) << error;

  // Changed after the save, so that level 3 below has to come from the slot and not from a display
  // that kept it.
  run->GetDisplay().SetQualityLevel(0);
  ASSERT_TRUE(run->Restart(error)) << error;
  // Fetched after the restart, so that the checks read the models of the scene then running.
  const ModelsHolder* holder = ModelsHolder::Instance();
  EXPECT_EQ(run->Localization().SelectedLocale().code, "de");
  EXPECT_FALSE(holder->soundModel->IsSoundsOn());
  EXPECT_FLOAT_EQ(run->Audio().ListenerVolume(), 0.0F);
  EXPECT_FLOAT_EQ(holder->controlsModel->Sensitivity(), 110);
  EXPECT_EQ(holder->qualityModel->SelectedConfigIndex(), 3);
  EXPECT_EQ(run->GetDisplay().QualityLevel(), 3);
  EXPECT_EQ(run->GetDisplay().TargetFrameRate(), 60);
  Ok("show Settings");
  EXPECT_EQ(RunJson("ui Settings")["children"][1]["children"][0]["text"]["text"], "Einstellungen");
}

}  // namespace
}  // namespace Keldara
