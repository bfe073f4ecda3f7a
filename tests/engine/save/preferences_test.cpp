/*
 * Saves preferences to a JSON file in a scratch directory and loads them again, then tries files
 * that cannot be used. The fixture's Load hands the same path, log and clock to each reload within
 * a test. Bad contents lead to a file moved aside and a fresh start, while a file that cannot be
 * opened stays where it is and makes Save fail.
 */
#include "engine/save/preferences.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <string>

#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using engine::Preferences;

class PreferencesTest : public testing::Test {
 protected:
  PreferencesTest() { log_.SetEcho(false); }

  Preferences Load() { return Preferences::Load(file_, log_, clock_); }

  keldara_test::ScratchDir dir_;
  fs::path file_ = dir_ / "preferences.json";
  engine::Log log_;
  // A fixed clock makes the name of a moved-aside file predictable: this moment gives
  // 20261223-021500.
  engine::ManualWallClock clock_{engine::TicksFromCivil(2026, 12, 23, 2, 15, 0)};
};

TEST_F(PreferencesTest, RoundTripsValuesByKeyAndType) {
  {
    Preferences prefs = Load();
    EXPECT_FALSE(prefs.HasKey("CutsceneFinished"));
    EXPECT_EQ(prefs.GetInt("CutsceneFinished"), 0);
    prefs.SetInt("CutsceneFinished", 1);
    EXPECT_TRUE(prefs.SetFloat("Volume", 0.1F));
    EXPECT_FALSE(prefs.SetFloat("Broken", NAN));
    prefs.SetString("Language", "fr \"FR\" ü");
    prefs.SetInt("Gone", 5);
    prefs.DeleteKey("Gone");
    std::string error;
    ASSERT_TRUE(prefs.Save(error)) << error;
  }
  // A second object built from the file, so the values below come from disk and not from memory.
  const Preferences prefs = Load();
  EXPECT_EQ(prefs.GetInt("CutsceneFinished"), 1);
  // Comparing bits shows whether writing 0.1F as text lost any precision.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(prefs.GetFloat("Volume")),
            std::bit_cast<std::uint32_t>(0.1F));
  EXPECT_EQ(prefs.GetString("Language"), "fr \"FR\" ü");
  EXPECT_FALSE(prefs.HasKey("Gone"));
  EXPECT_FALSE(prefs.HasKey("Broken"));
  // Another type under the key reads as the default.
  EXPECT_EQ(prefs.GetInt("Language", -1), -1);
  EXPECT_EQ(prefs.GetString("CutsceneFinished", "none"), "none");
  EXPECT_EQ(prefs.GetFloat("CutsceneFinished", 2.5F), 2.5F);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0U);
  // The write went through a temporary file that is gone now.
  EXPECT_EQ(keldara_test::OtherEntries(dir_.Path()), std::vector<std::string>{"preferences.json"});
  EXPECT_NE(keldara_test::ReadBytes(file_).find("\"CutsceneFinished\": 1"), std::string::npos);
}

TEST_F(PreferencesTest, UnreadableFileIsMovedAsideAndNeverWrittenOver) {
  // One bad value spoils the whole file. 99999999999 is past the 32-bit int limit of 2147483647,
  // 1e39 is past a float's limit of about 3.4e38, and 1e999 is past even a double's.
  const char* files[] = {
      "",
      "{\"CutsceneFinished\": 1",
      "[1, 2]",
      "{\"CutsceneFinished\": true}",
      "{\"CutsceneFinished\": 99999999999}",
      "{\"Volume\": 1e39}",
      "{\"Volume\": 1e999}",
      "{\"Keys\": {\"a\": 1}}",
  };
  const fs::path aside = dir_ / "preferences.json.corrupt-20261223-021500";
  for (const char* bytes : files) {
    SCOPED_TRACE(bytes);
    log_.Clear();
    keldara_test::WriteBytes(file_, bytes);
    Preferences prefs = Load();
    EXPECT_FALSE(prefs.HasKey("CutsceneFinished"));
    ASSERT_EQ(log_.Count(engine::LogLevel::Error), 1U);
    const std::string& message = log_.Entries().back().text;
    EXPECT_NE(message.find(file_.string()), std::string::npos) << message;
    EXPECT_NE(message.find(aside.string()), std::string::npos) << message;
    EXPECT_EQ(keldara_test::ReadBytes(aside), bytes);

    // Saving after the move must create a new file and leave the bytes of the moved one alone.
    prefs.SetInt("CutsceneFinished", 1);
    std::string error;
    ASSERT_TRUE(prefs.Save(error)) << error;
    EXPECT_EQ(keldara_test::ReadBytes(aside), bytes);
    EXPECT_EQ(Load().GetInt("CutsceneFinished"), 1);
    // The next case gets the same timestamp, so the name has to be free again.
    fs::remove(aside);
  }
}

TEST_F(PreferencesTest, FileThatCannotBeReadIsNotReplaced) {
  fs::create_symlink(file_.filename(), file_);  // a link to itself cannot be opened
  Preferences prefs = Load();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 1U);
  prefs.SetInt("CutsceneFinished", 1);
  std::string error;
  // What the file holds is unknown, so Save refuses instead of replacing it, and the link is still
  // there afterwards.
  EXPECT_FALSE(prefs.Save(error));
  EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_symlink(file_));
  EXPECT_EQ(keldara_test::OtherEntries(dir_.Path()), std::vector<std::string>{"preferences.json"});
}

}  // namespace
