#include "tests/fuzz/fuzz_session.h"

#include <memory>
#include <string>

#include "tests/fuzz/fuzz_support.h"

namespace Keldara::Fuzz {

namespace {

// Inputs may press the buttons that open web pages: nothing is started.
class NoPrograms final : public engine::ProgramStarter {
 public:
  bool Start(const std::vector<std::string>& /*argv*/, std::string& /*error*/) override {
    return true;
  }
};

SessionOptions Options() {
  static NoPrograms programs;
  SessionOptions options;
  options.contentDir = KELDARA_SOURCE_DIR "/content";
  options.saveDir = ScratchDir("save");
  options.newGame = true;
  options.seed = 1;
  options.echoLog = false;
  // Nothing saves behind the inputs' backs; the inputs that save say so.
  options.autoSaveSeconds = 0;
  options.programs = &programs;
  return options;
}

}  // namespace

GameSession& BootedSession() {
  static GameSession* session = [] {
    // Left for the process's end: tearing a game down inside an exit handler helps nothing.
    auto* game = new GameSession(Options());
    std::string error;
    if (!game->Boot(error)) Fail("the game does not boot: " + error);
    // The main scene's first frames start its components (the enemies placed at start make
    // the navigation mesh): done here, outside the time each input is given.
    game->Frames(3);
    return game;
  }();
  return *session;
}

}  // namespace Keldara::Fuzz
