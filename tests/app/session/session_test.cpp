/*
 * Boots real game sessions on the shipped content, or on an edited copy of it, and checks what
 * reaches the player and what the save slot keeps. A test prepares the folder where needed, boots
 * a GameSession on it, then sets and reads model values through a Console. Several tests open the
 * same slot0.db more than once, so the blocks in braces matter: each closes its session, slot or
 * stream before the next step needs the file. The newGame option decides whether a boot reads the
 * slot or starts from the defaults.
 */
#include "app/session/game_session.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/console/console.h"
#include "engine/save/save_slot.h"

namespace Keldara {
namespace {

namespace fs = std::filesystem;

// Owns a folder for each test and process, empty at the start and removed at the end. It serves as
// the save folder, and a test may place a slot0.db in it before the boot.
class Session : public ::testing::Test {
 protected:
  Session() {
    dir = fs::temp_directory_path() /
          ("keldara-session-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Session() override { fs::remove_all(dir); }

  // With newGame left false the session loads what slot0.db holds, which is what the tests of
  // saved and damaged slots need.
  SessionOptions Options(bool newGame = false) {
    SessionOptions o;
    o.contentDir = KELDARA_SOURCE_DIR "/content";
    o.saveDir = dir;
    o.newGame = newGame;
    o.echoLog = false;
    return o;
  }
  // Returns the first line of the reply, or "" when there is none. A failed command is a test
  // failure here, so tests that expect an error call Execute themselves.
  static std::string Run(Console& c, const std::string& line) {
    const ConsoleReply r = c.Execute(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.error;
    return r.lines.empty() ? std::string() : r.lines.front();
  }

  fs::path dir;
};

TEST_F(Session, EveryVitalStatSurvivesSaveAndLoad) {
  GameSession game(Options(true));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  Console c(game);
  // 12.5 and 44.25 are exact in a float; 0.1 is not. The get command prints it as 0.1, while the
  // record holds the nearest float written out as a double, 0.10000000149011612.
  const char* sets[] = {"set playerHealthModel.Health 12.5", "set playerFoodModel.Food 33",
                        "set playerWaterModel.Water 44.25", "set playerManaModel.Mana 7",
                        "set playerStaminaModel.Stamina 0.1"};
  for (const char* s : sets) Run(c, s);
  Run(c, "save");
  // Without this change the health check would pass even if load did nothing.
  Run(c, "set playerHealthModel.Health 99");
  Run(c, "load");  // back to what was saved
  EXPECT_EQ(Run(c, "get playerHealthModel.Health"), "12.5");
  EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "33.0");
  EXPECT_EQ(Run(c, "get playerWaterModel.Water"), "44.25");
  EXPECT_EQ(Run(c, "get playerManaModel.Mana"), "7.0");
  EXPECT_EQ(Run(c, "get playerStaminaModel.Stamina"), "0.1");
  EXPECT_EQ(Run(c, "dump playerStaminaModel"), R"({"stamina":0.10000000149011612})");
}

TEST_F(Session, TheLoadingSceneWarmsUpTheUiTableBeforeTheMainScene) {
  GameSession game(Options(true));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  EXPECT_TRUE(
      game.Localization().IsTableLoaded("UI Table", game.Localization().SelectedLocale().code));
  EXPECT_EQ(game.GetEngine().ActiveScene()->Name(), "Main");
  // At least the two waits of 0.25 s of the loading scene have passed.
  EXPECT_GE(game.GetEngine().GetTime().time, 0.5);
}

TEST_F(Session, ExperienceShowsAsAGreenMessageAndOnTheHeadsUpView) {
  GameSession game(Options(true));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  Console c(game);
  // Reaching level 2 takes 500 of the 1200 points, which leaves the 700 of 1000 expected on the
  // view.
  Run(c, "call levelingModel.AddExperience 1200");
  const std::string hud = c.Execute("ui Experience").lines.at(0);
  EXPECT_NE(hud.find("700 / 1000 Exp"), std::string::npos) << hud;
  EXPECT_NE(hud.find("Lvl 2"), std::string::npos) << hud;
  const std::string messages = c.Execute("ui Message").lines.at(0);
  EXPECT_NE(messages.find("+1200 EXP"), std::string::npos) << messages;
  Run(c, "locale de");
  EXPECT_NE(c.Execute("ui Experience").lines.at(0).find("Stufe 2"), std::string::npos);
}

TEST_F(Session, QuittingSavesAndANewGameIgnoresTheSlot) {
  {
    GameSession game(Options(true));
    std::string error;
    ASSERT_TRUE(game.Boot(error)) << error;
    Console c(game);
    Run(c, "set playerFoodModel.Food 5");
    // No save command was run: the 5.0 read by the next session has to have been written by Quit.
    game.Quit();
  }
  {
    GameSession game(Options(false));
    std::string error;
    ASSERT_TRUE(game.Boot(error)) << error;
    Console c(game);
    EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "5.0");
  }
  // The slot still holds Food 5 from above, so 100.0 shows that a new game does not take it over.
  GameSession fresh(Options(true));
  std::string error;
  ASSERT_TRUE(fresh.Boot(error)) << error;
  Console c(fresh);
  EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "100.0");
}

TEST_F(Session, RecordThatDoesNotParseIsReportedAndTheOthersStillLoad) {
  {
    std::string error;
    engine::Log log;
    log.SetEcho(false);
    engine::SystemWallClock clock;
    // Writes straight into the file the session will open: one record that is not JSON beside a
    // sound one.
    auto slot = engine::SaveSlot::Open(dir / "slot0.db", log, clock, error);
    ASSERT_TRUE(slot) << error;
    ASSERT_TRUE(slot->WriteAll(
        {{"PlayerHealthModel", "{oops"}, {"PlayerFoodModel", R"({"food":12})"}}, error));
  }
  GameSession game(Options(false));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  Console c(game);
  // The broken record leaves health at its default of 100, while food takes the saved 12.
  EXPECT_EQ(Run(c, "get playerHealthModel.Health"), "100.0");
  EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "12.0");
  EXPECT_TRUE(
      game.GetEngine().GetLog().HasContaining(engine::LogLevel::Error, "\"PlayerHealthModel\""));
}

TEST_F(Session, CorruptSlotIsMovedAsideAndTheGameStarts) {
  {
    std::ofstream out(dir / "slot0.db", std::ios::binary);
    out << "this is not a database, but somebody's save";
  }
  GameSession game(Options(false));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  int moved = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().rfind("slot0.db.corrupt-", 0) == 0) {
      ++moved;
      std::ifstream in(e.path());
      std::string text((std::istreambuf_iterator<char>(in)), {});
      // The file is moved, not rewritten: its old bytes are compared in full.
      EXPECT_EQ(text, "this is not a database, but somebody's save");
    }
  }
  EXPECT_EQ(moved, 1);
  Console c(game);
  EXPECT_EQ(Run(c, "get playerHealthModel.Health"), "100.0");
}

TEST_F(Session, BrokenContentNamesTheFileAndThePlace) {
  const fs::path content = dir / "content";
  // Works on a copy inside the test's folder, so the edit below does not touch the shipped
  // content.
  fs::copy(KELDARA_SOURCE_DIR "/content", content, fs::copy_options::recursive);
  {
    std::ifstream in(content / "scenes/main/survival.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto at = text.find("\"fullHealth\": 100");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "fullHealth": 100 with its quotes, colon and space. The number becomes a
    // string, which is of the wrong type but still valid JSON, so the failure comes from reading
    // the field and not from parsing.
    text.replace(at, 17, "\"fullHealth\": \"a lot\"");
    std::ofstream(content / "scenes/main/survival.json") << text;
  }
  SessionOptions o = Options(true);
  o.contentDir = content;
  GameSession game(o);
  std::string error;
  EXPECT_FALSE(game.Boot(error));
  // The part's own file and the place within it, through the composition of the scene.
  EXPECT_NE(error.find("scenes/main/survival.json"), std::string::npos) << error;
  EXPECT_NE(error.find("/objects/0/children/1/components/0/fields/fullHealth"), std::string::npos)
      << error;
}

TEST_F(Session, ConsoleErrorsSayWhatIsWrong) {
  GameSession game(Options(true));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  Console c(game);
  // The part is a piece of the error text, not all of it, so the wording around it can change
  // freely.
  struct Case {
    const char* line;
    const char* part;
  };
  const Case cases[] = {
      {"fly", "unknown command"},
      {"get playerHealthModel", "expected MODEL.MEMBER"},
      {"get questsModel.Quests", "no model field \"questsModel\""},
      {"get playerHealthModel.Nothing", "no property or field \"Nothing\""},
      {"set playerHealthModel.FullHealth 3", "read-only"},
      {"set playerHealthModel.Health abc", "cannot set"},
      {"call controllersModel.ApplyModifier", "takes 1 argument"},
      {"advance -1", "SECONDS"},
      {"timescale", "usage: timescale X"},
  };
  for (const Case& k : cases) {
    const ConsoleReply r = c.Execute(k.line);
    EXPECT_FALSE(r.ok) << k.line;
    EXPECT_NE(r.error.find(k.part), std::string::npos) << k.line << " -> " << r.error;
  }
  EXPECT_TRUE(c.Execute("   # only a comment").ok);
}

TEST_F(Session, ModifiersFromTheConsoleSwitchControllers) {
  GameSession game(Options(true));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  Console c(game);
  Run(c, "call controllersModel.ApplyModifier 1");  // the scene's modifier 1 stops the drain
  // Long enough to tell: with the modifier off, 15.1 already costs one unit of food below.
  Run(c, "advance 40");
  EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "100.0");
  Run(c, "call controllersModel.DisableModifier 1");
  Run(c, "advance 15.1");
  EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "99.0");
}

// A slot saved by the first release of the game (the main scene in one file, every model
// field listed by hand): it loads with every value, and saving it again changes no record.
TEST_F(Session, ASlotOfTheFirstReleaseLoadsWithEveryValue) {
  const fs::path fixture = KELDARA_SOURCE_DIR "/tests/app/session/fixtures/first-release-slot0.db";
  // The session saves into its slot, so it is given a copy and not the fixture.
  fs::copy_file(fixture, dir / "slot0.db");
  engine::SaveRecords before;
  {
    engine::Log log;
    engine::SystemWallClock clock;
    std::string error;
    auto slot = engine::SaveSlot::Open(fixture, log, clock, error);
    ASSERT_TRUE(slot) << error;
    ASSERT_TRUE(slot->ReadAll(before, error)) << error;
  }
  std::string error;
  {
    GameSession game(Options(false));
    ASSERT_TRUE(game.Boot(error)) << error;
    Console c(game);
    EXPECT_EQ(Run(c, "get playerHealthModel.Health"), "63.5");
    EXPECT_EQ(Run(c, "get playerFoodModel.Food"), "41.0");
    EXPECT_EQ(Run(c, "get playerWaterModel.Water"), "27.0");
    EXPECT_EQ(Run(c, "get levelingModel.Level"), "3");
    EXPECT_EQ(Run(c, "get levelingModel.Experience"), "200");
    EXPECT_EQ(Run(c, "items Default"), R"([{"amount":30,"definition":"Wood","index":0}])");
    EXPECT_EQ(Run(c, "loot Stash"), R"({"Default":[{"amount":7,"definition":"Apple","index":0}]})");
    EXPECT_EQ(Run(c, "locale"), R"({"available":["en","de"],"selected":"de"})");
    Run(c, "save");
  }

  engine::SaveRecords after;
  {
    engine::Log log;
    engine::SystemWallClock clock;
    auto slot = engine::SaveSlot::Open(dir / "slot0.db", log, clock, error);
    ASSERT_TRUE(slot) << error;
    ASSERT_TRUE(slot->ReadAll(after, error)) << error;
  }
  // Only the old records are looked up, so a save may add new ones. Both sides are compared as
  // parsed JSON, so a difference in spacing does not count.
  for (const auto& [key, text] : before) {
    ASSERT_TRUE(after.count(key)) << key;
    EXPECT_EQ(engine::Json::parse(after.at(key)), engine::Json::parse(text)) << key;
  }
}

// A slot that is not a database: the player is told, in the selected language, that it was
// put aside and that a new game started, by a message and by the question popup.
TEST_F(Session, ThePlayerIsToldWhatHappenedToADamagedSave) {
  std::ofstream(dir / "slot0.db", std::ios::binary) << "this is not a database";
  GameSession game(Options(false));
  std::string error;
  ASSERT_TRUE(game.Boot(error)) << error;
  Console c(game);
  Run(c, "frames 2");
  // Execute gives the whole reply, so a popup that is not shown ends the test here with the
  // command's error before its lines are read.
  const ConsoleReply popup = c.Execute("ui QuestionPopup");
  ASSERT_TRUE(popup.ok) << popup.error;
  ASSERT_FALSE(popup.lines.empty());
  EXPECT_NE(popup.lines.front().find("a new game has started"), std::string::npos)
      << popup.lines.front();
  const ConsoleReply message = c.Execute("ui Message");
  ASSERT_TRUE(message.ok) << message.error;
  // The message names the file put aside; only the fixed start of that name is checked.
  EXPECT_NE(message.lines.front().find("slot0.db.corrupt-"), std::string::npos)
      << message.lines.front();
}

}  // namespace
}  // namespace Keldara
