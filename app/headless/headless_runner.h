#pragma once
// Runs the game without a window, reading console commands from a script.

#include <iosfwd>
#include <string>

#include "app/session/game_session.h"

namespace Keldara {

struct HeadlessOptions {
  std::string script;  // a file, or "-" for standard input; empty runs no commands
  bool keepGoing = false;
};

// Returns the process exit status: 0 when every command succeeded.
int RunHeadless(GameSession& session, const HeadlessOptions& options, std::ostream& out,
                std::ostream& err);

}  // namespace Keldara
