// The client over a game session: boots it with the loading scene on screen, runs the
// console script between frames, then plays; the session's engine, content and named inputs.

#include <cmath>
#include <fstream>
#include <iostream>

#include "app/client/client.h"
#include "app/client/island_scene.h"
#include "app/console/console.h"
#include "app/session/game_session.h"
#include "engine/input/input.h"
#include "engine/services/ads.h"
#include "engine/visual/surfaces.h"

namespace Keldara {

namespace Client {
namespace {

// Mouse movement counts for its own frame; the rest are held values.
class EngineInputSink final : public InputSink {
 public:
  explicit EngineInputSink(engine::Input& input) : input_(input) {}

  void SetButton(std::string_view name, bool down) override { input_.SetButton(name, down); }
  void SetAxis(std::string_view name, float value) override {
    if (name == "Mouse X" || name == "Mouse Y" || name == "Mouse ScrollWheel") {
      input_.AddAxisDelta(name, value);
    } else {
      input_.SetAxis(name, value);
    }
  }
  // The engine's input has no raw keys yet; nothing in the game asks for one.
  void SetKey(std::string_view /*name*/, bool /*down*/) override {}

 private:
  engine::Input& input_;
};

// A script's frames are the console's: 1/60 s each, as the headless runner steps them.
constexpr double kScriptFrameSeconds = GameSession::kFrameSeconds;
constexpr double kMaxScriptSeconds = 24 * 3600;

// The window over the session, following it onto each new engine (boot and `load`).
class GameWindow {
 public:
  GameWindow(GameSession& game, const ClientOptions& options) : game_(game), loop_(options) {
    content_ = options.content;
    game.SetBootFrame([this](engine::Engine& e, double seconds) {
      Follow(e);
      loop_.Frame(seconds, false);
    });
  }
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow() { game_.SetBootFrame(nullptr); }

  ClientLoop& Loop() { return loop_; }

  // Boots the session with the loading scene on screen; false with `error`.
  bool Boot(std::string& error) { return Started(game_.Boot(error), error); }
  bool Restart(std::string& error) { return Started(game_.Restart(error), error); }

  // Runs `frames` frames of the script, drawn; false when the window was closed.
  bool ScriptFrames(long long frames) {
    for (long long i = 0; i < frames; ++i) {
      if (!loop_.Frame(kScriptFrameSeconds, false)) return false;
    }
    return true;
  }

 private:
  bool Started(bool ok, std::string& error) {
    if (!ok) return false;
    Follow(game_.GetEngine());
    return ShowIsland(error);
  }

  void Follow(engine::Engine& e) {
    if (engine_ == &e) return;
    engine_ = &e;
    engine::Input* input = e.GetServices().Find<engine::Input>();
    sink_ = input ? std::unique_ptr<InputSink>(std::make_unique<EngineInputSink>(*input))
                  : std::make_unique<NullInputSink>();
    loop_.Attach(e, *sink_);
    // In the window a shown advert is a placeholder the player watches, skips or closes.
    if (auto* ads = e.GetServices().Find<engine::LocalAdNetwork>()) ads->SetInteractive(true);
  }

  // Until the game's scene draws its ground itself, the island of the content shows it: the
  // same terrain the game's ground collider reads, without the showcase and without the
  // scenery, which the game's scene draws as its resource nodes. It only shows; nothing in
  // it takes part in the game.
  bool ShowIsland(std::string& error) {
    engine::Engine& e = game_.GetEngine();
    if (!e.Listed<engine::TerrainVisual>().Items().empty()) return true;
    try {
      BuildIslandScene(e.PersistentScene(), content_, {false, {}, false});
    } catch (const std::exception& ex) {
      error = ex.what();
      return false;
    }
    return true;
  }

  GameSession& game_;
  ClientLoop loop_;
  std::filesystem::path content_;
  engine::Engine* engine_ = nullptr;
  std::unique_ptr<InputSink> sink_;
};

// The console's commands that step or restart the game, drawn in the window, and the
// window's own `screenshot`.
void RegisterWindowCommands(Console& console, GameWindow& window, bool& closed) {
  using Args = Console::Args;
  console.Register("advance", "advance SECONDS", 1, 1, [&](const Args& a) {
    double seconds = 0;
    if (!ParseNumber(a[0], seconds) || seconds < 0) {
      return ConsoleReply::Fail("SECONDS must be a number >= 0");
    }
    if (seconds > kMaxScriptSeconds) {
      return ConsoleReply::Fail("SECONDS must be at most " +
                                std::to_string(static_cast<long long>(kMaxScriptSeconds)));
    }
    closed = !window.ScriptFrames(std::llround(seconds / kScriptFrameSeconds));
    return ConsoleReply{};
  });
  console.Register("frames", "frames N", 1, 1, [&](const Args& a) {
    long long n = 0;
    constexpr auto kMaxFrames = static_cast<long long>(kMaxScriptSeconds / kScriptFrameSeconds);
    if (!ParseNumber(a[0], n) || n < 0) return ConsoleReply::Fail("N must be a whole number >= 0");
    if (n > kMaxFrames) {
      return ConsoleReply::Fail("N must be at most " + std::to_string(kMaxFrames));
    }
    closed = !window.ScriptFrames(n);
    return ConsoleReply{};
  });
  console.Register("load", "load", 0, 0, [&](const Args&) {
    std::string error;
    if (!window.Restart(error)) return ConsoleReply::Fail("load failed: " + error);
    return ConsoleReply{};
  });
  console.Register("screenshot", "screenshot FILE", 1, 1, [&](const Args& a) {
    const std::filesystem::path path = a[0];
    if (path.extension() != ".png") {
      return ConsoleReply::Fail("FILE must name a .png file, got \"" + a[0] + "\"");
    }
    const std::string error = window.Loop().Screenshot(path);
    if (!error.empty()) return ConsoleReply::Fail("screenshot failed: " + error);
    return ConsoleReply{};
  });
}

// Runs the options' script as the headless runner does; the exit status so far.
int RunScript(GameSession& game, GameWindow& window, const ClientOptions& options, bool& stop) {
  std::ifstream file;
  std::istream* in = &std::cin;
  if (options.script != "-") {
    file.open(options.script);
    if (!file || std::filesystem::is_directory(options.script)) {
      std::cerr << "error: cannot open script " << options.script << '\n';
      stop = true;
      return 2;
    }
    in = &file;
  }
  Console console(game);
  bool closed = false;
  RegisterWindowCommands(console, window, closed);
  int failures = 0;
  std::string line;
  for (int number = 1; std::getline(*in, line); ++number) {
    const ConsoleReply reply = console.Execute(line);
    for (const auto& l : reply.lines) std::cout << l << '\n';
    std::cout.flush();
    if (!reply.ok) {
      std::cerr << "error: " << number << ": " << reply.error << '\n';
      ++failures;
      if (!options.keepGoing) {
        stop = true;
        break;
      }
    }
    if (reply.quit || closed) {
      stop = true;
      break;
    }
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace Client

int RunClient(GameSession& game, const ClientOptions& options) {
  ClientOptions o = options;
  if (o.content.empty()) o.content = game.Options().contentDir;
  int code = 0;
  try {
    Client::GameWindow window(game, o);
    std::string error;
    if (!window.Boot(error)) {
      std::cerr << "error: the game could not start: " << error << '\n';
      return 1;
    }
    bool stop = window.Loop().Closed();
    if (!o.script.empty() && !stop) code = Client::RunScript(game, window, o, stop);
    if (!stop) code = std::max(code, window.Loop().Run());
  } catch (const std::exception& e) {
    std::cerr << "error: the window could not open: " << e.what() << '\n';
    code = 1;
  }
  game.Quit();  // the game saves on the way out
  return code;
}

}  // namespace Keldara
