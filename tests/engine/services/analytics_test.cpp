// The analytics file: one JSON line per event with the local time, rotation at its size
// limit, and a failed write that is reported once and stops nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/services/analytics.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// parse throws on a line that is not valid JSON, so reading the file also checks that each line is
// one whole event.
std::vector<nlohmann::json> Lines(const fs::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class AnalyticsFile : public ::testing::Test {
 protected:
  AnalyticsFile() {
    // Named after the running test, so the tests do not share files. What an earlier run left
    // there is removed first.
    dir = fs::temp_directory_path() /
          ("keldara-analytics-" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    log.SetEcho(false);
  }
  ~AnalyticsFile() override { fs::remove_all(dir); }

  fs::path dir;
  Log log;
};

TEST_F(AnalyticsFile, WritesNameParametersAndLocalTime) {
  FileAnalytics analytics(dir / "analytics.jsonl");
  // A fixed clock makes the time in the written line exact.
  analytics.SetClock([] { return TicksFromCivil(2026, 12, 23, 2, 15, 0); });
  // Logged before Initialize, so it is held back and then written first, ahead of the event logged
  // afterwards.
  analytics.LogEvent("LevelComplete", {{"Level", 3}});
  EXPECT_FALSE(fs::exists(dir / "analytics.jsonl")) << "kept until the service starts";
  analytics.Initialize();
  analytics.LogEvent("TutorialComplete", nlohmann::json::object());
  const auto lines = Lines(dir / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0], (nlohmann::json{{"event", "LevelComplete"},
                                      {"parameters", {{"Level", 3}}},
                                      {"time", "2026-12-23 02:15:00"}}));
  EXPECT_EQ(lines[1]["parameters"], nlohmann::json::object());
  const auto recent = analytics.Recent(1);
  ASSERT_EQ(recent.size(), 1U);
  EXPECT_EQ(nlohmann::json::parse(recent[0])["event"], "TutorialComplete");
}

TEST_F(AnalyticsFile, RotatesAtItsSizeLimit) {
  // The limit is 300 bytes. One event below takes about 85 even as compact JSON, so ten come to
  // over 800 and the file must rotate.
  FileAnalytics analytics(dir / "analytics.jsonl", 300);
  analytics.Initialize();
  for (int i = 0; i < 10; ++i)
    analytics.LogEvent("PurchaseMaked", {{"Name", "Coins" + std::to_string(i)}});
  ASSERT_TRUE(fs::exists(analytics.RotatedFile()));
  EXPECT_LE(fs::file_size(dir / "analytics.jsonl"), 300U);
  EXPECT_LE(fs::file_size(analytics.RotatedFile()), 300U);
  const auto current = Lines(dir / "analytics.jsonl");
  ASSERT_FALSE(current.empty());
  // Rotation must not lose the event that triggers it: the last one logged is the last line of the
  // current file.
  EXPECT_EQ(current.back()["parameters"]["Name"], "Coins9") << "the newest event is kept";
}

TEST_F(AnalyticsFile, AFailedWriteIsLoggedOnceAndStopsNothing) {
  // The file's place is a directory: nothing can be appended to it.
  fs::create_directories(dir / "analytics.jsonl");
  FileAnalytics analytics(dir / "analytics.jsonl");
  analytics.SetLog(&log);
  analytics.Initialize();
  analytics.LogEvent("PlayerDeath", nlohmann::json::object());
  analytics.LogEvent("PlayerDeath", nlohmann::json::object());
  int warnings = 0;
  // The comparison adds 1 for each warning and 0 for other entries. Two events fail to be written,
  // yet only one warning is expected.
  for (const auto& entry : log.Entries()) warnings += entry.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 1);
  EXPECT_NE(analytics.LastError().find("cannot append"), std::string::npos);
  // Recent reads from memory, so it returns both events although neither reached the file.
  EXPECT_EQ(analytics.Recent(10).size(), 2U) << "the events are still known to the console";
}

}  // namespace
}  // namespace engine
