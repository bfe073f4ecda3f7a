#pragma once
// Console commands for the save's backups:
//   backups      one JSON line per backup, newest first: {"backup": 1, "time": "2026-12-23
//                02:15:00", "level": 3, "playTime": 1234.5, "file": "slot0.db.backup-7"};
//                a backup that does not read clean says so in "damaged" instead
//   restore N    makes backup N the save and restarts the game from it; what the save held
//                before becomes the newest backup

#include "app/console/console.h"

namespace Keldara {

void RegisterSaveCommands(Console& console, GameSession& session);

// The backups listing of `saves`, one JSON line each.
std::vector<std::string> BackupLines(const engine::SaveSystem& saves);

}  // namespace Keldara
