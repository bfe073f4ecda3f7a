// keldara: the game. With --headless it runs without a window and reads console commands;
// otherwise it opens the desktop client.

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>

#include "app/headless/headless_runner.h"
#include "app/session/game_session.h"
#ifdef KELDARA_HAS_CLIENT
#include "app/client/client.h"
#endif

namespace {

void Usage(std::ostream& out) {
  out << "usage: keldara [--headless [--script FILE|-] [--keep-going]] [--save-dir DIR] "
         "[--new-game]\n"
         "               [--seed N] [--content DIR] [--frames N --screenshot FILE] [--size WxH]\n";
}

bool ParseUnsigned(const char* text, unsigned long long& out) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  Keldara::SessionOptions session;
  session.contentDir = Keldara::DefaultContentDir(argv[0]);
  Keldara::HeadlessOptions headless;
  bool runHeadless = false;
#ifdef KELDARA_HAS_CLIENT
  Keldara::ClientOptions client;
#endif
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::cerr << "error: " << arg << " needs " << what << '\n';
        std::exit(2);
      }
      return argv[++i];
    };
    unsigned long long n = 0;
    if (arg == "--headless") {
      runHeadless = true;
    } else if (arg == "--script") {
      headless.script = value("a file or -");
    } else if (arg == "--keep-going") {
      headless.keepGoing = true;
    } else if (arg == "--save-dir") {
      session.saveDir = value("a directory");
    } else if (arg == "--new-game") {
      session.newGame = true;
    } else if (arg == "--content") {
      session.contentDir = value("a directory");
    } else if (arg == "--seed") {
      if (!ParseUnsigned(value("a number"), n)) {
        std::cerr << "error: --seed needs a whole number\n";
        return 2;
      }
      session.seed = n;
#ifdef KELDARA_HAS_CLIENT
    } else if (arg == "--frames") {
      if (!ParseUnsigned(value("a number"), n)) {
        std::cerr << "error: --frames needs a whole number\n";
        return 2;
      }
      client.frames = static_cast<int>(n);
    } else if (arg == "--screenshot") {
      client.screenshot = value("a file");
    } else if (arg == "--size") {
      const std::string size = value("WxH");
      if (!Keldara::ParseSize(size, client.width, client.height)) {
        std::cerr << "error: --size needs WxH, e.g. 1280x720\n";
        return 2;
      }
#endif
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      std::cerr << "error: unknown option " << arg << '\n';
      Usage(std::cerr);
      return 2;
    }
  }

  if (runHeadless) session.echoLog = false;
  Keldara::GameSession game(session);
  std::string error;
  if (!game.Boot(error)) {
    std::cerr << "error: the game could not start: " << error << '\n';
    return 1;
  }
  if (runHeadless) return Keldara::RunHeadless(game, headless, std::cout, std::cerr);
#ifdef KELDARA_HAS_CLIENT
  return Keldara::RunClient(game, client);
#else
  std::cerr << "error: this build has no desktop client; use --headless\n";
  return 2;
#endif
}
