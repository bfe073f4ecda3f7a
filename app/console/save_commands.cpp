/*
 * Gives the console two commands: one lists the save backups as JSON lines, the other puts a
 * backup in place and restarts the session from it. Both reach the save system through the session
 * on each call, so the session must outlive the console.
 */
#include "app/console/save_commands.h"

#include <cmath>

#include "engine/core/type_registry.h"
#include "engine/save/safe_file.h"

namespace Keldara {

namespace {

constexpr const char* kLevelingKey = "LevelingModel";
constexpr const char* kLevelField = "playerLevel";

// The player's level in a backup's records; null when it has none that reads.
engine::Json LevelOf(const engine::SaveRecords& records) {
  const auto it = records.find(kLevelingKey);
  if (it == records.end()) return nullptr;
  const engine::Json record = engine::Json::parse(it->second, nullptr, false);
  // Text that does not parse gives a discarded value, which is no object either, so this one check
  // covers both cases.
  if (!record.is_object()) return nullptr;
  const auto level = record.find(kLevelField);
  // Only a JSON integer counts: 7 is returned, while 7.0 or "7" gives null.
  if (level == record.end() || !level->is_number_integer()) return nullptr;
  return *level;
}

engine::Json PlayTime(double seconds) {
  // Rounds to a tenth of a second: 12.36 becomes 123.6, then 124, then 12.4.
  return std::round(seconds * 10) / 10;
}

}  // namespace

std::vector<std::string> BackupLines(const engine::SaveSystem& saves) {
  std::vector<std::string> lines;
  for (const auto& backup : saves.Backups()) {
    engine::Json line = {{"backup", backup.index}};
    // The time, level and play time are shown only for a clean backup; a damaged one gets its
    // problem instead. Both kinds carry the number and the file name.
    if (backup.clean) {
      line["time"] = backup.info.savedAtTicks > 0
                         ? engine::Json(engine::TimeText(backup.info.savedAtTicks))
                         : engine::Json(nullptr);
      line["level"] = LevelOf(backup.records);
      line["playTime"] = PlayTime(backup.info.playSeconds);
    } else {
      line["damaged"] = backup.problem;
    }
    line["file"] = backup.path.filename().string();
    // Invalid UTF-8 in a file name or problem text is replaced rather than thrown on, so one odd
    // name does not lose the whole list.
    lines.push_back(line.dump(-1, ' ', false, engine::Json::error_handler_t::replace));
  }
  return lines;
}

void RegisterSaveCommands(Console& console, GameSession& session) {
  GameSession& s = session;
  console.Register("backups", "backups", 0, 0, [&s](const Console::Args&) {
    ConsoleReply reply;
    reply.lines = BackupLines(s.Saves());
    return reply;
  });
  console.Register("restore", "restore N", 1, 1, [&s](const Console::Args& a) {
    long long n = 0;
    // The range is checked while n is still a long long, so a huge number is refused before the
    // cast to int could change it.
    if (!ParseNumber(a[0], n) || n < 1 || n > static_cast<long long>(engine::SaveBackups::kKeep)) {
      return ConsoleReply::Fail("N must be a backup's number, 1 (the newest) to " +
                                std::to_string(engine::SaveBackups::kKeep));
    }
    std::string error;
    if (!s.Saves().RestoreBackup(static_cast<int>(n), error)) {
      return ConsoleReply::Fail("restore failed: " + error);
    }
    // By now the backup has been restored, so a failure here does not mean that the saves are
    // unchanged.
    if (!s.Restart(error)) return ConsoleReply::Fail("restore failed: " + error);
    return ConsoleReply{};
  });
}

}  // namespace Keldara
