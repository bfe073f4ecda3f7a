// keldara: the game. With --headless it runs without a window and reads console commands;
// otherwise it opens the desktop client.

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "app/headless/headless_runner.h"
#include "app/session/game_session.h"
#ifdef KELDARA_HAS_CLIENT
#include "app/client/client.h"
#endif

namespace {

#ifdef KELDARA_HAS_CLIENT
// Lets plain code ask whether a client is built in, so the option check in main reads the same in
// both builds.
constexpr bool kHasClient = true;
#else
constexpr bool kHasClient = false;
#endif

void Usage(std::ostream& out) {
  out << "usage: keldara [--headless] [--script FILE|-] [--keep-going] [--save-dir DIR] "
         "[--new-game]\n"
         "               [--seed N] [--content DIR] [--frames N --screenshot FILE] [--size WxH]\n"
         "               [--fps N] [--render-scale S] [--no-vsync] [--stats] [--overlay]\n"
         "               [--safe-area L,T,R,B]\n";
}

// The whole text has to be a number: "42" passes, while "", "-1", "42x" and a value too large for
// the type fail. For "42x" `out` already holds 42 when false comes back, so use it only after
// true.
bool ParseUnsigned(const char* text, unsigned long long& out) {
  const char* end = text + std::strlen(text);
  const auto [ptr, ec] = std::from_chars(text, end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
  Keldara::SessionOptions session;
  // Set before the options are read, so that --content replaces it.
  session.contentDir = Keldara::DefaultContentDir(argv[0]);
  Keldara::HeadlessOptions headless;
  bool runHeadless = false;
  std::vector<std::string> clientArgs;  // the window's own options
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as this option's value and moves `i` past it, so the loop does not
    // read it again as an option. Whatever follows is taken, even text that starts with dashes.
    // With nothing left the process ends here with status 2.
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
    } else if (arg == "--help" || arg == "-h") {
      Usage(std::cout);
      return 0;
    } else {
      // Kept rather than refused at once, because --headless may still follow and decides who
      // judges these.
      clientArgs.push_back(arg);
    }
  }
#ifdef KELDARA_HAS_CLIENT
  Keldara::ClientOptions client;
  if (!runHeadless) {
    const Keldara::ParsedClientOptions parsed = Keldara::ParseClientOptions(clientArgs);
    if (!parsed.error.empty()) {
      std::cerr << "error: " << parsed.error << '\n';
      Usage(std::cerr);
      return 2;
    }
    client = parsed.options;
  }
#endif
  // No window will read the leftover options in this case, so the first one is reported as
  // unknown.
  if ((runHeadless || !kHasClient) && !clientArgs.empty()) {
    std::cerr << "error: unknown option " << clientArgs.front() << '\n';
    Usage(std::cerr);
    return 2;
  }

  // Headless, standard output carries the answers; warnings and errors of the log go to
  // standard error, so that a refused record or a moved-aside slot is never invisible.
  if (runHeadless) session.echoLevel = engine::LogLevel::Warning;
  // Built after the echo level is set, since the options are handed over here.
  Keldara::GameSession game(session);
#ifdef KELDARA_HAS_CLIENT
  // The client boots the game in its window, the loading scene on screen.
  if (!runHeadless) {
    // The script options were read into the headless settings, so a windowed run needs them
    // carried over.
    client.script = headless.script;
    client.keepGoing = headless.keepGoing;
    return Keldara::RunClient(game, client);
  }
#endif
  std::string error;
  // A windowed run has returned by now; this boot serves the runs without a window.
  if (!game.Boot(error)) {
    std::cerr << "error: the game could not start: " << error << '\n';
    return 1;
  }
  if (runHeadless) return Keldara::RunHeadless(game, headless, std::cout, std::cerr);
#ifdef KELDARA_HAS_CLIENT
  return 0;
#else
  std::cerr << "error: this build has no desktop client; use --headless\n";
  return 2;
#endif
}
