#pragma once
// One game booted from the shipped content into the main scene, shared by every input of a
// fuzz program: booting per input would leave no time for the inputs.

#include "app/session/game_session.h"

namespace Keldara::Fuzz {

// Boots on first use (a new game in a scratch save directory, the log kept quiet); aborts
// when the game does not boot.
GameSession& BootedSession();

}  // namespace Keldara::Fuzz
